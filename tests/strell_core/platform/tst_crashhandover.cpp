/*
 * Checks how a crash passes from a program to its monitor: the names of the socket, the semaphore
 * and the folders, the private folder that holds them, the request of fixed size, and the
 * hand-over file with the dump's path and the crash time. Names come from a key and a process id,
 * and their folder from the environment, so the cases point the environment at temporary folders
 * and reset it afterwards. Many rows hold input that must be refused, often changed in a single
 * respect from input that passes. Steps that change the user or the process's shared record run in
 * a forked child, so that the test process keeps its own state.
 */
#include "platform/crashclient.h"
#include "platform/crashhandover.h"
#include "platform/sharedclientrecord.h"

#include "forkedchild.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using CrashHandover::Request;

namespace {
// nobody
constexpr uid_t OtherUser = 65534;
}

// Lets a request be a column of a data table, since QTest stores its columns by meta type.
Q_DECLARE_METATYPE(Request)

class tst_CrashHandover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data();
    void keys();
    void namesOfKeyAndProcess();
    void startupSemaphoreNames_data();
    void startupSemaphoreNames();
    void madeStartupSemaphoreNamesAreAccepted();
    void onlyTheClientsStartupSemaphoreIsPosted_data();
    void onlyTheClientsStartupSemaphoreIsPosted();
    void tracerIsOnlyAMonitorThatAnswered_data();
    void tracerIsOnlyAMonitorThatAnswered();
    void runtimeFolderFallsBackToTheUsersOwn();
    void takenFolderIsPassedOver_data();
    void takenFolderIsPassedOver();
    void privateFolderIsMadePrivate();
    void unsafeFolderIsRefused_data();
    void unsafeFolderIsRefused();
    void requests_data();
    void requests();
    void requestOfAnotherSizeIsRefused();
    void handoverFileRoundTrip();
    void crashTimeIsReadAsLocalTime_data();
    void crashTimeIsReadAsLocalTime();
    void damagedHandoverFileIsRefused_data();
    void damagedHandoverFileIsRefused();
    void liveness();
    void monitorIsFoundBesideTheRunningFile();

private:
    // A request that is accepted as it stands. The refused rows each spoil one field of it, so a
    // refusal can be put down to that field.
    static Request crash()
    {
        Request request;
        request.magic = CrashHandover::RequestMagic;
        request.kind = std::uint32_t(CrashHandover::RequestKind::Crash);
        request.processId = 4242;
        request.threadId = 4243;
        request.signal = SIGSEGV;
        request.code = 1;
        request.address = 8;
        request.stackPointer = 0x7ffd0000;
        return request;
    }
};

// Letters, digits and the underscore pass. The key becomes part of a file name and of a semaphore
// name, where a slash or dots could change the place that is meant.
void tst_CrashHandover::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::newRow("service name") << QStringLiteral("VelmoraTessaronCrashServices") << true;
    QTest::newRow("digits and underscore") << QStringLiteral("a_1") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("slash") << QStringLiteral("a/b") << false;
    QTest::newRow("dots") << QStringLiteral("..") << false;
    QTest::newRow("space") << QStringLiteral("a b") << false;
    QTest::newRow("umlaut") << QStringLiteral("\u00e4") << false;
    // Catches a check by pattern whose end anchor also matches just before a final line feed.
    QTest::newRow("line feed") << QStringLiteral("a\n") << false;
}

void tst_CrashHandover::keys()
{
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QCOMPARE(CrashHandover::isValidKey(key), valid);
    CrashHandover::Names names;
    QString error;
    // names() has to agree with isValidKey(), and the error text is filled exactly when the key is
    // refused.
    QCOMPARE(CrashHandover::names(key, 42, names, &error), valid);
    QCOMPARE(error.isEmpty(), valid);
}

