// The project copy of a crash report: its headers (compared with the two writers of the main
// program and the imported records), the database folder in its tar, the secrets left out (read
// back through the show model and searched for in every byte), and the copies refused.

#include "crash_reporter/projectcopy.h"

#include "crashtestlocation.h"

#include "location/showprojectheader.h"
#include "lx_objects/projectheader.h"
#include "model/passworddigest.h"
#include "model/passwordstore.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "files/loadparameters.h"
#include "streams/productconstants.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QUuid LocationUuid = QUuid(QStringLiteral("{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}"));

// Feeds input to the program, waits up to a minute and returns its standard output. The exit code
// goes to code when given; a program that crashed gives -1, which no normal exit yields, so a
// check for 0 fails on it.
QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray(),
               int *code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // Ends the program's standard input. A tar reading its archive from there would otherwise wait
    // for more bytes until the time runs out.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (code)
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

// Every byte of a folder's files, gzip streams unpacked as well.
QByteArray allBytes(const QString &folder)
{
    QByteArray bytes;
    // Hidden is needed for the database index, .vesk_project, whose leading dot would keep it out
    // of the search.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

} // namespace

// Everything lives below one temporary folder: the root of allowed locations, and beside it the
// places that lie outside that root. Each test builds the location it needs, has
// ProjectCopy::checkedSource turn it into a Source, and hands that to ProjectCopy::write, so path
// rules and copying are tested apart.
class tst_ProjectCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void headers_data();
    void headers();
    void sourceChecks_data();
    void sourceChecks();
    void folderWithoutMemberGivesAnEmptyArchive();
    void locationCopyHoldsNoSecret();
    void memberThatDoesNotLoadGivesNoCopy_data();
    void memberThatDoesNotLoadGivesNoCopy();

private:
    // A location folder below the root holding archive.suld with two users (digests) and a
    // stored controller password; returns the folder.
    QString makeLocation(const QString &name);
    QTemporaryDir m_dir;
    // The root that checkedSource measures folders against. It is a subfolder of m_dir, so that a
    // sibling such as "elsewhere" exists and is still outside.
    QString m_root;
    // Filled by makeLocation, so a test may read them only after calling it.
    QByteArray m_secrets[3];
};

void tst_ProjectCopy::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("locations"));
    QVERIFY(QDir().mkpath(m_root));
}

// Returns a value, so it cannot use QVERIFY, which leaves a function with a plain return. The name
// must be new for each call, or two tests would share a folder.
QString tst_ProjectCopy::makeLocation(const QString &name)
{
    const QString folder = m_root + QLatin1Char('/') + name;
    CrashTestLocation::write(folder, LocationUuid);
    const QList<QByteArray> secrets = CrashTestLocation::secrets();
    for (int i = 0; i < 3; ++i)
        m_secrets[i] = secrets.at(i);
    return folder;
}

void tst_ProjectCopy::headers_data()
{
    QTest::addColumn<quint32>("tag");
    QTest::addColumn<QByteArray>("expected");
    // The expected bytes come from the main program's own writers, so the copy's header cannot
    // drift from theirs unnoticed.
    QByteArray show;
    {
        QBuffer buffer(&show);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(writeShowProjectHeader(LocationUuid, &buffer));
    }
    QByteArray imported;
    {
        QBuffer buffer(&imported);
        buffer.open(QIODevice::WriteOnly);
        ProjectHeader header;
        header.projectUuid = LocationUuid;
        QVERIFY(header.write(&buffer));
    }
    // The show header is 22 bytes: four for the tag, two zero bytes, then the 16 of the uuid in
    // RFC 4122 order. The tail commands further down rely on that length.
    QCOMPARE(show.left(6), QByteArray::fromHex("53756c640000"));
    QCOMPARE(show.mid(6), LocationUuid.toRfc4122());
    // folderWithoutMemberGivesAnEmptyArchive cuts off this many bytes to reach the archive, so the
    // constant must match what is really written.
    QCOMPARE(imported.size(), ProjectCopy::ImportedHeaderSize);
    QTest::newRow("Suld") << ProjectCopy::ShowTag << show;
    QTest::newRow("Tolm") << ProjectCopy::ImportedTag << imported;
    // A tag of neither kind is no failure: writeHeader still returns true and writes nothing.
    QTest::newRow("tag 0") << quint32(0) << QByteArray();
}

void tst_ProjectCopy::headers()
{
    QFETCH(quint32, tag);
    QFETCH(QByteArray, expected);
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(ProjectCopy::writeHeader(buffer, tag, LocationUuid));
    QCOMPARE(written, expected);
}

