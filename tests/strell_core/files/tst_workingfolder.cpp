/*
 * Drives WorkingFolder through real files, lock files and child processes inside a temporary
 * directory made anew for each test. TestProject supplies the project-specific half of the class:
 * a small file format, a stamp-based age, and switches that make single steps fail or count how
 * often they were asked for. Most tests build a project file with makeProjectFile(), open it under
 * root(), and then look at the folder, the lock and lastError(). Closing matters as much as
 * opening: the destructor releases the lock and removes, keeps or moves the folder, so inner
 * scopes mark the moments when a project goes away.
 */
#include "files/fileerrortext.h"
#include "files/packagearchive.h"
#include "files/progressreporter.h"
#include "files/workingfolder.h"
#include "platform/debuggeroutput.h"

#include "filetesthelpers.h"
#include "privilegetesthelpers.h"

#include <QtTest>

#include <cerrno>
#include <memory>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTest;

namespace {

// Shared by makeProjectFile() and the expectations, so folderName(file, projectId) gives the
// folder that a file made here opens into.
const QUuid projectId(QStringLiteral("{6f1c1a2e-0d4b-4c58-9a7e-3b2f5d8e9c10}"));

// A project kind whose file is "TST" + the uuid's 16 bytes + a tar.gz of the folder's "content".
class TestProject : public WorkingFolder
{
public:
    // The defaults keep the folder on close, which tests that reopen a file or inspect leftovers
    // depend on. Helpers that should leave nothing behind pass false.
    TestProject(const QString &root, bool keepOnClose = true, quint32 keepCount = 6)
        : WorkingFolder(keepOnClose, keepCount)
        , m_root(root)
    {
    }

    // Written into the header by writeHeader() and overwritten by a successful readHeader(). A
    // test that sets it to null or to another value before open() can therefore tell that the uuid
    // came from the file.
    QUuid uuid = projectId;
    // The answer confirmBreakLock() gives. It stays false unless a test sets it, so meeting a held
    // lock ends in LockDeclined.
    bool breakLock = false;
    // Separates a lock that was taken over silently (0) from one that needed an answer (1).
    int breakLockAsked = 0;
    // Any value other than 0 makes clearCachedData() report failure before it deletes anything.
    int clearResult = 0;
    int clearCalls = 0;
    bool contentFails = false;
    bool cancelAfterContent = false;
    // Runs inside writeContent() before the archive is opened, so a test can change the disk while
    // a save is under way.
    std::function<void()> duringContent;

    QUuid projectUuid() const override { return uuid; }
    QString cacheRoot() const override { return m_root; }

    // The age comes from a "stamp" file holding seconds since the epoch, so tests choose it freely
    // instead of depending on file times: "1000" means 16 minutes 40 seconds after the epoch. A
    // folder without a stamp gives an invalid QDateTime and counts as undated.
    QDateTime folderTimestamp(const QString &folder) const override
    {
        QFile stamp(folder + QStringLiteral("/stamp"));
        if (!stamp.open(QIODevice::ReadOnly))
            return QDateTime();
        return QDateTime::fromSecsSinceEpoch(stamp.readAll().toLongLong());
    }

    // Returns 0 for success and any other value, with error filled in, for failure. Only "content"
    // is deleted; the lock, the stamp and the file record beside it have to survive, since the
    // folder is in use at this point.
    int clearCachedData(const QString &folder, QString &error) override
    {
        ++clearCalls;
        if (clearResult != 0) {
            error = QStringLiteral("cannot clear");
            return clearResult;
        }
        QDir(folder + QStringLiteral("/content")).removeRecursively();
        return 0;
    }

    bool confirmBreakLock() override
    {
        ++breakLockAsked;
        return breakLock;
    }

    // The header is 3 + 16 = 19 bytes, the same length readHeader() and fileProjectUuid() read. A
    // short write of either part counts as failure.
    bool writeHeader(QIODevice *file) override
    {
        return file->write("TST") == 3 && file->write(uuid.toRfc4122()) == 16;
    }

    // Returns the header length, or -1 with error set. Reading exactly 19 bytes leaves the device
    // at the first byte of the archive. The uuid member changes only after both checks pass, so a
    // refused file leaves it as it was.
    int readHeader(QIODevice *file, QString &error) override
    {
        const QByteArray header = file->read(19);
        if (header.size() < 19 || !header.startsWith("TST")) {
            error = QStringLiteral("not a test project");
            return -1;
        }
        uuid = QUuid::fromRfc4122(header.mid(3));
        return 19;
    }

    // Reads the uuid from a file on disk without touching this object's own uuid. A null result
    // covers a file that cannot be opened, is shorter than 19 bytes or does not begin with "TST";
    // the "garbage" row of foldersOfNoFileAreRemoved() shows that such an existing file does not
    // cost its folder.
    QUuid fileProjectUuid(const QString &path) const override
    {
        QFile file(path);
        const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(19) : QByteArray();
        return header.size() == 19 && header.startsWith("TST") ? QUuid::fromRfc4122(header.mid(3)) : QUuid();
    }