void tst_CrashHandover::namesOfKeyAndProcess()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // Set before names() is called, because the runtime folder is worked out from it.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(QStringLiteral("Key_1"), 42, names));
    // The program takes a folder of its own below the runtime folder. Socket and semaphore carry
    // both the key and the process id, so two processes with the same key do not meet: Key_1 and
    // 42 give velmora-crash-Key_1-42.sock and /semaphore_Key_1_42.
    const QString folder = runtime.path() + QStringLiteral("/velmora");
    QCOMPARE(names.runtimeFolder, folder);
    QCOMPARE(names.socketPath, folder + QStringLiteral("/velmora-crash-Key_1-42.sock"));
    QCOMPARE(names.semaphoreName, QStringLiteral("/semaphore_Key_1_42"));
    QCOMPARE(names.dumpFolder, folder + QStringLiteral("/crash-dumps"));
    QCOMPARE(CrashHandover::dumpFolder(), names.dumpFolder);
    // Zero and negative ids stand for process groups in calls such as kill(), so no names are made
    // for them. As for the long key that follows, a socket path on Linux has room for 108 bytes,
    // and 120 letters are too many even before the folder is added.
    QVERIFY(!CrashHandover::names(QStringLiteral("Key_1"), 0, names));
    QVERIFY(!CrashHandover::names(QStringLiteral("Key_1"), -1, names));
    // Beyond what a socket address holds.
    QVERIFY(!CrashHandover::names(QString(120, QLatin1Char('k')), 42, names));
    qunsetenv("XDG_RUNTIME_DIR");
}

// An accepted name is the process's semaphore name, an underscore and exactly 32 lower-case hex
// digits. Each refused row misses this in one respect: no digits, 31 or 33 of them, capitals, or
// process 43 in place of 42. The row with a path puts a slash where the first digit was, so its
// length is still right and only the character gives it away.
void tst_CrashHandover::startupSemaphoreNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    const QString random = QStringLiteral("0123456789abcdef0123456789abcdef");
    QTest::newRow("the client's") << QStringLiteral("/semaphore_Key_1_42_") + random << true;
    QTest::newRow("without the random part") << QStringLiteral("/semaphore_Key_1_42") << false;
    QTest::newRow("random part too short") << QStringLiteral("/semaphore_Key_1_42_") + random.chopped(1) << false;
    QTest::newRow("random part too long") << QStringLiteral("/semaphore_Key_1_42_") + random + QLatin1Char('0') << false;
    QTest::newRow("random part in capitals") << QStringLiteral("/semaphore_Key_1_42_") + random.toUpper() << false;
    QTest::newRow("another process") << QStringLiteral("/semaphore_Key_1_43_") + random << false;
    QTest::newRow("a path") << QStringLiteral("/semaphore_Key_1_42_/") + random.mid(1) << false;
}

// The monitor posts only a semaphore the client made for it.
void tst_CrashHandover::startupSemaphoreNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A failing check returns from the function at once. The guard unsets the variable on that way
    // out too, so later cases are not sent to a folder that has been deleted.
    auto restore = qScopeGuard([] { qunsetenv("XDG_RUNTIME_DIR"); });
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(QStringLiteral("Key_1"), 42, names));
    QCOMPARE(CrashHandover::isStartupSemaphoreName(names, name), accepted);
}

// The client's names pass the monitor's check, each one new.
void tst_CrashHandover::madeStartupSemaphoreNamesAreAccepted()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    auto restore = qScopeGuard([] { qunsetenv("XDG_RUNTIME_DIR"); });
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(QStringLiteral("Key_1"), 42, names));
    // A set drops duplicates, so a size of 64 after 64 rounds means that no name came twice.
    QSet<QString> made;
    for (int i = 0; i < 64; ++i) {
        const QString name = CrashHandover::newStartupSemaphoreName(names);
        QVERIFY2(CrashHandover::isStartupSemaphoreName(names, name), qPrintable(name));
        made.insert(name);
    }
    QCOMPARE(made.size(), 64);
}

void tst_CrashHandover::onlyTheClientsStartupSemaphoreIsPosted_data()
{
    // After the name the client's semaphores begin with; "!" for another program's.
    QTest::addColumn<QString>("tail");
    // Says whether the semaphore exists before the call, while the next column gives the expected
    // answer.
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("posted");
    QTest::newRow("the client's: 32 random hex digits") << QStringLiteral("_0123456789abcdef0123456789abcdef") << true << true;
    // The name has the right form, but there is no such semaphore: the post has to fail and must
    // not create one.
    QTest::newRow("the client's, gone") << QStringLiteral("_0123456789abcdef0123456789abcdef") << false << false;
    QTest::newRow("the client's name alone") << QString() << true << false;
    QTest::newRow("31 hex digits") << QStringLiteral("_0123456789abcdef0123456789abcde") << true << false;
    QTest::newRow("upper-case hex digits") << QStringLiteral("_0123456789ABCDEF0123456789ABCDEF") << true << false;
    QTest::newRow("another program's semaphore") << QStringLiteral("!") << true << false;
}

