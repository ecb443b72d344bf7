#pragma once

// Waits that end as soon as the other side shows it has failed. A test that waits for a report a
// broken peer will never send would otherwise sit out its whole bound (and the ctest time-out
// after a few such waits) and then say only that a count was not reached; these fail at once and
// print what came back instead.

#include <QString>
#include <QTest>

#include <functional>

namespace FailFast {

// Processes events until done() holds and returns an empty text then. Returns what failure()
// gives as soon as it gives a text, or a time-out text after timeoutMs.
inline QString waitFor(const std::function<bool()> &done, const std::function<QString()> &failure, int timeoutMs)
{
    QString reason;
    const bool ended = QTest::qWaitFor(
        [&] {
            if (done())
                return true;
            reason = failure ? failure() : QString();
            return !reason.isEmpty();
        },
        timeoutMs);
    return ended ? reason : QStringLiteral("nothing came within %1 ms").arg(timeoutMs);
}

} // namespace FailFast

// QTRY_VERIFY_WITH_TIMEOUT that gives up at once when failure (a callable returning a text)
// reports one, and prints it.
#define FAILFAST_VERIFY(expr, failure, timeoutMs)                                                           \
    do {                                                                                                   \
        const QString failFastReason_ = FailFast::waitFor([&] { return bool(expr); }, failure, timeoutMs); \
        if (!failFastReason_.isEmpty())                                                                    \
            QFAIL(qPrintable(QStringLiteral(#expr " was not reached: ") + failFastReason_));              \
    } while (false)