    // Packs "content" straight onto the device after the header. The switches act at fixed points:
    // contentFails before a byte is written, duringContent before packing, cancelAfterContent once
    // the data is packed but the archive is not yet closed.
    bool writeContent(QIODevice *file, qint64 *written, ProgressReporter *progress) override
    {
        if (contentFails)
            return false;
        if (duringContent)
            duringContent();
        PackageArchive archive;
        // The tar.gz begins at the current position of the device, so the header has to be written
        // first.
        if (!archive.open(PackageArchive::Mode::Write, file, PackageArchive::Format::TarGzip))
            return false;
        if (!archive.addPath(folderPath() + QStringLiteral("/content")))
            return false;
        *written = archive.blockBytes();
        if (cancelAfterContent && progress)
            progress->cancel();
        // Checked before close(), so a cancelled save returns false with the archive unfinished
        // and must not reach the target name.
        if (progress && progress->isCancelled())
            return false;
        return archive.close();
    }

private:
    QString m_root;
};

// The sink receives only the text and has no context argument, so the captured output has to live
// outside the test object.
std::string g_debugOutput;
void captureDebugOutput(const char *text)
{
    g_debugOutput += text;
}

// Keeps the set-id and sticky bits along with the nine permission bits, so a comparison with 0700
// also fails if one of those is set. A path that cannot be examined gives -1, which equals no
// mode.
int modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace

// Qt Test calls the private slots in order. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its values with QFETCH.
class tst_WorkingFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void folderNames_data();
    void folderNames();
    void createMakesAPrivateLockedFolder();
    void createWithoutCacheRootFails();
    void closingANewProjectRemovesItsFolder();
    void savedNewProjectMovesToTheFileName();
    void setFilePathWithTheSamePathDoesNothing();
    void saveAndOpenRoundTrip();
    void reopeningReusesTheCachedFolder();
    void secondOpenMeetsTheLock();
    void brokenLockIsTakenOver_data();
    void brokenLockIsTakenOver();
    void lockOfADeadProcessIsTakenOver();
    void openFailures_data();
    void openFailures();
    void unreadableFileFails();
    void failedClearingEndsTheOpen();
    void damagedArchiveFailsAndUnlocks();
    void archiveBringingALockFileIsRefused();
    void staleFoldersAreRemovedOldestFirst();
    void staleFolderThatStaysIsReported();
    void foldersOfNoFileAreRemoved_data();
    void foldersOfNoFileAreRemoved();
    void folderOfAProjectNeverSavedIsRemoved();
    void movedFolderNamesItsNewFile();
    void failedOrCancelledSaveKeepsThePreviousFile_data();
    void failedOrCancelledSaveKeepsThePreviousFile();
    void saveOntoAFolderFailsAtTheRename();
    void readOnlyFileIsNotReplaced();
    void saveIntoAMissingFolderFails();
    void fileErrorTextsFallBack();

private:
    // Ends in a slash so that a folder name can be appended directly. Nothing creates this
    // directory up front; create() and open() have to make it.
    QString root() const { return m_dir->filePath(QStringLiteral("cache/locations/")); }
    QString makeProjectFile(const QString &name, const QByteArray &content);

    // Holds everything a test writes. Replacing it deletes the previous directory tree, so no
    // folder or lock carries over to the next test.
    QScopedPointer<QTemporaryDir> m_dir;
};

// Runs before each test function and again before each data row, so rows of one test start from an
// empty directory too.
void tst_WorkingFolder::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// Writes a project file through a fresh project's save.
QString tst_WorkingFolder::makeProjectFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir->filePath(name);
    // The maker works under its own root and drops its folder on close. The root() cache is
    // therefore still empty when a test first opens the file, which is why saveAndOpenRoundTrip()
    // can expect no clearing.
    TestProject maker(m_dir->filePath(QStringLiteral("maker/")), false);
    // A failure here or in the save gives a null QString; callers that check for an empty path
    // stop there.
    if (!maker.create(projectId, QString()))
        return QString();
    writeFile(maker.folderPath() + QStringLiteral("/content/data.bin"), content);
    // A dot file in a subfolder, so that the round trip also covers hidden entries and nesting.
    writeFile(maker.folderPath() + QStringLiteral("/content/sub/.hidden"), "hidden");
    if (!maker.save(path))
        return QString();
    return path;
}

// Without a path the name is the braced uuid alone; with one, a suffix derived from the path is
// added. The two spellings of the same path share one expected value, because slash direction must
// not split a project over two folders.
void tst_WorkingFolder::folderNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString braced = projectId.toString();
    QTest::newRow("no file") << QString() << braced;
    QTest::newRow("forward slashes") << QStringLiteral("C:/Shows/Lobby.tsn")
                                     << braced + QStringLiteral("-488f8a2aab64a459c5cdc1ccce56847e");
    QTest::newRow("backslashes name the same folder")
        << QStringLiteral("C:\\Shows\\Lobby.tsn") << braced + QStringLiteral("-488f8a2aab64a459c5cdc1ccce56847e");
}