// Posted and removed only when it is one the client made: another program's semaphore, which
// the monitor would wake or whose waiter it would leave waiting, is left as it is.
void tst_CrashHandover::onlyTheClientsStartupSemaphoreIsPosted()
{
    QFETCH(QString, tail);
    QFETCH(bool, made);
    QFETCH(bool, posted);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    auto restore = qScopeGuard([] { qunsetenv("XDG_RUNTIME_DIR"); });
    // This process's id: no other test's semaphore has these names.
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(QStringLiteral("Key_1"), ::getpid(), names));
    // The tail is joined to the client's own prefix, while "!" replaces the whole name by one that
    // does not begin with that prefix.
    const QString name = tail == QLatin1String("!") ? QStringLiteral("/velmora_test_other_%1").arg(::getpid())
                                                    : names.semaphoreName + tail;
    // A leftover from an earlier run with the same process id is unlinked first, because O_EXCL
    // refuses a name that exists.
    const QByteArray encoded = name.toLatin1();
    ::sem_unlink(encoded.constData());
    sem_t *semaphore = SEM_FAILED;
    if (made) {
        // Made with the value 0, so that a single post shows as 1.
        semaphore = ::sem_open(encoded.constData(), O_CREAT | O_EXCL, 0600, 0);
        QVERIFY2(semaphore != SEM_FAILED, std::strerror(errno));
    }
    // Named semaphores outlive the process that made them, so the name is removed on each way out,
    // after a failed check as well.
    auto remove = qScopeGuard([&] {
        if (semaphore != SEM_FAILED)
            ::sem_close(semaphore);
        ::sem_unlink(encoded.constData());
    });
    QCOMPARE(CrashHandover::postStartupSemaphore(names, name), posted);
    if (!made) {
        // Opened without O_CREAT, so this only looks: the failed post has not brought the
        // semaphore into being.
        QVERIFY(::sem_open(encoded.constData(), 0) == SEM_FAILED);
        return;
    }
    // The handle opened above keeps working after the name is gone, so the value can be read in
    // both outcomes: 1 after a post, 0 for a semaphore that was left alone.
    int value = -1;
    QCOMPARE(::sem_getvalue(semaphore, &value), 0);
    QCOMPARE(value, posted ? 1 : 0);
    // Removed only when posted: the client that waits holds it open.
    sem_t *again = ::sem_open(encoded.constData(), 0);
    QCOMPARE(again == SEM_FAILED, posted);
    if (again != SEM_FAILED)
        ::sem_close(again);
}

void tst_CrashHandover::tracerIsOnlyAMonitorThatAnswered_data()
{
    QTest::addColumn<qint64>("monitor");
    QTest::addColumn<bool>("answered");
    // The process id that may go on tracing, or 0 for none. Only a monitor that was started and
    // has answered gets its own id back.
    QTest::addColumn<qint64>("tracer");
    QTest::newRow("a monitor that answered") << qint64(4242) << true << qint64(4242);
    QTest::newRow("a monitor that never answered") << qint64(4242) << false << qint64(0);
    QTest::newRow("no monitor started") << qint64(0) << false << qint64(0);
}

// A process that took the monitor's place and never answered keeps no right to read the
// program's memory.
void tst_CrashHandover::tracerIsOnlyAMonitorThatAnswered()
{
    QFETCH(qint64, monitor);
    QFETCH(bool, answered);
    QFETCH(qint64, tracer);
    QCOMPARE(Platform::CrashClient::tracerOnceStarted(monitor, answered), tracer);
}

