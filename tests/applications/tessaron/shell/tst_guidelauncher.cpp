#include "shell/guidelauncher.h"

#include "launcheronpath.h"
#include "privilegetesthelpers.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The guide launcher with an xdg-open of each row's making alone on the path.
class tst_GuideLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launcherOutcome_data();
    void launcherOutcome();
    void noProcessToStartIsAFailure();
    void launcherStillRunningIsTheBrowserAndLivesOn();
};

void tst_GuideLauncher::launcherOutcome_data()
{
    QTest::addColumn<QByteArray>("launcher");
    QTest::addColumn<bool>("opened");
    QTest::newRow("opens it") << QByteArray("#!/bin/sh\nexit 0\n") << true;
    QTest::newRow("finds no browser") << QByteArray("#!/bin/sh\nexit 3\n") << false;
    // Found on the path, yet the system cannot run it.
    QTest::newRow("cannot start: its interpreter is missing") << QByteArray("#!/nonexistent/interpreter\n") << false;
    QTest::newRow("cannot start: an unknown binary")
        << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x3e\x00", 20) << false;
}

void tst_GuideLauncher::launcherOutcome()
{
    QFETCH(QByteArray, launcher);
    QFETCH(bool, opened);
    const LauncherOnPath bin(launcher);
    QVERIFY(bin.isValid());

    QPointer<GuideLauncher> guide = GuideLauncher::open(bin.filePath(QStringLiteral("guide.html")));
    QSignalSpy failed(guide.data(), &GuideLauncher::failed);
    // Well before the watch would count a running launcher as the browser.
    QTRY_VERIFY_WITH_TIMEOUT(guide.isNull(), GuideLauncher::WatchMilliseconds - 1000);
    QCOMPARE(failed.count(), opened ? 0 : 1);
}

// The shell that runs the launcher cannot start at all (the user may start no more processes):
// nothing opened the guide, and it is said at once, not after the watch.
void tst_GuideLauncher::noProcessToStartIsAFailure()
{
    // Root is not held to the process limit.
    STRELL_REQUIRE_UNPRIVILEGED();
    const LauncherOnPath bin("#!/bin/sh\nexit 0\n");
    QVERIFY(bin.isValid());

    QPointer<GuideLauncher> guide = GuideLauncher::open(bin.filePath(QStringLiteral("guide.html")));
    QSignalSpy failed(guide.data(), &GuideLauncher::failed);
    rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_NPROC, &saved), 0);
    // This process alone already counts as one.
    const rlimit none{1, saved.rlim_max};
    QCOMPARE(::setrlimit(RLIMIT_NPROC, &none), 0);
    const auto restoreLimit = qScopeGuard([saved] { ::setrlimit(RLIMIT_NPROC, &saved); });
    const pid_t probe = ::fork();
    if (probe == 0)
        ::_exit(0);
    if (probe > 0)
        ::waitpid(probe, nullptr, 0);
    QVERIFY2(probe < 0 && errno == EAGAIN, "the process limit does not hold for this user");
    QTRY_VERIFY_WITH_TIMEOUT(guide.isNull(), GuideLauncher::WatchMilliseconds - 1000);
    QCOMPARE(failed.count(), 1);
}

// A launcher that runs past the watch is taken for the browser: counted as opened, and left
// running when the watch ends.
void tst_GuideLauncher::launcherStillRunningIsTheBrowserAndLivesOn()
{
    // Its output elsewhere: a browser left running would hold the test's own.
    const LauncherOnPath bin("#!/bin/sh\necho $$ > \"${0%/*}/browser.pid\"\nexec /bin/sleep 60 >/dev/null 2>&1\n");
    QVERIFY(bin.isValid());
    const QString pidFile = bin.filePath(QStringLiteral("browser.pid"));

    QPointer<GuideLauncher> guide = GuideLauncher::open(bin.filePath(QStringLiteral("guide.html")));
    QSignalSpy failed(guide.data(), &GuideLauncher::failed);
    QTRY_VERIFY_WITH_TIMEOUT(guide.isNull(), GuideLauncher::WatchMilliseconds * 4);
    QCOMPARE(failed.count(), 0);
    QFile written(pidFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const pid_t browser = pid_t(written.readAll().trimmed().toLongLong());
    QVERIFY(browser > 0);
    const auto end = qScopeGuard([browser] { ::kill(browser, SIGKILL); });
    QCOMPARE(::kill(browser, 0), 0);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(browser));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    const QByteArray line = stat.readAll();
    QVERIFY2(line.mid(line.lastIndexOf(')') + 2, 1) != "Z", line.constData());
}

QTEST_GUILESS_MAIN(tst_GuideLauncher)
#include "tst_guidelauncher.moc"
