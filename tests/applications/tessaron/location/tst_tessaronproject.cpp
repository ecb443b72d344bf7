/*
 * Tests saving, opening, locking and caching of location files through TessaronProject, with real
 * files, tar, and a second process for lock takeovers. A location file is a 22-byte header
 * followed by a gzipped tar of the database folder, and opening unpacks it into a working folder
 * below the cache root. Tests usually obtain their file from saveNewLocation, then open it with
 * further projects. The same executable serves as the other instance: main branches on a flag and
 * then obeys steps from standard input. Break-lock prompts are process-wide state, so they are
 * installed through a scope object.
 */
#include "location/breaklockprompt.h"
#include "location/showprojectheader.h"
#include "location/tessaronproject.h"

#include "files/progressreporter.h"
#include "streams/productconstants.h"

#include "filetesthelpers.h"
#include "testbudget.h"

#include <QtTest>

#include <memory>

using namespace FileTest;

namespace {

// One fixed id for all tests, so header bytes and working folder names can be computed in advance
// and compared.
const QUuid locationId(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));

// Stands in for the user at the lock question. It appends four strings per question, so comparing
// the whole list with four strings also proves that the question came exactly once.
class RecordingPrompt : public BreakLockPrompt
{
public:
    // Declines unless a test says otherwise, so a default prompt cannot take a lock away from its
    // holder.
    bool answer = false;
    QStringList asked;
    bool askBreakLock(const QString &title, const QString &text, const QString &informativeText,
                      const QString &breakButton) override
    {
        asked << title << text << informativeText << breakButton;
        return answer;
    }
};

// Installs a prompt for one test and removes it again.
class PromptScope
{
public:
    // The prompt is passed as a plain pointer and stays the caller's, so it must be declared
    // before the scope and outlive it. A null pointer is allowed and means that nobody can be
    // asked.
    explicit PromptScope(BreakLockPrompt *prompt) { TessaronProject::setBreakLockPrompt(prompt); }
    // Resets to no prompt, not to the one installed before. Scopes therefore must not be nested:
    // after an inner one ends, the outer one's prompt would be gone too.
    ~PromptScope() { TessaronProject::setBreakLockPrompt(nullptr); }
};

// Records the arguments of the two virtual hooks in call order, so a test can tell a missing call
// from a superfluous one.
class CountingProject : public TessaronProject
{
public:
    using TessaronProject::TessaronProject;
    QList<bool> modifiedCalls;
    QList<QUuid> uuidCalls;

protected:
    void modifiedChanged(bool modified) override { modifiedCalls << modified; }
    void uuidChanged(const QUuid &uuid) override { uuidCalls << uuid; }
};