void tst_WorkingFolder::folderNames()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The suffix is compared as a literal: if its derivation changed, existing cached folders
    // would no longer be found under their file's name.
    QCOMPARE(WorkingFolder::folderName(path, projectId), expected);
    // Letter case is kept: another spelling is another folder.
    if (!path.isEmpty())
        QVERIFY(WorkingFolder::folderName(path.toLower(), projectId) != expected);
}

void tst_WorkingFolder::createMakesAPrivateLockedFolder()
{
    // The missing separator has to be supplied by WorkingFolder, otherwise the uuid would run into
    // "locations".
    TestProject project(m_dir->filePath(QStringLiteral("cache/locations"))); // no trailing "/"
    QVERIFY(project.create(projectId, QString()));
    const QString expected = root() + projectId.toString();
    QCOMPARE(project.folderPath(), expected);
    QVERIFY(project.isLocked());
    QVERIFY(QFileInfo::exists(expected + QStringLiteral("/.lock")));
    QCOMPARE(modeOf(expected), 0700);
    // The parent made on the way must be as private as the folder itself, whatever the umask.
    QCOMPARE(modeOf(m_dir->filePath(QStringLiteral("cache"))), 0700);
    QVERIFY(project.lastError().isEmpty());

    // The held lock keeps other objects out.
    QLockFile probe(expected + QStringLiteral("/.lock"));
    // Zero turns off expiry by age, so the probe could only take over a lock whose process is
    // gone. The holder is this process, hence tryLock(0), which tries without waiting, has to
    // fail.
    probe.setStaleLockTime(0);
    QVERIFY(!probe.tryLock(0));
}

void tst_WorkingFolder::createWithoutCacheRootFails()
{
    // An empty root is refused outright and folderPath() stays empty, so nothing is created
    // relative to the current directory.
    TestProject project{QString()};
    QVERIFY(!project.create(projectId, QString()));
    QVERIFY(project.folderPath().isEmpty());

    // A cache root below a file cannot be made.
    writeFile(m_dir->filePath(QStringLiteral("plainfile")), "x");
    // "plainfile" is a regular file, so making a directory below it fails with 20, which is
    // ENOTDIR on Linux. The system's number has to reach the message.
    TestProject blocked(m_dir->filePath(QStringLiteral("plainfile/locations/")));
    QVERIFY(!blocked.create(projectId, QString()));
    QVERIFY(blocked.lastError().startsWith(QStringLiteral("Unable to create working folder - error 20 (")));
}

// The constructor's first argument decides what the destructor does with a project that has no
// file: false removes the folder, true leaves it without its lock. Each scope ends before the
// checks because the work happens in the destructor.
void tst_WorkingFolder::closingANewProjectRemovesItsFolder()
{
    QString folder;
    {
        TestProject project(root(), false);
        QVERIFY(project.create(projectId, QString()));
        folder = project.folderPath();
        QVERIFY(QFileInfo(folder).isDir());
    }
    QVERIFY(!QFileInfo::exists(folder));

    {
        TestProject project(root(), true);
        QVERIFY(project.create(projectId, QString()));
        folder = project.folderPath();
    }
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/.lock"))); // unlocked, kept as a cache
}

void tst_WorkingFolder::savedNewProjectMovesToTheFileName()
{
    const QString file = m_dir->filePath(QStringLiteral("show.tsn"));
    QString folder;
    {
        TestProject project(root(), false);
        QVERIFY(project.create(projectId, QString()));
        folder = project.folderPath();
        writeFile(folder + QStringLiteral("/content/a"), "a");
        // save() writes the file but leaves the project where it is. It is setFilePath() that
        // names the new location, and the destructor that moves the folder there.
        QVERIFY(project.save(file));
        project.setFilePath(file);
        QCOMPARE(project.pendingFolderPath(), root() + WorkingFolder::folderName(file, projectId));
        QCOMPARE(project.folderPath(), folder); // moves only when the object goes
    }
    QVERIFY(!QFileInfo::exists(folder));
    // The folder survives although keepOnClose is false, because it now belongs to a saved file
    // and is moved rather than removed.
    QVERIFY(QFileInfo(root() + WorkingFolder::folderName(file, projectId) + QStringLiteral("/content/a")).isFile());
}

// The file does not have to exist for create() or setFilePath(). An unchanged path must leave
// pendingFolderPath() empty, or closing would try to move the folder onto itself.
void tst_WorkingFolder::setFilePathWithTheSamePathDoesNothing()
{
    TestProject project(root());
    QVERIFY(project.create(projectId, QStringLiteral("/x/show.tsn")));
    project.setFilePath(QStringLiteral("/x/show.tsn"));
    QVERIFY(project.pendingFolderPath().isEmpty());
    QCOMPARE(project.filePath(), QStringLiteral("/x/show.tsn"));
}