// Without a runtime folder, or with a relative one, the user's cache folder holds it, whatever
// the temporary folder is.
void tst_CrashHandover::runtimeFolderFallsBackToTheUsersOwn()
{
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    // Restoring turns an unset variable into an empty one, which the XDG convention treats alike.
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    auto restore = qScopeGuard([&savedCache] {
        qputenv("XDG_CACHE_HOME", savedCache);
        qunsetenv("XDG_RUNTIME_DIR");
    });
    const QString expected = cache.path() + QStringLiteral("/velmora-crash");
    // The empty value stands for an unset variable. XDG paths have to be absolute, so the relative
    // one counts as no runtime folder at all.
    for (const QByteArray &value : {QByteArray(), QByteArray("relative/run")}) {
        if (value.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value);
        CrashHandover::Names names;
        QVERIFY(CrashHandover::names(QStringLiteral("K"), 42, names));
        QCOMPARE(names.runtimeFolder, expected);
        struct stat info;
        // lstat does not follow a link, and a link's own mode on Linux is 0777, so a link in the
        // folder's place would fail the mode check below.
        QCOMPARE(::lstat(QFile::encodeName(expected).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }
}

// What another local user can do first: make the folder the program would take, in the shared
// temporary folder, or own a folder or parent the user was given. The program passes such a
// folder over for the next private place, never goes without one, and leaves the taken one as
// it is. "-" in the runtime column: XDG_RUNTIME_DIR unset.
void tst_CrashHandover::takenFolderIsPassedOver_data()
{
    // Paths in the table are relative to a temporary place with the folders run, cache and tmp in
    // it. The column "taken" lists folders that the other user owns, "openOwn" names a folder of
    // this user with mode 0777, "runMode" is the mode of the runtime parent, and "expected" is the
    // folder that must be chosen.
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("openOwn");
    QTest::addColumn<int>("runMode");
    QTest::addColumn<QString>("expected");
    const QString uid = QString::number(::geteuid());
    const QString temporary = QStringLiteral("tmp/velmora-") + uid;
    QTest::newRow("runtime folder of another user") << true << QStringList{QStringLiteral("run/velmora")} << QString()
                                                    << 0700 << QStringLiteral("cache/velmora-crash");
    QTest::newRow("own runtime folder open to all") << true << QStringList() << QStringLiteral("run/velmora")
                                                    << 0700 << QStringLiteral("cache/velmora-crash");
    QTest::newRow("runtime parent of another user") << true << QStringList{QStringLiteral("run")} << QString()
                                                    << 0700 << QStringLiteral("cache/velmora-crash");
    // The user's own parent, open to others: they could rename the folder and put theirs there.
    QTest::newRow("runtime parent open to its group") << true << QStringList() << QString() << 0770
                                                      << QStringLiteral("cache/velmora-crash");
    QTest::newRow("runtime parent open to all") << true << QStringList() << QString() << 0777
                                                << QStringLiteral("cache/velmora-crash");
    // With the sticky bit set, only the owner of an entry, the owner of the parent or root may
    // rename or delete it. That makes a parent writable by its group acceptable: 01770 passes
    // where 0770 does not.
    QTest::newRow("runtime parent open to its group, sticky") << true << QStringList() << QString() << 01770
                                                              << QStringLiteral("run/velmora");
    // Others can read this parent but not write to it, so they cannot put anything in the folder's
    // place.
    QTest::newRow("runtime parent readable by all") << true << QStringList() << QString() << 0755
                                                    << QStringLiteral("run/velmora");
    // The cache folder is tried before the temporary one, so a taken temporary name makes no
    // difference here.
    QTest::newRow("no runtime folder, temporary one taken first")
        << false << QStringList{temporary} << QString() << 0700 << QStringLiteral("cache/velmora-crash");
    // In the shared folder a name of mkdtemp's, never one another user could make first.
    const QString made = temporary + QStringLiteral("-XXXXXX");
    // The plain name and the endings -1 to -9 are all taken, ten names in total. A fallback that
    // merely counted up would run into them, while the random ending of mkdtemp does not depend on
    // them.
    QStringList predictable{temporary};
    for (int i = 1; i <= 9; ++i)
        predictable << temporary + QStringLiteral("-%1").arg(i);
    QTest::newRow("no runtime folder, cache folder of another user")
        << false << QStringList{QStringLiteral("cache/velmora-crash")} << QString() << 0700 << made;
    QTest::newRow("no runtime folder, cache and every predictable temporary one taken")
        << false << QStringList{QStringLiteral("cache/velmora-crash")} + predictable << QString() << 0700 << made;
}

void tst_CrashHandover::takenFolderIsPassedOver()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as another user");
    QFETCH(bool, runtime);
    QFETCH(QStringList, taken);
    QFETCH(QString, openOwn);
    QFETCH(int, runMode);
    QFETCH(QString, expected);
    QTemporaryDir place;
    QVERIFY(place.isValid());
    // QTemporaryDir makes its folder with mode 0700. The other user has to be able to pass through
    // it to reach tmp.
    QVERIFY(::chmod(QFile::encodeName(place.path()).constData(), 0755) == 0);
    for (const char *sub : {"run", "cache", "tmp"})
        QVERIFY(::mkdir(QFile::encodeName(place.filePath(QLatin1String(sub))).constData(), 0700) == 0);
    // The mode goes through chmod and not through mkdir, since mkdir's mode is cut by the umask
    // and the table needs the exact bits, sticky bit included.
    QVERIFY(::chmod(QFile::encodeName(place.filePath(QStringLiteral("run"))).constData(), mode_t(runMode)) == 0);
    // Shared, as /tmp is.
    QVERIFY(::chmod(QFile::encodeName(place.filePath(QStringLiteral("tmp"))).constData(), 01777) == 0);
    for (const QString &name : qAsConst(taken)) {
        const QByteArray path = QFile::encodeName(place.filePath(name));
        const bool shared = name.startsWith(QLatin1String("tmp/"));
        // Done in a child, because a root process that has given up its user id cannot take it
        // back. For folders outside tmp the child stays root and gives the folder away; EEXIST is
        // accepted there because run exists already. Exit code 0 means that the folder now belongs
        // to the other user.
        QCOMPARE(ForkedChild::exitCode([&path, shared] {
                     // In the shared folder the other user makes it itself; elsewhere it owns
                     // what the user was given.
                     if (!shared)
                         return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST ? ::chown(path.constData(), OtherUser, OtherUser) : 1;
                     // The group goes first: after setuid the process no longer has the right to
                     // change it.
                     if (::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)
                         return 2;
                     return ::mkdir(path.constData(), 0700);
                 }),
                 0);
    }
    if (!openOwn.isEmpty()) {
        const QByteArray path = QFile::encodeName(place.filePath(openOwn));
        QVERIFY(::mkdir(path.constData(), 0700) == 0);
        QVERIFY(::chmod(path.constData(), 0777) == 0);
    }

    // Kept in the order in which the guard below puts them back. The folder search depends on all
    // three variables, so each of them is redirected or unset before privateFolder() is called.
    const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_CACHE_HOME"), qgetenv("TMPDIR")};
    if (runtime)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(place.filePath(QStringLiteral("run"))));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(place.filePath(QStringLiteral("cache"))));
    qputenv("TMPDIR", QFile::encodeName(place.filePath(QStringLiteral("tmp"))));
    auto restore = qScopeGuard([&saved] {
        qputenv("XDG_RUNTIME_DIR", saved[0]);
        qputenv("XDG_CACHE_HOME", saved[1]);
        qputenv("TMPDIR", saved[2]);
    });

    const QString folder = CrashHandover::privateFolder();
    if (expected.endsWith(QLatin1String("-XXXXXX"))) {
        // mkdtemp replaces the six X, so these are chopped off and matched as six letters or
        // digits. The rest is escaped, as a path may hold characters with a meaning in a pattern,
        // and the anchors make the whole path count.
        const QString pattern = QRegularExpression::escape(place.filePath(expected.chopped(6))) + QStringLiteral("[A-Za-z0-9]{6}");
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(folder).hasMatch(), qPrintable(folder));
        // Found again, by every program of the user.
        QCOMPARE(CrashHandover::privateFolder(), folder);
    } else {
        QCOMPARE(folder, place.filePath(expected));
    }
    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    // Owner and mode together make the folder private: it belongs to the user of this process, and
    // nobody else has a right on it.
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 0777, 0700u);
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(QStringLiteral("K"), 42, names));
    // names() has to settle on the same folder that privateFolder() gave, or the program and its
    // monitor would look for each other in different places.
    QCOMPARE(names.runtimeFolder, folder);
    QCOMPARE(names.dumpFolder, folder + QStringLiteral("/crash-dumps"));
    // The folders that were passed over still belong to the other user and still have mode 0700,
    // so they were neither taken over nor changed.
    for (const QString &name : qAsConst(taken)) {
        QCOMPARE(::lstat(QFile::encodeName(place.filePath(name)).constData(), &info), 0);
        QCOMPARE(info.st_uid, uid_t(OtherUser));
        QCOMPARE(info.st_mode & 0777, 0700u);
    }
    // The user's own open folder must not have been written to either. Hidden entries are listed
    // as well, so that a dot file would show.
    if (!openOwn.isEmpty())
        QVERIFY(QDir(place.filePath(openOwn)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

void tst_CrashHandover::privateFolderIsMadePrivate()
{
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString folder = place.filePath(QStringLiteral("run"));
    QString error;
    // The folder does not exist yet, so the call has to make it, closed to everyone but its owner.
    QVERIFY2(CrashHandover::preparePrivateFolder(folder, &error), qPrintable(error));
    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    // A second use finds it as it was left.
    QVERIFY(CrashHandover::preparePrivateFolder(folder, &error));
}

void tst_CrashHandover::unsafeFolderIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    // The end of the expected message, which begins with the folder's path and a space.
    QTest::addColumn<QString>("reason");
    QTest::newRow("link") << QStringLiteral("link") << QStringLiteral("is a link");
    QTest::newRow("file") << QStringLiteral("file") << QStringLiteral("is not a folder");
    QTest::newRow("open to others") << QStringLiteral("open") << QStringLiteral("is open to other users");
    QTest::newRow("another user's") << QStringLiteral("foreign") << QStringLiteral("belongs to another user");
}

void tst_CrashHandover::unsafeFolderIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString folder = place.filePath(QStringLiteral("run"));
    const QByteArray native = QFile::encodeName(folder);
    // The link's target would be accepted by itself, being a folder of this user with mode 0700,
    // so the refusal can only come from the link.
    const QString target = place.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0700) == 0);
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(target, folder));
    } else if (kind == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        // Being readable by others is already too open for the folder itself, although the same
        // mode is accepted for its parent in takenFolderIsPassedOver.
        if (kind == QLatin1String("open"))
            QVERIFY(::chmod(native.constData(), 0755) == 0);
        // The mode stays at 0700, so only the owner differs from a folder that would be accepted.
        if (kind == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("only root can give a folder away");
            QVERIFY(::chown(native.constData(), 65534, 65534) == 0);
        }
    }
    QString error;
    QVERIFY(!CrashHandover::preparePrivateFolder(folder, &error));
    QCOMPARE(error, folder + QLatin1Char(' ') + reason);
}