// Runs a command line through sh, blocking for up to 60 seconds, and returns its standard output.
// For a pipeline the shell reports the status of the last command, so in "tail ... | tar ..." the
// exit code is that of tar.
QString runShell(const QString &command, int *exitCode)
{
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    p.waitForFinished(60000);
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Writes a small database of three files, one of them in a subfolder, so that packing has to
// handle nested directories. Only misc.tolm carries the payload; tests read that file back to
// learn which version they are looking at.
void fillDatabaseFolder(const QString &workingFolder, const QByteArray &payload)
{
    const QString db = workingFolder + QStringLiteral("/archive.suld");
    writeFile(db + QStringLiteral("/.vesk_project"), "index");
    writeFile(db + QStringLiteral("/misc.tolm"), payload);
    writeFile(db + QStringLiteral("/playlist/0-9.tolm"), "parts");
}

// main compares its first argument with this text, and the lock test passes it when starting the
// second process.
const char InstanceFlag[] = "--other-instance";

// One instance's hold on a location, driven by the steps of a test: "open", "break" (open and
// answer the lock prompt with Break Lock), "save <payload>" (the payload becomes the database,
// unless another instance has taken the folder over, as the application checks before it
// writes), "close" and "exit". Each step answers with one line.
class Instance
{
public:
    // Takes no lock yet; a project exists only from an "open" or "break" step until the next
    // "close" or "exit".
    explicit Instance(const QString &file)
        : m_file(file)
    {
    }

    QString step(const QString &line)
    {
        // "save B" splits at the first space into the command "save" and the argument "B". A step
        // without a space, such as "open", has an empty argument.
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("open") || command == QLatin1String("break")) {
            // Both commands open the file in the same way and differ only in the answer waiting
            // for the lock question.
            m_prompt.answer = command == QLatin1String("break");
            // The prompt is installed just for this step, which lets the test install its own
            // prompt later in the same process.
            PromptScope scope(&m_prompt);
            // The assignment destroys a project left from an earlier step before open runs, so an
            // instance does not meet its own former lock.
            m_project = std::make_unique<TessaronProject>(true);
            // The result goes out as the number of the enum value, because the answer has to
            // travel as text between processes. The expected steps are built with the same
            // conversion.
            return QString::number(int(m_project->open(m_file)));
        }
        // Without an open project a "save" falls through to the unknown-step answer, which fails
        // the test with a readable message.
        if (command == QLatin1String("save") && m_project) {
            // After a takeover the folder belongs to the new holder, and writing here would change
            // that holder's database. save is still called below, so the refusal and its error
            // text come from the project itself.
            if (!m_project->lockTakenOver())
                fillDatabaseFolder(m_project->folderPath(), argument.toUtf8());
            return m_project->save(m_file) ? QStringLiteral("saved") : m_project->lastError();
        }
        if (command == QLatin1String("close") || command == QLatin1String("exit")) {
            // Destroying the project is what closes the location and gives up its lock, if it
            // still holds it.
            m_project.reset();
            return QStringLiteral("closed");
        }
        return QStringLiteral("unknown step ") + line;
    }

private:
    QString m_file;
    RecordingPrompt m_prompt;
    std::unique_ptr<TessaronProject> m_project;
};

// The other instance: this program again, in the same home, reading its steps one a line.
int runOtherInstance(int argc, char **argv, const QString &file)
{
    QCoreApplication app(argc, argv);
    // Test mode is a per-process setting, so the child must switch it on itself. HOME is inherited
    // from the test, and with both equal the two processes share one cache root and thus one lock
    // file.
    QStandardPaths::setTestModeEnabled(true);
    Instance instance(file);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    // Ends when the parent closes the pipe, which counts as a normal end with exit code 0.
    // Returning destroys the instance and closes a location that is still open.
    while (in.readLineInto(&line)) {
        const QString answer = instance.step(line);
        out << answer << '\n';
        // The parent waits for this line before it sends the next step. Left in the stream's
        // buffer, the answer would not arrive and both sides would wait for each other.
        out.flush();
        // Checked after the answer is sent, so "exit" is answered with "closed" like any other
        // close.
        if (line == QLatin1String("exit"))
            return 0;
    }
    return 0;
}

// The process id written in the lock file of the folder, 0 when it has none.
qint64 lockHolder(const QString &folder)
{
    const QString lockPath = folder + QLatin1Char('/') + WorkingFolder::lockFileName;
    if (!QFileInfo::exists(lockPath))
        return 0;
    // Stays 0 if the lock file cannot be read, the same answer as for a missing file.
    qint64 pid = 0;
    QString host;
    QString application;
    // Only reads the file's content. This QLockFile object does not try to take the lock, so its
    // destruction leaves the holder's file in place.
    QLockFile(lockPath).getLockInfo(&pid, &host, &application);
    return pid;
}

} // namespace

// Qt Test finds the slots by name: initTestCase runs once, init and cleanup run around each test
// and each data row, and a slot ending in _data supplies the rows for the test of the same name.
class tst_TessaronProject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cacheRootIsBelowTheApplicationData();
    void headerReading_data();
    void headerReading();
    void headerRoundTripsTheUuid_data();
    void headerRoundTripsTheUuid();
    void locationFileIsHeaderAndGnuTar();
    void savedLocationOpensIntoItsOwnFolder();
    void gnuTarBehindAHeaderOpens();
    void secondOpenAsksToBreakTheLock_data();
    void secondOpenAsksToBreakTheLock();
    void brokenLockStaysWithTheInstanceThatBrokeIt_data();
    void brokenLockStaysWithTheInstanceThatBrokeIt();
    void reopeningClearsTheCachedDatabase();
    void folderTimestampFollowsTheIndexFile();
    void staleCachedLocationsAreRemovedOldestFirst();
    void cancelledSaveLeavesThePreviousFile();
    void damagedLocationIsRefused();
    void modifiedAndUuidHooksFireOnChangeOnly();