void tst_WorkingFolder::saveAndOpenRoundTrip()
{
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "payload");
    QVERIFY(!file.isEmpty());
    QCOMPARE(readFile(file).left(3), QByteArray("TST"));

    TestProject project(root());
    // Cleared so that the uuid compared below can only come from the file's header.
    project.uuid = QUuid();
    QCOMPARE(project.open(file), WorkingFolder::OpenResult::Opened);
    QCOMPARE(project.projectUuid(), projectId); // read from the header
    QCOMPARE(project.folderPath(), root() + WorkingFolder::folderName(file, projectId));
    QCOMPARE(project.filePath(), file);
    QCOMPARE(readFile(project.folderPath() + QStringLiteral("/content/data.bin")), QByteArray("payload"));
    QCOMPARE(readFile(project.folderPath() + QStringLiteral("/content/sub/.hidden")), QByteArray("hidden"));
    QCOMPARE(modeOf(project.folderPath()), 0700);
    QVERIFY(project.isLocked());
    QCOMPARE(project.clearCalls, 0); // a new folder has nothing to clear
}

// The first project must be gone before the second opens, or its lock would be met. The leftover
// file shows that the cached content is cleared, and "v1" being present afterwards shows that
// clearing comes before unpacking.
void tst_WorkingFolder::reopeningReusesTheCachedFolder()
{
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "v1");
    QString folder;
    {
        TestProject first(root());
        QCOMPARE(first.open(file), WorkingFolder::OpenResult::Opened);
        folder = first.folderPath();
        writeFile(folder + QStringLiteral("/content/stale-file"), "left over");
    }
    TestProject second(root());
    QCOMPARE(second.open(file), WorkingFolder::OpenResult::Opened);
    QCOMPARE(second.folderPath(), folder);
    QCOMPARE(second.clearCalls, 1);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/content/stale-file")));
    QCOMPARE(readFile(folder + QStringLiteral("/content/data.bin")), QByteArray("v1"));
}

void tst_WorkingFolder::secondOpenMeetsTheLock()
{
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "v1");
    TestProject first(root());
    QCOMPARE(first.open(file), WorkingFolder::OpenResult::Opened);

    TestProject second(root());
    QCOMPARE(second.open(file), WorkingFolder::OpenResult::LockDeclined);
    QCOMPARE(second.breakLockAsked, 1);
    // Declining is the user's choice and not an error, so no message is left. The declined project
    // also holds neither lock nor folder, so its destructor has nothing to clean up in the folder
    // the first one uses.
    QVERIFY(second.lastError().isEmpty());
    QVERIFY(!second.isLocked());
    QVERIFY(second.folderPath().isEmpty());
    QCOMPARE(readFile(first.folderPath() + QStringLiteral("/content/data.bin")), QByteArray("v1"));
}

// The two rows differ in who could notice the break: a bare lock file has no object behind it,
// while the second row has a live TestProject that must find out it lost the folder.
void tst_WorkingFolder::brokenLockIsTakenOver_data()
{
    QTest::addColumn<bool>("heldInThisProcess");
    QTest::newRow("lock file of a running instance") << false;
    QTest::newRow("lock held open in this process") << true;
}

void tst_WorkingFolder::brokenLockIsTakenOver()
{
    QFETCH(bool, heldInThisProcess);
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "v1");
    const QString folder = root() + WorkingFolder::folderName(file, projectId);
    // Held by pointer so the broken holder can be destroyed in mid-test, while the new holder is
    // still active.
    auto first = std::make_unique<TestProject>(root());
    if (heldInThisProcess) {
        QCOMPARE(first->open(file), WorkingFolder::OpenResult::Opened);
    } else {
        // Left by an instance whose process id is alive (here: ours), not held open.
        QVERIFY(QDir().mkpath(folder));
        // QLockFile stores the process id, the application name and the host name on separate
        // lines. All three match this running process, so the lock does not count as stale and has
        // to be asked about.
        writeFile(folder + QStringLiteral("/.lock"),
                  QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                      + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
                      + '\n');
    }

    // Declining first shows that the lock is respected; the takeover below then depends on the
    // answer alone.
    TestProject declined(root());
    QCOMPARE(declined.open(file), WorkingFolder::OpenResult::LockDeclined);

    TestProject second(root());
    second.breakLock = true;
    QCOMPARE(second.open(file), WorkingFolder::OpenResult::Opened);
    QCOMPARE(second.breakLockAsked, 1);
    QVERIFY(second.isLocked());
    QCOMPARE(second.folderPath(), folder);
    QCOMPARE(readFile(folder + QStringLiteral("/content/data.bin")), QByteArray("v1"));
    QVERIFY(!second.lockTakenOver());
    if (!heldInThisProcess)
        return;
    // The broken holder knows, saves nothing, and on close neither removes the new holder's lock
    // nor moves the folder to the name a save under another path gave it.
    QVERIFY(first->lockTakenOver());
    // Saving from the old holder could overwrite what the new one has since written, so it is
    // refused even for the same path.
    QVERIFY(!first->save(file));
    QCOMPARE(first->lastError(), QStringLiteral("Another instance broke the lock and has taken the file over."));
    first->setFilePath(m_dir->filePath(QStringLiteral("elsewhere.tsn")));
    // Taken before the object goes, since the destructor is what would move the folder there.
    const QString pending = first->pendingFolderPath();
    first.reset();
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/.lock")));
    QVERIFY(!QFileInfo::exists(pending));
    QCOMPARE(readFile(folder + QStringLiteral("/content/data.bin")), QByteArray("v1"));
    TestProject third(root());
    // The lock left on disk still works: a further open meets it and asks once.
    QCOMPARE(third.open(file), WorkingFolder::OpenResult::LockDeclined);
    QCOMPARE(third.breakLockAsked, 1);
}