void tst_CrashHandover::requests_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("crash") << crash() << true;
    // Only the mark and the kind are set, so a goodbye passes without the ids and the signal that
    // a crash must bring.
    Request goodbye;
    goodbye.magic = CrashHandover::RequestMagic;
    goodbye.kind = std::uint32_t(CrashHandover::RequestKind::Goodbye);
    QTest::newRow("goodbye") << goodbye << true;
    Request request = crash();
    request.signal = SIGABRT;
    QTest::newRow("abort") << request << true;
    request = crash();
    // Flips the lowest bit only, so the mark has to be compared as a whole.
    request.magic ^= 1;
    QTest::newRow("without the mark") << request << false;
    request = crash();
    request.kind = 3;
    QTest::newRow("unknown kind") << request << false;
    request = crash();
    // As in names(), a process id has to be positive; the row after it asks the same of the thread
    // id, with -1.
    request.processId = 0;
    QTest::newRow("no process") << request << false;
    request = crash();
    request.threadId = -1;
    QTest::newRow("no thread") << request << false;
    request = crash();
    request.signal = SIGTERM;
    QTest::newRow("a signal not handled") << request << false;
}

void tst_CrashHandover::requests()
{
    QFETCH(Request, request);
    QFETCH(bool, accepted);
    Request read;
    QString error;
    // The request goes in as raw bytes with a length, and the error text must be empty exactly
    // when it is accepted.
    QCOMPARE(CrashHandover::readRequest(&request, sizeof request, read, &error), accepted);
    QCOMPARE(error.isEmpty(), accepted);
    // Compared byte by byte, so fields that no row names are covered too.
    if (accepted)
        QVERIFY(std::memcmp(&read, &request, sizeof request) == 0);
}