private:
    QString saveNewLocation(const QString &name, const QByteArray &payload);

    // The home lasts for the whole run and holds the cache root, while m_dir is replaced for each
    // test or row and holds the location files.
    QTemporaryDir m_home;
    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_TessaronProject::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Must happen before any standard path is asked for, because the cache root is derived from
    // HOME. It also reaches the second process through the inherited environment.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

void tst_TessaronProject::init()
{
    // Replacing the pointer deletes the previous temporary directory together with its files.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// Empties the whole cache after each test, since leftovers would break the exact folder list in
// the stale cache test. The projects local to a test function are already destroyed when this
// runs.
void tst_TessaronProject::cleanup()
{
    TessaronProject probe(false);
    QDir(probe.cacheRoot()).removeRecursively();
}

// Creates a location with the given payload in misc.tolm, saves it below m_dir and returns the
// path, or an empty string if creating or saving fails. The project is destroyed on return, so its
// lock is gone and the caller can open the file without a question.
QString tst_TessaronProject::saveNewLocation(const QString &name, const QByteArray &payload)
{
    const QString path = m_dir->filePath(name);
    TessaronProject project(false);
    project.setUuid(locationId);
    if (!project.create(locationId, QString()))
        return QString();
    fillDatabaseFolder(project.folderPath(), payload);
    if (!project.save(path))
        return QString();
    // The folder made by create is named after the uuid. Giving the project its file path moves it
    // to the name from WorkingFolder::folderName, where a later open of the file looks.
    project.setFilePath(path);
    return path;
}

void tst_TessaronProject::cacheRootIsBelowTheApplicationData()
{
    TessaronProject project(true);
    const QString root = project.cacheRoot();
    QCOMPARE(root, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/locations/"));
    QVERIFY(root.startsWith(m_home.path()));
    // staleCachedLocationsAreRemovedOldestFirst relies on this limit of six.
    QCOMPARE(project.keepCount(), quint32(6));
    QVERIFY(project.keepOnClose());
    QCOMPARE(project.databaseId(), -1);
    QVERIFY(project.uuid().isNull());
    QVERIFY(!project.isModified());
}

// A full header is 4 bytes of magic, 2 version bytes and 16 uuid bytes, 22 in total. The expected
// results are 22 for success, -1 with an error text for wrong content, and -2 without a text for
// input that ends too early.
void tst_TessaronProject::headerReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("error");

    const QByteArray uuid = locationId.toRfc4122();
    QTest::newRow("valid") << (QByteArray("Suld") + QByteArray(1, 0) + QByteArray(1, 0) + uuid) << 22 << QString();
    QTest::newRow("newer version") << (QByteArray("Suld") + QByteArray(1, 0) + QByteArray(1, 1) + uuid) << -1
                                   << QStringLiteral("File format is too new");
    // Padded with 18 zero bytes to the full 22, so the magic alone is wrong and the row cannot
    // fail for being short.
    QTest::newRow("foreign magic") << (QByteArray("Sulx") + QByteArray(18, 0)) << -1
                                   << QStringLiteral("Unrecognised file format");
    // The explicit length keeps the zero byte, at which a plain C string would end.
    QTest::newRow("magic and one byte") << QByteArray("Suld\0", 5) << -2 << QString();
    QTest::newRow("empty") << QByteArray() << -2 << QString();
    // 4 + 2 + 15 = 21 bytes, one short of a complete header.
    QTest::newRow("uuid cut short") << (QByteArray("Suld") + QByteArray(2, 0) + uuid.left(15)) << -2 << QString();
}

void tst_TessaronProject::headerReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QString, error);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QUuid uuid;
    QString text;
    QCOMPARE(readShowProjectHeader(uuid, &buffer, text), result);
    QCOMPARE(text, error);
    // Only a successful read promises a uuid and a position. The reader must stop exactly at 22,
    // because the archive data follows directly.
    if (result == 22) {
        QCOMPARE(uuid, locationId);
        QCOMPARE(buffer.pos(), qint64(22));
    }
}

void tst_TessaronProject::headerRoundTripsTheUuid_data()
{
    QTest::addColumn<QUuid>("uuid");
    QTest::newRow("location uuid") << locationId;
    QTest::newRow("null uuid") << QUuid();
}

