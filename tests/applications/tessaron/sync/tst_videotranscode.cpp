#include "sync/videotranscode.h"

#include "privilegetesthelpers.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class tst_VideoTranscode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noProcessToStartSignalsNobody();
};

// The user may start no more processes: the run fails as one that did not start, at once, and no
// other process of the user is signalled on the way.
void tst_VideoTranscode::noProcessToStartSignalsNobody()
{
    // Root is not held to the process limit.
    STRELL_REQUIRE_UNPRIVILEGED();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const pid_t bystander = ::fork();
    QVERIFY(bystander >= 0);
    if (bystander == 0) {
        ::pause();
        ::_exit(0);
    }
    const auto endBystander = qScopeGuard([bystander] {
        ::kill(bystander, SIGKILL);
        ::waitpid(bystander, nullptr, 0);
    });

    std::atomic_int interrupt{0};
    // A run that took the refused fork for a running ffmpeg waits for it until interrupted.
    std::thread interrupter([&interrupt] {
        for (int i = 0; i < 50 && interrupt.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        interrupt.store(1);
    });
    const auto joinInterrupter = qScopeGuard([&interrupter, &interrupt] {
        interrupt.store(2);
        interrupter.join();
    });
    rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_NPROC, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 1;
    QCOMPARE(::setrlimit(RLIMIT_NPROC, &none), 0);
    VideoTranscode::Result result;
    {
        const auto restoreLimit = qScopeGuard([saved] { ::setrlimit(RLIMIT_NPROC, &saved); });
        result = VideoTranscode::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")},
                                     folder.filePath(QStringLiteral("out.mpg")), interrupt, 50);
    }
    int status = 0;
    QVERIFY2(::waitpid(bystander, &status, WNOHANG) == 0, "another process of the user was killed");
    QVERIFY(!result.ok);
    QVERIFY2(!result.interrupted, "the run waited for a process that never started");
    QCOMPARE(result.summary, QStringLiteral("ffmpeg did not start"));
}

QTEST_GUILESS_MAIN(tst_VideoTranscode)
#include "tst_videotranscode.moc"