void tst_ProjectCopy::sourceChecks_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("accepted");
    // The folder stays empty, yet its row is accepted: checkedSource does not ask for the member
    // to exist.
    const QString inside = m_root + QStringLiteral("/checked");
    QDir().mkpath(inside);
    // The outside folder is really there, so its rows cannot be refused merely for a missing path.
    QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere")));
    QFile::link(m_dir.filePath(QStringLiteral("elsewhere")), m_root + QStringLiteral("/link-out"));
    QTest::newRow("inside the root") << inside << "archive.suld" << true;
    QTest::newRow("no project") << "" << "archive.suld" << false;
    QTest::newRow("outside the root") << m_dir.filePath(QStringLiteral("elsewhere")) << "archive.suld" << false;
    // Begins with the root's path but resolves outside it: locations/checked/../../elsewhere is
    // the elsewhere folder beside locations. Comparing the unresolved text would let it through.
    QTest::newRow("climbing out") << m_root + QStringLiteral("/checked/../../elsewhere") << "archive.suld" << false;
    // Here the path has no ".." at all; only following the link shows that it leaves the root.
    QTest::newRow("a link out of the root") << m_root + QStringLiteral("/link-out") << "archive.suld" << false;
    QTest::newRow("the root itself") << m_root << "archive.suld" << false;
    QTest::newRow("relative") << QStringLiteral("locations/checked") << "archive.suld" << false;
    // This would still end up inside the root, as locations/archive.suld, and is refused all the
    // same: a member must be a bare name.
    QTest::newRow("member with a folder") << inside << "../archive.suld" << false;
    // Holds no slash and still names the parent folder, so looking for separators alone would not
    // catch it.
    QTest::newRow("member ..") << inside << ".." << false;
    QTest::newRow("empty member") << inside << "" << false;
}

void tst_ProjectCopy::sourceChecks()
{
    QFETCH(QString, folder);
    QFETCH(QString, member);
    QFETCH(bool, accepted);
    ProjectCopy::Source source;
    QString error;
    QCOMPARE(ProjectCopy::checkedSource(ProjectCopy::ShowTag, LocationUuid, folder, member, m_root, source, &error),
             accepted);
    // The error text is set exactly when the source is refused.
    QCOMPARE(error.isEmpty(), accepted);
}

void tst_ProjectCopy::folderWithoutMemberGivesAnEmptyArchive()
{
    const QString folder = m_root + QStringLiteral("/empty");
    QVERIFY(QDir().mkpath(folder));
    ProjectCopy::Source source;
    QVERIFY(ProjectCopy::checkedSource(ProjectCopy::ImportedTag, LocationUuid, folder, QStringLiteral("archive.suld"),
                                       m_root, source));
    QTemporaryDir scratch;
    QByteArray copy;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(ProjectCopy::write(buffer, source, scratch.path()));
    // Even an archive without entries has bytes of its own after the header.
    QVERIFY(copy.size() > ProjectCopy::ImportedHeaderSize);
    int code = -1;
    // The header goes first, since tar expects the gzip stream at the very start of its input.
    const QByteArray listing = run(QStringLiteral("tar"), {QStringLiteral("-tz")}, copy.mid(ProjectCopy::ImportedHeaderSize), &code);
    // An empty listing proves nothing by itself, as a failing tar prints none either; with exit
    // code 0 it means a valid archive without entries.
    QCOMPARE(code, 0);
    QCOMPARE(listing, QByteArray());
}