void tst_TessaronProject::headerRoundTripsTheUuid()
{
    QFETCH(QUuid, uuid);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(writeShowProjectHeader(uuid, &buffer));
    QCOMPARE(buffer.size(), qint64(22));
    QCOMPARE(buffer.data().left(6), QByteArray("Suld\0\0", 6));
    QCOMPARE(buffer.data().mid(6), uuid.toRfc4122());
    // Writing left the position at 22, so reading needs to go back to the start.
    buffer.seek(0);
    // Starts with a uuid that differs from both rows. With a null start value the null row would
    // pass even if the reader did not set anything.
    QUuid read(QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
    QString error;
    QCOMPARE(readShowProjectHeader(read, &buffer, error), 22);
    QCOMPARE(read, uuid);
}

void tst_TessaronProject::locationFileIsHeaderAndGnuTar()
{
    const QString file = saveNewLocation(QStringLiteral("lobby.tsn"), "misc");
    QVERIFY(!file.isEmpty());
    const QByteArray data = readFile(file);
    QCOMPARE(data.left(4), QByteArray("Suld"));
    QCOMPARE(data.mid(6, 16), locationId.toRfc4122());
    QCOMPARE(data.mid(22, 2), QByteArray("\x1f\x8b")); // gzip starts right behind the header

    int code = -1;
    // tail counts from 1, so +23 skips the 22 header bytes and hands tar a plain gzipped archive.
    const QString listing = runShell(QStringLiteral("tail -c +23 '%1' | tar -tzv").arg(file), &code);
    QCOMPARE(code, 0);
    QStringList names;
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // In the verbose listing the first column is the mode and the last is the path. This works
        // because the archived names contain no spaces.
        const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        names << cols.last();
        QVERIFY2(cols.first() == QStringLiteral("drwxr-xr-x") || cols.first() == QStringLiteral("-rw-r--r--"),
                 qPrintable(line));
    }
    // Sorting makes the comparison independent of the order in the archive. The list is exact, so
    // the working folder's own files, such as .lock, must not be packed.
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("archive.suld/"), QStringLiteral("archive.suld/.vesk_project"),
                                 QStringLiteral("archive.suld/misc.tolm"), QStringLiteral("archive.suld/playlist/"),
                                 QStringLiteral("archive.suld/playlist/0-9.tolm")}));
}

void tst_TessaronProject::savedLocationOpensIntoItsOwnFolder()
{
    const QString file = saveNewLocation(QStringLiteral("lobby.tsn"), "content of misc");
    // The first save's folder moved to the name the file's open looks for.
    TessaronProject probe(true);
    // Computed without opening the file, so it can be checked both before the open and against the
    // folder the open chooses.
    const QString expected = probe.cacheRoot() + WorkingFolder::folderName(file, locationId);
    QVERIFY(QFileInfo(expected).isDir());

    TessaronProject project(true);
    QCOMPARE(project.open(file), WorkingFolder::OpenResult::Opened);
    QCOMPARE(project.uuid(), locationId);
    QCOMPARE(project.folderPath(), expected);
    QCOMPARE(readFile(expected + QStringLiteral("/archive.suld/misc.tolm")), QByteArray("content of misc"));
    QVERIFY(QFileInfo::exists(expected + QStringLiteral("/.lock")));
    // The mask covers the owner, user, group and other bits. Equality with the owner and user bits
    // alone means that group and others have no access, as with mode 0700.
    QCOMPARE(int(QFile::permissions(expected) & 0x7777), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                              | QFileDevice::WriteUser | QFileDevice::ExeUser));
}

