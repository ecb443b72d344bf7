/*
 * Checks the clock functions against each other and against Qt's wall clock. Since exact times
 * cannot be predicted, a reading is compared with others taken before or after it. The last test
 * lets eight threads ask for the time since start at the same moment.
 */
#include "utils/timing.h"

#include <QDateTime>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class tst_Timing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clocksNeverGoBack()
    {
        uint64_t lastTick = tickCount64();
        uint64_t lastMicro = microseconds();
        uint64_t lastSinceStart = millisecondsSinceStart();
        for (int i = 0; i < 10000; ++i) {
            const uint64_t tick = tickCount64();
            const uint64_t micro = microseconds();
            const uint64_t sinceStart = millisecondsSinceStart();
            // Equal readings are allowed, as many passes of the loop fit into one millisecond.
            QVERIFY(tick >= lastTick);
            QVERIFY(micro >= lastMicro);
            QVERIFY(sinceStart >= lastSinceStart);
            lastTick = tick;
            lastMicro = micro;
            lastSinceStart = sinceStart;
        }
    }

    void microsecondsAndTicksShareOneClock()
    {
        // Both read the monotonic clock, so a microsecond reading lies between two tick readings.
        const uint64_t before = tickCount64();
        const uint64_t micro = microseconds();
        const uint64_t after = tickCount64();
        QVERIFY(micro != 0);
        // Whole-number division brings microseconds to the unit of the ticks: 5999 becomes 5,
        // which fits between ticks 5 and 6.
        QVERIFY(micro / 1000 >= before);
        QVERIFY(micro / 1000 <= after);
    }

    void sinceStartIsBoundedByTicks()
    {
        const uint64_t since = millisecondsSinceStart();
        QVERIFY(since <= tickCount64());
    }

    void currentTimeMatchesWallClock()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const int64_t now = currentTimeMs();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(now >= before);
        QVERIFY(now <= after);
    }

    void firstCallFromManyThreads()
    {
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<uint64_t> values(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < values.size(); ++i) {
            threads.emplace_back([&, i] {
                ready.fetch_add(1);
                // The threads spin here until all eight have reported ready, so that their calls
                // overlap as closely as possible.
                while (!go.load()) {
                }
                // Each thread writes only its own element and the vector keeps its size, so no
                // lock is needed.
                values[i] = millisecondsSinceStart();
            });
        }
        while (ready.load() < int(values.size())) {
        }
        go.store(true);
        for (auto &t : threads)
            t.join();
        // Read after the joins, so no thread's value may be larger.
        const uint64_t later = millisecondsSinceStart();
        for (uint64_t v : values)
            QVERIFY(v <= later);
    }
};

QTEST_APPLESS_MAIN(tst_Timing)
#include "tst_timing.moc"