void tst_ProjectCopy::locationCopyHoldsNoSecret()
{
    const QString folder = makeLocation(QStringLiteral("secrets"));
    ProjectCopy::Source source;
    QVERIFY(ProjectCopy::checkedSource(ProjectCopy::ShowTag, LocationUuid, folder, QStringLiteral("archive.suld"), m_root,
                                       source));
    QTemporaryDir scratch;
    const QString copyPath = m_dir.filePath(QStringLiteral("secrets.copy"));
    {
        // The inner scope closes the file, which flushes it, before it is opened again for reading
        // and given to tar.
        QFile copy(copyPath);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QString error;
        QVERIFY2(ProjectCopy::write(copy, source, scratch.path(), &error), qPrintable(error));
    }
    QFile copy(copyPath);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    QCOMPARE(bytes.left(ProjectCopy::ShowHeaderSize), QByteArray::fromHex("53756c640000") + LocationUuid.toRfc4122());

    // The real tar lists the database folder with its index and array files.
    int code = -1;
    // tail counts bytes from 1, so +23 skips the 22 header bytes. With bash -c the first argument
    // after the script is $0, which keeps the path out of the script text. The exit code is that
    // of tar, the last command of the pipe.
    const QByteArray listing = run(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("tail -c +23 \"$0\" | tar -tzv"), copyPath},
                                   QByteArray(), &code);
    QCOMPARE(code, 0);
    QVERIFY2(listing.contains(" archive.suld/\n"), listing.constData());
    QVERIFY2(listing.contains(" archive.suld/.vesk_project\n"), listing.constData());
    // The folder and its index account for two entries, so more than three asks for at least two
    // further files.
    QVERIFY(listing.count("archive.suld/") > 3);

    const QString unpacked = m_dir.filePath(QStringLiteral("unpacked"));
    QVERIFY(QDir().mkpath(unpacked));
    run(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("tail -c +23 \"$0\" | tar -xz -C \"$1\""), copyPath, unpacked},
        QByteArray(), &code);
    QCOMPARE(code, 0);

    // Opened with the show model: the users are there, without digests; the store is empty.
    const int id = Vesk::ShowDatabase::create(-1);
    Archive::LoadParameters parameters;
    parameters.path = unpacked + QStringLiteral("/archive.suld");
    writeVersionHeader(parameters.header);
    Archive::loadDatabase(parameters, id);
    // The copy keeps the identity of the location's database.
    QCOMPARE(Archive::databaseUuid(id), LocationUuid);
    QStringList names;
    Archive::ObjectIterator users = Archive::objectIterator(Vesk::ShowArray::User, id);
    while (users.next()) {
        const Archive::ObjectPtr<Vesk::User> user = users.current();
        QVERIFY(user);
        names.append(user->name());
        QVERIFY(user->passwordHash().isEmpty());
    }
    // Exactly these two users in this order: the digests are emptied without dropping or renaming
    // their owners.
    QCOMPARE(names, (QStringList{QStringLiteral("user 0"), QStringLiteral("user 1")}));
    const Archive::ObjectPtr<Vesk::PasswordStore> store =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PasswordStore, id);
    // The store object itself must survive; only its contents are gone.
    QVERIFY(store);
    QVERIFY(store->hashes().empty());
    Archive::deleteDatabase(id);

    // No secret in any byte, raw or in hexadecimal, of the copy or of what it unpacks to.
    const QByteArray everything = bytes + allBytes(unpacked);
    // The original is searched the same way as a counter-check. If the forms were wrong, finding
    // nothing in the copy would pass without meaning anything.
    const QByteArray original = allBytes(folder);
    for (const QByteArray &secret : m_secrets) {
        // An empty byte array is contained in every other, which would make both searches
        // worthless.
        QVERIFY(!secret.isEmpty());
        bool inOriginal = false;
        for (const QByteArray &form : CrashTestLocation::forms(secret)) {
            QVERIFY(!everything.contains(form));
            // One form found is enough, since the original need not hold a secret both raw and in
            // hexadecimal.
            inOriginal = inOriginal || original.contains(form);
        }
        // ...which the original holds.
        QVERIFY(inOriginal);
    }
}

void tst_ProjectCopy::memberThatDoesNotLoadGivesNoCopy_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("damaged index") << "index";
    QTest::newRow("a file, not a folder") << "file";
    QTest::newRow("a link") << "link";
}

void tst_ProjectCopy::memberThatDoesNotLoadGivesNoCopy()
{
    QFETCH(QString, damage);
    const QString folder = makeLocation(QStringLiteral("damaged-") + damage);
    const QString member = folder + QStringLiteral("/archive.suld");
    if (damage == QLatin1String("index")) {
        QFile index(member + QStringLiteral("/.vesk_project"));
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        index.write("not an index");
    } else {
        // The database folder has to go before a file or a link can take its name.
        QVERIFY(QDir(member).removeRecursively());
        if (damage == QLatin1String("file")) {
            QFile file(member);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file holds a secret, so a copy that passed the member on unread would show it in
            // the last check.
            file.write(m_secrets[0]);
        } else {
            // The link leads to an intact database below the same root, so neither its content nor
            // its place explains the refusal.
            QVERIFY(QFile::link(makeLocation(QStringLiteral("link-target")) + QStringLiteral("/archive.suld"), member));
        }
    }
    ProjectCopy::Source source;
    // All three kinds of damage pass this check, which leaves the refusal to write.
    QVERIFY(ProjectCopy::checkedSource(ProjectCopy::ShowTag, LocationUuid, folder, QStringLiteral("archive.suld"), m_root,
                                       source));
    QTemporaryDir scratch;
    QByteArray copy;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(!ProjectCopy::write(buffer, source, scratch.path(), &error));
    QVERIFY(!error.isEmpty());
    // The buffer need not be empty, as a header may already be written; it must not hold the
    // secret.
    QVERIFY(!copy.contains(m_secrets[0]));
}

QTEST_MAIN(tst_ProjectCopy)
#include "tst_projectcopy.moc"