// Checks the reading side without the project's own writer: the archive comes from the tar command
// and only the header is written by the shared function.
void tst_TessaronProject::gnuTarBehindAHeaderOpens()
{
    const QString source = m_dir->filePath(QStringLiteral("src"));
    fillDatabaseFolder(source, "made by GNU tar");
    const QString tarFile = m_dir->filePath(QStringLiteral("db.tgz"));
    int code = -1;
    // With -C the member names start at archive.suld and do not contain the temporary path.
    runShell(QStringLiteral("tar -czf '%1' -C '%2' archive.suld").arg(tarFile, source), &code);
    QCOMPARE(code, 0);

    const QString file = m_dir->filePath(QStringLiteral("gnu.tsn"));
    {
        // The block closes the file, and so flushes it to disk, before the project opens it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(writeShowProjectHeader(locationId, &out));
        out.write(readFile(tarFile));
    }
    TessaronProject project(true);
    QCOMPARE(project.open(file), WorkingFolder::OpenResult::Opened);
    QCOMPARE(readFile(project.folderPath() + QStringLiteral("/archive.suld/misc.tolm")), QByteArray("made by GNU tar"));
    QCOMPARE(readFile(project.folderPath() + QStringLiteral("/archive.suld/playlist/0-9.tolm")), QByteArray("parts"));
}

void tst_TessaronProject::secondOpenAsksToBreakTheLock_data()
{
    QTest::addColumn<bool>("installPrompt");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("no prompt never breaks") << false << false << int(WorkingFolder::OpenResult::LockDeclined);
    QTest::newRow("declined") << true << false << int(WorkingFolder::OpenResult::LockDeclined);
    QTest::newRow("broken") << true << true << int(WorkingFolder::OpenResult::Opened);
}

void tst_TessaronProject::secondOpenAsksToBreakTheLock()
{
    QFETCH(bool, installPrompt);
    QFETCH(bool, answer);
    QFETCH(int, result);
    const QString file = saveNewLocation(QStringLiteral("lobby.tsn"), "v1");
    RecordingPrompt prompt;
    prompt.answer = answer;
    PromptScope scope(installPrompt ? &prompt : nullptr);

    TessaronProject first(true);
    QCOMPARE(first.open(file), WorkingFolder::OpenResult::Opened);
    // Both projects live in this process, so the lock must also hold between two objects with the
    // same process id.
    TessaronProject second(true);
    QCOMPARE(int(second.open(file)), result);
    // Holds for all three rows: a declined lock is reported by the result value and is not an
    // error.
    QVERIFY(second.lastError().isEmpty());
    if (installPrompt) {
        // The list has exactly one question, which also shows that the first open did not ask.
        QCOMPARE(prompt.asked,
                 (QStringList{QStringLiteral("Location is locked"),
                              QStringLiteral("This location is open in another instance of %1. Do you want to break "
                                             "the lock?")
                                  .arg(Product::fullProductName()),
                              QStringLiteral("Only break the lock if you are sure that the location is not in use. "
                                             "Otherwise, this could lead to corruption of the location if another "
                                             "application is editing it."),
                              QStringLiteral("Break Lock")}));
    }
    if (answer) {
        // The broken holder knows it, refuses to save, and lets go of nothing of the new holder's.
        QVERIFY(first.lockTakenOver());
        QVERIFY(!second.lockTakenOver());
        QVERIFY(!first.save(file));
        QCOMPARE(first.lastError(), QStringLiteral("Another instance broke the lock and has taken the file over."));
    }
}