void tst_CrashHandover::requestOfAnotherSizeIsRefused()
{
    // One byte more than a request, so that the same buffer can offer a message that is too long
    // and one that is too short. Its beginning is a sound request, which leaves the length as the
    // reason to refuse the longer one.
    char bytes[CrashHandover::RequestSize + 1] = {};
    const Request request = crash();
    std::memcpy(bytes, &request, sizeof request);
    Request read;
    QVERIFY(!CrashHandover::readRequest(bytes, sizeof bytes, read));
    QVERIFY(!CrashHandover::readRequest(bytes, sizeof request - 1, read));
}

void tst_CrashHandover::handoverFileRoundTrip()
{
    CrashHandover::HandoverFile file;
    file.dumpPath = QStringLiteral("/tmp/dumps/763c68ef-acff-49bd-8ead-f35517dac938.dmp");
    // The 250 ms are there to show that fractions of a second survive the round trip.
    file.crashTime = QDateTime(QDate(2026, 12, 18), QTime(11, 47, 1, 250));
    QByteArray bytes;
    QBuffer out(&bytes);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(CrashHandover::writeHandoverFile(out, file));
    // Stream version 17: the path's byte count and UTF-16, the Julian day, the milliseconds, the
    // local time spec, and no log lines.
    QCOMPARE(bytes.left(4), QByteArray("\0\0\0\x66", 4));
    // The path has 51 characters of two bytes each, 102 or hex 66, which is the count checked
    // above. With 4 bytes for that count, 8 for the day, 4 for the milliseconds, 1 for the time
    // spec and 4 for the number of lines, the total is 123.
    QCOMPARE(bytes.size(), 4 + 102 + 8 + 4 + 1 + 4);
    QCOMPARE(bytes.right(5), QByteArray(5, '\0'));
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    CrashHandover::HandoverFile read;
    QVERIFY(CrashHandover::readHandoverFile(in, read));
    QCOMPARE(read.dumpPath, file.dumpPath);
    QCOMPARE(read.crashTime, file.crashTime);
    QVERIFY(read.logLines.isEmpty());
}