// Same lock file layout as in brokenLockIsTakenOver(), but with the id of a process that has
// ended. Such a lock is stale, so the open succeeds without asking.
void tst_WorkingFolder::lockOfADeadProcessIsTakenOver()
{
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "v1");
    const QString folder = root() + WorkingFolder::folderName(file, projectId);
    QVERIFY(QDir().mkpath(folder));
    QProcess dead;
    dead.start(QStringLiteral("true"), QStringList());
    QVERIFY(dead.waitForStarted());
    // Read before waiting for the end, because QProcess reports 0 when no program is running.
    const qint64 deadPid = dead.processId();
    QVERIFY(dead.waitForFinished());
    writeFile(folder + QStringLiteral("/.lock"),
              QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                  + QSysInfo::machineHostName().toUtf8() + '\n');

    TestProject project(root());
    QCOMPARE(project.open(file), WorkingFolder::OpenResult::Opened);
    QCOMPARE(project.breakLockAsked, 0);
}

void tst_WorkingFolder::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing file") << QStringLiteral("missing.tsn") << QByteArray() << QStringLiteral("File doesn't exist");
    // The content is 25 bytes, more than the 19 of a header, so it is the missing "TST" that
    // refuses it and not its length.
    QTest::newRow("refused header") << QStringLiteral("bad.tsn") << QByteArray("NOT A PROJECT FILE AT ALL")
                                    << QStringLiteral("not a test project");
}

void tst_WorkingFolder::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString path = m_dir->filePath(name);
    // The missing-file row has empty content, so no file is written for it.
    if (!content.isEmpty())
        writeFile(path, content);
    TestProject project(root());
    QCOMPARE(project.open(path), WorkingFolder::OpenResult::Failed);
    QCOMPARE(project.lastError(), error);
    QVERIFY(!project.isLocked());
    // The folder name needs the uuid from the header, so a file that fails this early leaves
    // neither folder nor lock.
    QVERIFY(project.folderPath().isEmpty());
}

void tst_WorkingFolder::unreadableFileFails()
{
    // A privileged user can read the file whatever its permission bits say, so the expected error
    // would not occur.
    STRELL_REQUIRE_UNPRIVILEGED();
    const QString unreadable = m_dir->filePath(QStringLiteral("unreadable.tsn"));
    writeFile(unreadable, "TST");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    TestProject project(root());
    QCOMPARE(project.open(unreadable), WorkingFolder::OpenResult::Failed);
    // 13 is EACCES. The file fails when it is opened, before its three bytes could be judged as a
    // header.
    QCOMPARE(project.lastError(), QStringLiteral("Error 13 (Permission denied)"));
    QVERIFY(!project.isLocked());
}

void tst_WorkingFolder::failedClearingEndsTheOpen()
{
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "v1");
    {
        // Leaves a cached folder behind, since a new folder would not be cleared and clearResult
        // would have no effect.
        TestProject first(root());
        QCOMPARE(first.open(file), WorkingFolder::OpenResult::Opened);
    }
    TestProject second(root());
    second.clearResult = 3;
    QCOMPARE(second.open(file), WorkingFolder::OpenResult::Failed);
    // The text set by clearCachedData() comes through unchanged, and the lock taken for the open
    // is released again.
    QCOMPARE(second.lastError(), QStringLiteral("cannot clear"));
    QVERIFY(!second.isLocked());
}

void tst_WorkingFolder::damagedArchiveFailsAndUnlocks()
{
    const QString good = makeProjectFile(QStringLiteral("show.tsn"), QByteArray(100000, 'q'));
    QByteArray data = readFile(good);
    // The header stays intact, so uuid, folder and lock are all settled before the damage is met.
    // The cut takes the 8-byte gzip trailer and the end of the compressed data, so the error shows
    // up only after unpacking has begun.
    data.chop(30);
    const QString damaged = m_dir->filePath(QStringLiteral("damaged.tsn"));
    writeFile(damaged, data);

    TestProject project(root());
    QCOMPARE(project.open(damaged), WorkingFolder::OpenResult::Failed);
    // Unlike a refused header, this failure leaves folderPath() set, because the folder had
    // already been made.
    QVERIFY(!project.isLocked());
    // The folder stays, unlocked, for the next clean-up; nothing of the damaged file is in it.
    QCOMPARE(project.folderPath(), root() + WorkingFolder::folderName(damaged, projectId));
    QVERIFY(QFileInfo(project.folderPath()).isDir());
    QVERIFY(!QFileInfo::exists(project.folderPath() + QStringLiteral("/content")));
}