void tst_TessaronProject::brokenLockStaysWithTheInstanceThatBrokeIt_data()
{
    // Steps of the test's instance ("test ...") and of another process ("other ..."), each with
    // the answer it must give; then who holds the lock at the end, what a third open meets, and
    // the database the file holds.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("thirdOpen");
    QTest::addColumn<QString>("saved");
    // Step answers are compared as text and the third open as a number, hence the two forms of the
    // same enum.
    const QString opened = QString::number(int(WorkingFolder::OpenResult::Opened));
    const int declined = int(WorkingFolder::OpenResult::LockDeclined);
    const int free = int(WorkingFolder::OpenResult::Opened);
    const QString refused = QStringLiteral("Another instance broke the lock and has taken the file over.");
    // The test opens, the other process breaks the lock, and the test then closes. That close must
    // leave the other's lock alone, so the other can still save B and a third open is declined.
    QTest::newRow("broken holder closes")
        << QStringList{"test open=" + opened, "other break=" + opened, "test close=closed", "other save B=saved"}
        << "other" << declined << "B";
    QTest::newRow("broken holder saves after the new holder")
        << QStringList{"test open=" + opened, "other break=" + opened, "other save B=saved", "test save A=" + refused,
                       "test close=closed"}
        << "other" << declined << "B";
    QTest::newRow("broken holder saves first")
        << QStringList{"test open=" + opened, "other break=" + opened, "test save A=" + refused,
                       "other save B=saved", "test close=closed"}
        << "other" << declined << "B";
    // The lock is free again after the new holder closes, but the test's project stays broken and
    // its save is still refused. The file therefore keeps v1, and the third open succeeds without
    // a question.
    QTest::newRow("new holder closes first")
        << QStringList{"test open=" + opened, "other break=" + opened, "other close=closed", "test save A=" + refused,
                       "test close=closed"}
        << "none" << free << "v1";
    // From here on the roles are swapped: the other process loses the lock and the test's own
    // instance takes it.
    QTest::newRow("broken holder in the other process closes")
        << QStringList{"other open=" + opened, "test break=" + opened, "other close=closed", "test save T=saved"}
        << "test" << declined << "T";
    QTest::newRow("broken holder in the other process saves and exits")
        << QStringList{"other open=" + opened, "test break=" + opened, "other save O=" + refused,
                       "other exit=closed"}
        << "test" << declined << "v1";
    // The other process meets the lock as a newcomer and declines to break it. Neither its
    // abandoned open nor its exit may remove the test's lock.
    QTest::newRow("broken holder's open is abandoned and opened again")
        << QStringList{"other open=" + opened, "test break=" + opened, "other close=closed",
                       "other open=" + QString::number(declined), "other exit=closed"}
        << "test" << declined << "v1";
}

void tst_TessaronProject::brokenLockStaysWithTheInstanceThatBrokeIt()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, holder);
    QFETCH(int, thirdOpen);
    QFETCH(QString, saved);
    const QString file = saveNewLocation(QStringLiteral("lobby.tsn"), "v1");
    const QString folder = TessaronProject(true).cacheRoot() + WorkingFolder::folderName(file, locationId);

    QProcess other;
    // Messages the child writes to standard error appear in the test's output, while standard
    // output stays reserved for the answers.
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(InstanceFlag), file});
    QVERIFY2(other.waitForStarted(TestBudget::leftMs(30000)), "the other instance did not start");
    // A failing QVERIFY returns from the function at once, and this guard then still ends the
    // child. It is declared after the process, so it runs before the QProcess is destroyed.
    const auto ended = qScopeGuard([&other] {
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished(TestBudget::leftMs(30000));
        }
    });
    Instance mine(file);
    for (const QString &step : qAsConst(steps)) {
        // "other save B=saved" splits into who "other", command "save B" and expected "saved".
        // Names and commands must therefore not contain an equals sign.
        const QString who = step.section(QLatin1Char(' '), 0, 0);
        const QString command = step.section(QLatin1Char(' '), 1).section(QLatin1Char('='), 0, 0);
        const QString expected = step.section(QLatin1Char('='), 1);
        QString answer;
        if (who == QLatin1String("test")) {
            answer = mine.step(command);
        } else {
            other.write(command.toUtf8() + '\n');
            // One wait may deliver only part of a line, so it repeats until a whole line is there.
            // It gives up when a wait fails, through a timeout or the end of the process, and the
            // check below reports that.
            while (!other.canReadLine() && other.waitForReadyRead(TestBudget::leftMs(30000))) {
            }
            QVERIFY2(other.canReadLine(), qPrintable(QStringLiteral("no answer of the other instance to ") + command));
            answer = QString::fromUtf8(other.readLine()).trimmed();
        }
        QVERIFY2(answer == expected, qPrintable(step + QStringLiteral(" answered ") + answer));
    }

    // Any other holder text, here "none", becomes 0, which is what lockHolder returns when there
    // is no lock file.
    const qint64 expectedHolder = holder == QLatin1String("other")  ? other.processId()
                                  : holder == QLatin1String("test") ? QCoreApplication::applicationPid()
                                                                    : 0;
    QCOMPARE(lockHolder(folder), expectedHolder);
    {
        // Its default answer declines, so the third open can detect a lock without taking it.
        // value(0) yields an empty string when no question was asked.
        RecordingPrompt prompt;
        PromptScope scope(&prompt);
        TessaronProject third(true);
        QCOMPARE(int(third.open(file)), thirdOpen);
        QCOMPARE(prompt.asked.value(0), thirdOpen == int(WorkingFolder::OpenResult::LockDeclined)
                                            ? QStringLiteral("Location is locked")
                                            : QString());
    }
    // The folder is still whole for its holder.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/archive.suld/misc.tolm")));
    // Ends the child's reading loop in the rows without an "exit" step, so it can finish with code
    // 0.
    other.closeWriteChannel();
    QVERIFY2(other.waitForFinished(TestBudget::leftMs(30000)), "the other instance did not end");
    QCOMPARE(other.exitCode(), 0);
    int exitCode = -1;
    // Unpacks the single file to standard output, which shows whose save the location file finally
    // holds without opening a project.
    const QString content = runShell(QStringLiteral("tail -c +23 '%1' | tar -xzOf - archive.suld/misc.tolm").arg(file),
                                     &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(content, saved);
}

