#include "platform/debuggeroutput.h"
#include "utils/debugoutput.h"

#include <QtTest>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string g_captured;
void capture(const char *text) { g_captured += text; }

int g_pipeWrite = -1;
void toPipe(const char *text)
{
    const ssize_t ignored = ::write(g_pipeWrite, text, strlen(text));
    Q_UNUSED(ignored);
}
}

class tst_DebugOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { g_captured.clear(); Platform::setDebuggerOutputSink(capture); }
    void cleanup() { Platform::setDebuggerOutputSink(nullptr); }

    void formatsWithoutAddingLineFeed()
    {
        debugPrint("WARNING - took %lldus\n", 5001LL);
        QCOMPARE(QByteArray(g_captured.c_str()), QByteArray("WARNING - took 5001us\n"));
    }

    void longTextIsCutAt511()
    {
        const std::string text(600, 'x');
        debugPrint("%s", text.c_str());
        QCOMPARE(g_captured.size(), size_t(511));
    }

    void fatalErrorPrintsLineAndAborts()
    {
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::close(fds[0]);
            g_pipeWrite = fds[1];
            Platform::setDebuggerOutputSink(toPipe);
            fatalError("x", 7, "a.hpp");
        }
        ::close(fds[1]);
        QByteArray out;
        char buf[256];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        ::close(fds[0]);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGABRT);
        QCOMPARE(out, QByteArray("Error x at line 7 in file a.hpp\n"));
    }
};

QTEST_GUILESS_MAIN(tst_DebugOutput)
#include "tst_debugoutput.moc"