void tst_WorkingFolder::archiveBringingALockFileIsRefused()
{
    // The crafted lock names a dead process on this host: had it replaced ours, the next
    // instance would take the location over without asking.
    QProcess dead;
    dead.start(QStringLiteral("true"), QStringList());
    QVERIFY(dead.waitForFinished());
    // Its line ends are escaped for the Python literal that carries it.
    const QByteArray deadLock = QByteArray::number(dead.processId()) + "\\n"
                                + QCoreApplication::applicationName().toUtf8() + "\\n"
                                + QSysInfo::machineHostName().toUtf8() + "\\n";
    // An ordinary entry comes before the reserved one, so the refusal happens after something
    // valid was read. The empty folder checked below shows that this earlier entry does not stay
    // either.
    const QByteArray archive = craftTar(QStringLiteral("add('content/data.bin', b'v1'); add('.lock', b'%1')")
                                            .arg(QString::fromUtf8(deadLock)));
    QVERIFY(!archive.isEmpty());
    const QString file = m_dir->filePath(QStringLiteral("crafted.tsn"));
    writeFile(file, "TST" + projectId.toRfc4122() + archive);
    const QString folder = root() + WorkingFolder::folderName(file, projectId);

    TestProject first(root());
    QCOMPARE(first.open(file), WorkingFolder::OpenResult::Failed);
    QCOMPARE(first.lastError(), QStringLiteral("The file is damaged (Archive entry takes a reserved name)."));
    QVERIFY(!first.isLocked());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // Another process holds the location: opening the crafted file meets its lock and asks.
    QProcess holder;
    // Gives a process id that stays alive for the rest of the test. The name in the lock is
    // "sleep" because QLockFile also compares the stored name with that of the running process.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(holder.waitForStarted());
    const QByteArray heldLock = QByteArray::number(holder.processId()) + "\nsleep\n"
                                + QSysInfo::machineHostName().toUtf8() + '\n';
    writeFile(folder + QStringLiteral("/.lock"), heldLock);
    TestProject second(root());
    QCOMPARE(second.open(file), WorkingFolder::OpenResult::LockDeclined);
    QCOMPARE(second.breakLockAsked, 1);
    // Compared byte for byte: a declined open must leave the other holder's lock untouched.
    QCOMPARE(readFile(folder + QStringLiteral("/.lock")), heldLock);

    // Breaking the lock still does not let the archive's own lock in.
    TestProject third(root());
    third.breakLock = true;
    QCOMPARE(third.open(file), WorkingFolder::OpenResult::Failed);
    QVERIFY(third.lastError().contains(QStringLiteral("reserved name")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/content")));
    // Ends the helper now instead of letting it run out its 600 seconds; waiting afterwards
    // collects it before the QProcess object is destroyed.
    holder.kill();
    QVERIFY(holder.waitForFinished());
}

void tst_WorkingFolder::staleFoldersAreRemovedOldestFirst()
{
    // Eight unlocked dated folders, an undated one, and one locked by a running instance.
    for (int i = 0; i < 8; ++i)
        writeFile(root() + QStringLiteral("dated%1/stamp").arg(i), QByteArray::number(1000 + (7 - i) * 10));
    // Without a stamp there is no age to rank the folder by, and it goes regardless of the count.
    QDir().mkpath(root() + QStringLiteral("undated"));
    // Stamp 1 is older than all the others, so only the held lock can explain why this folder is
    // still there afterwards.
    writeFile(root() + QStringLiteral("locked/stamp"), "1");
    QLockFile running(root() + QStringLiteral("locked/.lock"));
    QVERIFY(running.tryLock(0));

    TestProject project(root(), true, 6);
    QVERIFY(project.create(projectId, QString()));

    // Stamps fall as the names rise: dated0 has 1000 + 7 * 10 = 1070 and dated7 has 1000. Removal
    // in name order would thus leave a different set. The uuid comes last in the list because "{"
    // sorts after the letters.
    QStringList left = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // dated7 (stamp 1000), dated6 and dated5 are the oldest.
    QCOMPARE(left, (QStringList{QStringLiteral("dated0"), QStringLiteral("dated1"), QStringLiteral("dated2"),
                                QStringLiteral("dated3"), QStringLiteral("dated4"), QStringLiteral("locked"),
                                projectId.toString()}));
}

void tst_WorkingFolder::staleFolderThatStaysIsReported()
{
    STRELL_REQUIRE_UNPRIVILEGED();
    // Deleting a file needs write permission on its directory. "locked-in" loses it below, so
    // "file" cannot be removed and "undated" has to stay.
    writeFile(root() + QStringLiteral("undated/locked-in/file"), "x");
    QVERIFY(QFile::setPermissions(root() + QStringLiteral("undated/locked-in"),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    g_debugOutput.clear();
    Platform::setDebuggerOutputSink(captureDebugOutput);
    TestProject project(root());
    // The result is kept and checked later, because a failing QVERIFY returns at once and would
    // leave the sink installed and the directory read-only, which would keep QTemporaryDir from
    // removing it.
    const bool created = project.create(projectId, QString());
    Platform::setDebuggerOutputSink(nullptr);
    QFile::setPermissions(root() + QStringLiteral("undated/locked-in"), QFileDevice::ReadOwner
                                                                          | QFileDevice::WriteOwner
                                                                          | QFileDevice::ExeOwner);
    QVERIFY(created);
    // Exactly one line is expected, naming the folder that stayed; the failed removal does not
    // keep create() from succeeding.
    QCOMPARE(QString::fromStdString(g_debugOutput),
             QStringLiteral("WorkingFolder - unable to remove the stale folder %1undated\n").arg(root()));
}

// The folder goes when its recorded file is gone or holds another project's uuid. It stays when
// the file still matches, when an instance holds the lock, or when the uuid cannot be read, as
// that does not prove the file belongs elsewhere.
void tst_WorkingFolder::foldersOfNoFileAreRemoved_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("removed");
    QTest::newRow("file still there") << "none" << false << false;
    QTest::newRow("file moved") << "moved" << false << true;
    QTest::newRow("file deleted") << "deleted" << false << true;
    QTest::newRow("file now another project's") << "replaced" << false << true;
    QTest::newRow("file moved, folder in use by a running instance") << "moved" << true << false;
    QTest::newRow("file of which the kind cannot tell") << "garbage" << false << false;
}

// A folder whose file would never open into it again goes at the next clean-up, whatever the
// count; one another instance holds stays.
void tst_WorkingFolder::foldersOfNoFileAreRemoved()
{
    QFETCH(QString, change);
    QFETCH(bool, locked);
    QFETCH(bool, removed);
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "payload");
    QVERIFY(!file.isEmpty());
    QString folder;
    {
        TestProject first(root());
        QCOMPARE(first.open(file), WorkingFolder::OpenResult::Opened);
        folder = first.folderPath();
        // Dates the folder, so a removal below is due to its file and not to a missing stamp.
        writeFile(folder + QStringLiteral("/stamp"), "5000");
    }
    // The folder name holds only a derived suffix, from which the path cannot be read back. The
    // record is what lets a clean-up find the file.
    QCOMPARE(readFile(folder + QLatin1Char('/') + WorkingFolder::fileRecordName), file.toUtf8());
    if (change == QLatin1String("moved")) {
        QVERIFY(QFile::rename(file, m_dir->filePath(QStringLiteral("elsewhere.tsn"))));
    } else if (change == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(file));
    } else if (change == QLatin1String("replaced")) {
        // Uses a separate root, so the replacing project adds no folder and no clean-up of its own
        // to the cache under test.
        TestProject another(m_dir->filePath(QStringLiteral("another/")), false);
        another.uuid = QUuid::createUuid();
        QVERIFY(another.create(another.uuid, QString()));
        writeFile(another.folderPath() + QStringLiteral("/content/data.bin"), "other");
        QVERIFY(another.save(file));
    } else if (change == QLatin1String("garbage")) {
        // 13 bytes and no "TST" at the start, so fileProjectUuid() returns a null uuid.
        writeFile(file, "not a project");
    }
    std::unique_ptr<QLockFile> running;
    if (locked) {
        // Stands for a running instance. It stays in scope until the end of the test, so the lock
        // is held while create() cleans up.
        running = std::make_unique<QLockFile>(folder + QLatin1Char('/') + WorkingFolder::lockFileName);
        QVERIFY(running->tryLock(0));
    }

    TestProject next(root());
    // Another uuid gives the new project a folder of its own; with projectId and no path it would
    // ask for a different name than the file's folder anyway, but its identity would match.
    next.uuid = QUuid::createUuid();
    QVERIFY(next.create(next.uuid, QString()));
    QCOMPARE(QFileInfo::exists(folder), !removed);
}

// Left by a program that ended without closing it: no file will ever open into it.
void tst_WorkingFolder::folderOfAProjectNeverSavedIsRemoved()
{
    QString folder;
    {
        // Keeping on close leaves the same state as an abrupt end, apart from the lock: a dated
        // folder of a project without a file.
        TestProject left(root(), true);
        QVERIFY(left.create(projectId, QString()));
        folder = left.folderPath();
        writeFile(folder + QStringLiteral("/stamp"), "5000");
    }
    QVERIFY(QFileInfo::exists(folder));
    TestProject next(root());
    next.uuid = QUuid::createUuid();
    // Called directly, without create() or open(), so the clean-up does not depend on this object
    // having a folder.
    next.removeStaleFolders();
    QVERIFY(!QFileInfo::exists(folder));
}

// The record has to follow the move. If it still described a project without a file, the clean-up
// below would delete the folder that was just saved. The stamp moves along and keeps the folder
// dated.
void tst_WorkingFolder::movedFolderNamesItsNewFile()
{
    const QString file = m_dir->filePath(QStringLiteral("saved.tsn"));
    QString moved;
    {
        TestProject project(root(), false);
        QVERIFY(project.create(projectId, QString()));
        writeFile(project.folderPath() + QStringLiteral("/stamp"), "5000");
        writeFile(project.folderPath() + QStringLiteral("/content/data.bin"), "saved");
        QVERIFY(project.save(file));
        project.setFilePath(file);
        moved = project.pendingFolderPath();
    }
    QCOMPARE(readFile(moved + QLatin1Char('/') + WorkingFolder::fileRecordName), file.toUtf8());
    TestProject next(root());
    next.removeStaleFolders();
    QVERIFY(QFileInfo::exists(moved));
}

void tst_WorkingFolder::failedOrCancelledSaveKeepsThePreviousFile_data()
{
    QTest::addColumn<bool>("contentFails");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("content fails") << true << false;
    QTest::newRow("cancelled while packing") << false << true;
}

void tst_WorkingFolder::failedOrCancelledSaveKeepsThePreviousFile()
{
    QFETCH(bool, contentFails);
    QFETCH(bool, cancel);
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "v1");
    const QByteArray before = readFile(file);

    TestProject project(root());
    QCOMPARE(project.open(file), WorkingFolder::OpenResult::Opened);
    // Changes the content, so the file differs once a save goes through and an unchanged file
    // proves that none did.
    writeFile(project.folderPath() + QStringLiteral("/content/data.bin"), "v2");
    project.contentFails = contentFails;
    project.cancelAfterContent = cancel;
    ProgressReporter progress([](qint64, qint64, void *) {});
    QVERIFY(!project.save(file, &progress));
    // A cancelled save says nothing; a failed one says why.
    QCOMPARE(project.lastError(), cancel ? QString() : fileErrorText(int(QFileDevice::WriteError)));
    QCOMPARE(readFile(file), before);
    // Hidden files are listed too, so a temporary file left beside the target would show up here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("show.tsn")});

    project.contentFails = false;
    project.cancelAfterContent = false;
    // A new reporter, because in one row the first is already cancelled and writeContent() gives
    // up on a cancelled one. The second save shows that a failure leaves the project usable.
    ProgressReporter fresh([](qint64, qint64, void *) {});
    QVERIFY(project.save(file, &fresh));
    QVERIFY(readFile(file) != before);
}