void tst_TessaronProject::reopeningClearsTheCachedDatabase()
{
    const QString file = saveNewLocation(QStringLiteral("lobby.tsn"), "v1");
    QString folder;
    {
        TessaronProject first(true);
        QCOMPARE(first.open(file), WorkingFolder::OpenResult::Opened);
        folder = first.folderPath();
        // This file is not in the saved archive, so it can disappear only if the second open
        // clears the database folder before unpacking.
        writeFile(folder + QStringLiteral("/archive.suld/left-over.tolm"), "stale");
        writeFile(folder + QStringLiteral("/media_images/thumb.png"), "kept");
    }
    TessaronProject second(true);
    QCOMPARE(second.open(file), WorkingFolder::OpenResult::Opened);
    QCOMPARE(second.folderPath(), folder);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/archive.suld/left-over.tolm")));
    QCOMPARE(readFile(folder + QStringLiteral("/archive.suld/misc.tolm")), QByteArray("v1"));
    // Only the database folder is cleared; other cached data of the location stays.
    QCOMPARE(readFile(folder + QStringLiteral("/media_images/thumb.png")), QByteArray("kept"));
}

void tst_TessaronProject::folderTimestampFollowsTheIndexFile()
{
    TessaronProject project(true);
    const QString folder = m_dir->filePath(QStringLiteral("wf"));
    QDir().mkpath(folder);
    QVERIFY(project.folderTimestamp(folder).isNull());
    // The folder alone gave a null timestamp; the index file is what supplies one.
    writeFile(folder + QStringLiteral("/archive.suld/.vesk_project"), "index");
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1500000000);
    QFile index(folder + QStringLiteral("/archive.suld/.vesk_project"));
    // setFileTime works on an open file only, and ReadWrite keeps the existing content.
    QVERIFY(index.open(QIODevice::ReadWrite));
    QVERIFY(index.setFileTime(when, QFileDevice::FileModificationTime));
    index.close();
    QCOMPARE(project.folderTimestamp(folder), when);
}

void tst_TessaronProject::staleCachedLocationsAreRemovedOldestFirst()
{
    TessaronProject probe(true);
    const QString root = probe.cacheRoot();
    for (int i = 0; i < 8; ++i) {
        const QString index = root + QStringLiteral("cached%1/archive.suld/.vesk_project").arg(i);
        writeFile(index, "index");
        QFile f(index);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Times rise by 100 seconds with the number, so cached0 is the oldest and cached7 the
        // newest.
        QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(1500000000 + i * 100), QFileDevice::FileModificationTime));
    }
    // Has no index file and therefore no timestamp. It is missing from the expected list as well,
    // so such folders are not kept either.
    QDir().mkpath(root + QStringLiteral("no-database"));

    TessaronProject project(false);
    project.setUuid(locationId);
    QVERIFY(project.create(locationId, QString()));
    // Creating the location brings the total to ten folders, and six may stay: the new one and the
    // five newest, cached3 to cached7. The uuid folder sorts last because its name starts with a
    // brace.
    QCOMPARE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QStringLiteral("cached3"), QStringLiteral("cached4"), QStringLiteral("cached5"),
                          QStringLiteral("cached6"), QStringLiteral("cached7"), locationId.toString()}));
}