namespace {

// A hand-over file as the monitor writes it, with the parts given.
QByteArray handoverBytes(qint8 spec, qint32 count, quint32 milliseconds = 1000, const QByteArray &tail = QByteArray())
{
    // Written field by field, so that a row can give a time spec or a line count that does not fit
    // the rest. The tail is added raw after the last field and stands for bytes that do not belong
    // there.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_6);
    // The type of each value decides how many bytes the stream writes, so the casts and parameter
    // types are part of the format: 8 for the day, 4 for the milliseconds, 1 for the spec and 4
    // for the count.
    stream << QStringLiteral("/tmp/x.dmp") << qint64(2461393) << milliseconds << spec << count;
    return bytes + tail;
}

} // namespace

void tst_CrashHandover::crashTimeIsReadAsLocalTime_data()
{
    // "written" holds the date and time as they stand in the file, and "local" what the reader
    // must make of them in the row's zone. A spec of 1 marks UTC and 0 local time. Berlin is two
    // hours ahead of UTC on 1 July and one hour ahead on 15 January, so 10:00 becomes 12:00 in one
    // row and 11:00 in the next.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint8>("spec");
    QTest::addColumn<QDateTime>("written");
    QTest::addColumn<QDateTime>("local");
    const QTime ten(10, 0, 0, 250);
    // The program's own handler writes UTC: read in the zone's rules of that date, whatever they
    // were when the program started.
    QTest::newRow("UTC, summer time") << QByteArray("Europe/Berlin") << qint8(1) << QDateTime(QDate(2026, 7, 1), ten)
                                      << QDateTime(QDate(2026, 7, 1), QTime(12, 0, 0, 250));
    QTest::newRow("UTC, winter time") << QByteArray("Europe/Berlin") << qint8(1) << QDateTime(QDate(2026, 1, 15), ten)
                                      << QDateTime(QDate(2026, 1, 15), QTime(11, 0, 0, 250));
    // Auckland is 13 hours ahead in December: 20:30 on the 24th becomes 9:30 on the 25th, so the
    // date has to move along with the time.
    QTest::newRow("UTC, the next day there") << QByteArray("Pacific/Auckland") << qint8(1)
                                             << QDateTime(QDate(2026, 12, 24), QTime(20, 30))
                                             << QDateTime(QDate(2026, 12, 25), QTime(9, 30));
    // New York goes over to summer time on 8 March 2026 and is then four hours behind: 2:00 on the
    // 9th becomes 22:00 on the 8th. With the winter offset of five hours it would come out as
    // 21:00.
    QTest::newRow("UTC, the day before there") << QByteArray("America/New_York") << qint8(1)
                                               << QDateTime(QDate(2026, 3, 9), QTime(2, 0))
                                               << QDateTime(QDate(2026, 3, 8), QTime(22, 0));
    // The monitor writes local time, which stays as it is.
    QTest::newRow("local") << QByteArray("Europe/Berlin") << qint8(0) << QDateTime(QDate(2026, 7, 1), ten)
                           << QDateTime(QDate(2026, 7, 1), ten);
}

void tst_CrashHandover::crashTimeIsReadAsLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint8, spec);
    QFETCH(QDateTime, written);
    QFETCH(QDateTime, local);
    const QByteArray previous = qgetenv("TZ");
    // An empty TZ means UTC to the C library, while an unset one means the system's zone. So the
    // guard has to know whether the variable was there at all, not just its value.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        ::tzset();
    });
    // The variable alone may not be enough: tzset() makes the C library read it again, and the
    // guard calls it as well after putting the old zone back.
    qputenv("TZ", zone);
    ::tzset();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_6);
    stream << QStringLiteral("/tmp/x.dmp") << qint64(written.date().toJulianDay())
           << quint32(written.time().msecsSinceStartOfDay()) << spec << qint32(0);
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    CrashHandover::HandoverFile read;
    QString error;
    QVERIFY2(CrashHandover::readHandoverFile(in, read, &error), qPrintable(error));
    QCOMPARE(read.crashTime.timeSpec(), Qt::LocalTime);
    // Date and time are compared as plain numbers. The expected value was built before the zone
    // was changed, so comparing the two as moments would mix two zones.
    QCOMPARE(read.crashTime.date(), local.date());
    QCOMPARE(read.crashTime.time(), local.time());
}