void tst_WorkingFolder::saveOntoAFolderFailsAtTheRename()
{
    TestProject project(root());
    QVERIFY(project.create(projectId, QString()));
    writeFile(project.folderPath() + QStringLiteral("/content/a"), "a");
    // Free when save() starts, so the early check passes. The duringContent hook then creates it
    // as a folder with a file in it, which the finished save cannot be renamed over.
    const QString target = m_dir->filePath(QStringLiteral("occupied"));
    // Something takes the name while the file is written: the final rename fails.
    project.duringContent = [&] { writeFile(target + QStringLiteral("/keep"), "keep"); };
    QVERIFY(!project.save(target));
    const QString isADirectory = QStringLiteral("Error %1 (%2)").arg(EISDIR).arg(QString::fromLocal8Bit(strerror(EISDIR)));
    QCOMPARE(project.lastError(), isADirectory);
    QCOMPARE(readFile(target + QStringLiteral("/keep")), QByteArray("keep"));
    // Only files are listed, so the folder itself does not count; an empty list means the
    // temporary file was removed after the failed rename.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A folder already there is refused at once, with the system's own reason.
    project.duringContent = nullptr;
    QVERIFY(!project.save(target));
    QCOMPARE(project.lastError(), isADirectory);
}

// Renaming over a file needs write permission on the directory and not on the file, so the system
// would allow the replacement. The refusal has to come from save() looking at the file itself.
void tst_WorkingFolder::readOnlyFileIsNotReplaced()
{
    STRELL_REQUIRE_UNPRIVILEGED();
    const QString file = makeProjectFile(QStringLiteral("show.tsn"), "v1");
    const QByteArray before = readFile(file);
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    TestProject project(root());
    QCOMPARE(project.open(file), WorkingFolder::OpenResult::Opened);
    QVERIFY(!project.save(file));
    QCOMPARE(project.lastError(), QStringLiteral("Failed to save file. If it already exists, it might not be writable."));
    QCOMPARE(readFile(file), before);
}