void tst_TessaronProject::cancelledSaveLeavesThePreviousFile()
{
    const QString file = saveNewLocation(QStringLiteral("lobby.tsn"), "v1");
    const QByteArray before = readFile(file);
    TessaronProject project(true);
    QCOMPARE(project.open(file), WorkingFolder::OpenResult::Opened);
    writeFile(project.folderPath() + QStringLiteral("/archive.suld/misc.tolm"), "v2");

    QStringList texts;
    // The callbacks capture nothing and reach the list through the context pointer, so texts must
    // outlive the reporter.
    ProgressReporter progress([](qint64, qint64, void *) {},
                              [](const QString &title, const QString &text, void *context) {
                                  *static_cast<QStringList *>(context) << title + QLatin1Char('|') + text;
                              },
                              &texts);
    // Cancelled before the save starts, so the outcome does not depend on timing.
    progress.cancel();
    QVERIFY(!project.save(file, &progress));
    // A cancelled save returns false like a failed one; the empty error text is what tells them
    // apart.
    QVERIFY(project.lastError().isEmpty());
    QCOMPARE(readFile(file), before);
    QVERIFY(texts.contains(QStringLiteral("Saving location|Saving archive...")));
    // The save must close the stages it opened even when it stops early.
    QCOMPARE(progress.stageCount(), 0);

    // The first reporter stays cancelled, so a new one is needed. The second save shows that the
    // project is still usable and that the v2 content reaches the file.
    ProgressReporter fresh;
    QVERIFY(project.save(file, &fresh));
    QVERIFY(readFile(file) != before);
}

void tst_TessaronProject::damagedLocationIsRefused()
{
    const QString file = m_dir->filePath(QStringLiteral("evil.tsn"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(writeShowProjectHeader(locationId, &out));
        QProcess py;
        // Builds an archive in memory with one ordinary member and one whose path climbs out of
        // the working folder. Setting the member names directly needs no such path on disk.
        py.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import io,sys,tarfile\n"
                                 "b=io.BytesIO(); t=tarfile.open(fileobj=b,mode='w:gz')\n"
                                 "i=tarfile.TarInfo('archive.suld/ok'); i.size=1; t.addfile(i, io.BytesIO(b'x'))\n"
                                 "i=tarfile.TarInfo('archive.suld/../../escape'); i.size=1; t.addfile(i, io.BytesIO(b'x'))\n"
                                 "t.close(); sys.stdout.buffer.write(b.getvalue())\n")});
        QVERIFY(py.waitForFinished());
        out.write(py.readAllStandardOutput());
    }
    TessaronProject project(true);
    QCOMPARE(project.open(file), WorkingFolder::OpenResult::Failed);
    QVERIFY(!project.isLocked());
    // The ordinary member comes first in the archive, yet it must not remain after the refusal.
    QVERIFY(!QFileInfo::exists(project.folderPath() + QStringLiteral("/archive.suld/ok")));
    // From the working folder, archive.suld/../../escape leads to the cache root itself.
    // absolutePath drops the trailing slash of cacheRoot, so this checks for the file exactly
    // there.
    QVERIFY(!QFileInfo::exists(QFileInfo(project.cacheRoot()).absolutePath() + QStringLiteral("/escape")));
}

void tst_TessaronProject::modifiedAndUuidHooksFireOnChangeOnly()
{
    CountingProject project(false);
    // A new project is already unmodified, so this call changes nothing and must not appear in the
    // recorded list. The null uuid below tests the same for setUuid.
    project.setModified(false);
    project.setModified(true);
    project.setModified(true);
    project.setModified(false);
    QCOMPARE(project.modifiedCalls, (QList<bool>{true, false}));
    project.setUuid(QUuid());
    project.setUuid(locationId);
    project.setUuid(locationId);
    QCOMPARE(project.uuidCalls, QList<QUuid>{locationId});
    QCOMPARE(project.projectUuid(), locationId);
    project.setDatabaseId(3);
    QCOMPARE(project.databaseId(), 3);
}

int main(int argc, char **argv)
{
    // Decided before any application object or test exists, because the other instance creates its
    // own QCoreApplication and must not run the tests. Other arguments go on to Qt Test.
    if (argc == 3 && qstrcmp(argv[1], InstanceFlag) == 0)
        return runOtherInstance(argc, argv, QString::fromUtf8(argv[2]));
    QCoreApplication app(argc, argv);
    tst_TessaronProject test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tessaronproject.moc"
