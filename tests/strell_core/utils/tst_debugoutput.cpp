/*
 * Checks the text that the debug print functions hand to the platform's debugger output. A sink
 * collects it in one string, which is emptied before each test, and the sink is removed
 * afterwards. The fatal error case runs in a child process because the call aborts.
 */
#include "platform/debuggeroutput.h"
#include "utils/debugoutput.h"

#include "abortingchild.h"

#include <QtTest>

#include <string>

namespace {
std::string g_captured;
void capture(const char *text) { g_captured += text; }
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
        // 600 characters exceed the limit, so 511 must arrive, in one piece or in several, since
        // the sink appends.
        const std::string text(600, 'x');
        debugPrint("%s", text.c_str());
        QCOMPARE(g_captured.size(), size_t(511));
    }

    void fatalErrorPrintsLineAndAborts()
    {
        const AbortingChild::Outcome outcome = AbortingChild::run([] { fatalError("x", 7, "a.hpp"); });
        QVERIFY(outcome.started);
        QVERIFY(outcome.aborted());
        QCOMPARE(outcome.output, QByteArray("Error x at line 7 in file a.hpp\n"));
    }
};

QTEST_GUILESS_MAIN(tst_DebugOutput)
#include "tst_debugoutput.moc"