void tst_WorkingFolder::saveIntoAMissingFolderFails()
{
    TestProject project(root());
    QVERIFY(project.create(projectId, QString()));
    // The target's missing directories are not created; the system's ENOENT is reported instead.
    // This differs from the cache root, which is made when needed.
    QVERIFY(!project.save(m_dir->filePath(QStringLiteral("no/such/folder/show.tsn"))));
    QCOMPARE(project.lastError(), QStringLiteral("Error %1 (%2)").arg(ENOENT).arg(QString::fromLocal8Bit(strerror(ENOENT))));
}

// setFileErrorTexts() replaces the whole table, and a code without an entry, negative ones
// included, falls back to "Unknown error". The table outlives the test, so it is emptied again at
// the end.
void tst_WorkingFolder::fileErrorTextsFallBack()
{
    setFileErrorTexts({{2, QStringLiteral("An error occurred when writing to the file")}});
    QCOMPARE(fileErrorText(2), QStringLiteral("An error occurred when writing to the file"));
    QCOMPARE(fileErrorText(15), QStringLiteral("Unknown error"));
    QCOMPARE(fileErrorText(-1), QStringLiteral("Unknown error"));
    setFileErrorTexts({});
    QCOMPARE(fileErrorText(2), QStringLiteral("Unknown error"));
}

// Runs the tests with a QCoreApplication and no display. The application object also supplies the
// name and process id that the lock files are built from. Q_OBJECT is used in a source file here,
// so the moc output has to be included after the class.
QTEST_GUILESS_MAIN(tst_WorkingFolder)
#include "tst_workingfolder.moc"