void tst_CrashHandover::damagedHandoverFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("sound") << handoverBytes(0, 0);
    // The last byte of the line count is missing.
    QTest::newRow("cut short") << handoverBytes(0, 0).chopped(1);
    // All the fields are sound, but one byte is left over after them.
    QTest::newRow("more than a crash") << handoverBytes(0, 0, 1000, "x");
    QTest::newRow("time spec unknown") << handoverBytes(7, 0);
    // To Qt a spec of 2 is a fixed offset from UTC, which would need the offset itself as well,
    // and the fields written here hold none.
    QTest::newRow("time spec of an offset") << handoverBytes(2, 0);
    // A day has 86400000 ms, so valid times run from 0 to 86399999 and this is the first value
    // past the end.
    QTest::newRow("past midnight") << handoverBytes(0, 0, 86400000);
    QTest::newRow("negative line count") << handoverBytes(0, -1);
    // The largest signed 32-bit count with no bytes behind it. Each line needs some bytes, so a
    // count can be held against what is left before room is made for the lines.
    QTest::newRow("more lines than bytes") << handoverBytes(0, 0x7fffffff);
}

void tst_CrashHandover::damagedHandoverFileIsRefused()
{
    QFETCH(QByteArray, bytes);
    // The row's name decides what is expected. It is wrapped in a QByteArray because two character
    // pointers would be compared by address.
    const bool sound = QByteArray(QTest::currentDataTag()) == "sound";
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    CrashHandover::HandoverFile read;
    QString error;
    QCOMPARE(CrashHandover::readHandoverFile(in, read, &error), sound);
    QCOMPARE(error.isEmpty(), sound);
}

// Running, ended but not yet reaped (a zombie), and no process at all.
void tst_CrashHandover::liveness()
{
    QVERIFY(CrashHandover::isProcessAlive(QCoreApplication::applicationPid()));
    const pid_t child = ::fork();
    // _exit leaves out the exit handlers and the buffered output that the child has copied from
    // the test program.
    if (child == 0)
        ::_exit(0);
    QVERIFY(child > 0);
    // Waits without reaping the child. Once ended it remains as a zombie, and must already count
    // as not alive.
    QVERIFY(QTest::qWaitFor([child] { return !CrashHandover::isProcessAlive(child); }, 60000));
    // Signal 0 only asks whether the process exists, and a zombie still does. That shows the
    // answer above was given for a zombie and not for an id that had already gone.
    QVERIFY(::kill(child, 0) == 0);
    int status = 0;
    // Reaps the child, so that the check after it meets an id with no process behind it.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(!CrashHandover::isProcessAlive(child));
    QVERIFY(!CrashHandover::isProcessAlive(0));
    QVERIFY(!CrashHandover::isProcessAlive(-1));
}

// A monitor beside what argv[0] claims is not the program's: only the running file's folder
// (or the build tree's monitor) counts.
void tst_CrashHandover::monitorIsFoundBesideTheRunningFile()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QFile planted(elsewhere.filePath(QStringLiteral("velmora_monitor")));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    // A script with the monitor's name, made executable below, so that only its place can rule it
    // out.
    planted.write("#!/bin/sh\n");
    planted.close();
    QVERIFY(planted.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString claimed = elsewhere.filePath(QStringLiteral("velmora_tessaron"));
    // In a child: locating also makes the process's shared record.
    const int code = ForkedChild::exitCode([&claimed, &elsewhere] {
        Platform::CrashClientSettings settings;
        Platform::locateCrashMonitor(claimed, settings);
        SharedClientRecord::closeSharedClientInfo();
        // Each exit code names one check: 1 for a wrong file name, 2 when the folder beside the
        // claimed path was chosen, and 3 when the folder is neither that of the running program
        // nor one that holds a monitor.
        if (settings.monitorExecutable != QLatin1String("velmora_monitor"))
            return 1;
        if (settings.monitorFolder == elsewhere.path())
            return 2;
        return settings.monitorFolder == QCoreApplication::applicationDirPath()
                || QFileInfo::exists(settings.monitorFolder + QStringLiteral("/velmora_monitor"))
            ? 0
            : 3;
    });
    QCOMPARE(code, 0);
}

// Sets up a QCoreApplication, which applicationDirPath() relies on, and needs no display.
QTEST_GUILESS_MAIN(tst_CrashHandover)
#include "tst_crashhandover.moc"
