// The way a process that took over SIGTERM still ends: a child program of this test arms the
// handler, is sent the signal, and then does what its row says. Only exit codes are checked.

#include "platform/terminationsignal.h"

#include "testbudget.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const char ChildFlag[] = "--terminated-child";

// What the child does once the first SIGTERM is handed to it.
enum class Answer { Quit, Hang };

// Arms the handler with the bound given, says so, and answers the first SIGTERM as told: leaves
// its loop (exit code 0), or never comes back to it.
int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Answer answer = qstrcmp(argv[2], "quit") == 0 ? Answer::Quit : Answer::Hang;
    Platform::TerminationSignal termination(std::atoi(argv[3]));
    if (!termination.isArmed())
        return 3;
    QObject::connect(&termination, &Platform::TerminationSignal::received, &app, [&app, answer] {
        std::fputs("received\n", stdout);
        std::fflush(stdout);
        if (answer == Answer::Quit) {
            app.quit();
            return;
        }
        // A teardown stuck for good: only the watchdog or another signal ends the process.
        for (;;)
            ::pause();
    });
    std::fputs("armed\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

} // namespace

class tst_TerminationSignal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsWithinTheBound_data();
    void endsWithinTheBound();
};

void tst_TerminationSignal::endsWithinTheBound_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("boundMs");
    QTest::addColumn<int>("sigterms");
    QTest::addColumn<int>("exitCode");
    // Far longer than the test may run: only the second signal can end it in time.
    const int never = 24 * 3600 * 1000;
    QTest::newRow("the loop ends") << QStringLiteral("quit") << never << 1 << 0;
    QTest::newRow("the loop never returns, the bound runs out") << QStringLiteral("hang") << 200 << 1 << 128 + SIGTERM;
    QTest::newRow("the loop never returns, a second SIGTERM") << QStringLiteral("hang") << never << 2 << 128 + SIGTERM;
}

void tst_TerminationSignal::endsWithinTheBound()
{
    QFETCH(QString, answer);
    QFETCH(int, boundMs);
    QFETCH(int, sigterms);
    QFETCH(int, exitCode);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ChildFlag), answer, QString::number(boundMs)});
    QVERIFY(child.waitForStarted(TestBudget::leftMs(30000)));
    const auto waitForLine = [&child](const QByteArray &line) {
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(TestBudget::leftMs(30000)))
                return false;
        }
        return child.readLine() == line + '\n';
    };
    QVERIFY(waitForLine("armed"));
    QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
    if (sigterms == 2) {
        QVERIFY(waitForLine("received"));
        QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
    }
    QVERIFY2(child.waitForFinished(TestBudget::leftMs(60000)), "the child did not end");
    // Ended by the program, not by the signal's default.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], ChildFlag) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_TerminationSignal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_terminationsignal.moc"
