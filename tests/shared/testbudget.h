#pragma once

// One bound for all the waits of a test program: the limit ctest runs it under
// (STRELL_TEST_LIMIT_SECONDS, set by strell_add_test), less a margin, counted from the first use.
// A wait that runs out of it says what it waited for and fails, before ctest would end the
// program without a word.

#include <QDeadlineTimer>
#include <QtGlobal>

namespace TestBudget {

constexpr qint64 MarginMs = 10000;

inline QDeadlineTimer &deadline()
{
    static QDeadlineTimer timer = [] {
        bool ok = false;
        const qint64 limit = qEnvironmentVariableIntValue("STRELL_TEST_LIMIT_SECONDS", &ok);
        // Run by hand: the default limit.
        const qint64 seconds = ok && limit > 0 ? limit : 90;
        return QDeadlineTimer(qMax<qint64>(seconds * 1000 - MarginMs, 1000));
    }();
    return timer;
}

// The time left, at most boundMs.
inline int leftMs(int boundMs)
{
    return int(qBound<qint64>(0, deadline().remainingTime(), boundMs));
}

} // namespace TestBudget
