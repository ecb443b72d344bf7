/*
 * Checks how log messages are formatted and passed to registered listeners. The listeners here
 * store what they receive in one global list, which is emptied before each test, when the
 * recording listener is registered with the list's address as its context. The tests cover the
 * added line feed, the cut at 511 characters, the shift of levels by the print function, and
 * listeners being replaced or removed. The last ones log from within a listener and from eight
 * threads at once.
 */
#include "utils/debugoutput.h"
#include "utils/logdispatch.h"

#include <QtTest>

#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Entry
{
    int level;
    int64_t time;
    // A copy of the text, so that an entry does not depend on the listener's pointer after the
    // call returns.
    std::string text;
    void *context;
};

std::vector<Entry> g_entries;

void record(int level, int64_t time, const char *text, void *context)
{
    g_entries.push_back({level, time, text, context});
}

void recordSecond(int level, int64_t time, const char *text, void *context)
{
    // The offset of 1000 tells this listener's entries from those of the first one.
    g_entries.push_back({level + 1000, time, text, context});
}

void logsFromInside(int, int64_t, const char *, void *)
{
    // Logs while a dispatch is still running, which would hang if the dispatcher held a plain lock
    // during the call.
    logMessage(1, "nested");
}

// Atomic because several threads may count at the same time. Relaxed order is enough, since the
// total is read only after the threads are joined.
std::atomic<int> g_counted{0};
void count(int, int64_t, const char *, void *)
{
    g_counted.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

class tst_LogDispatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        g_entries.clear();
        addLogListener(record, &g_entries);
    }

    void cleanup()
    {
        // Removes each listener whether or not the test added it, because a failed check returns
        // from the test early and would leave its listener behind for the next one.
        removeLogListener(record);
        removeLogListener(recordSecond);
        removeLogListener(logsFromInside);
        removeLogListener(count);
    }

    void lineFeed_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("endsWithLineFeed");
        QTest::addColumn<bool>("lineFeedAdded");
        QTest::addColumn<int>("expectedLength");

        QTest::newRow("ordinary level gets a line feed") << 114 << 10 << false << true << 11;
        QTest::newRow("existing line feed kept single") << 114 << 10 << true << false << 10;
        // 510 characters and the line feed make exactly 511, the longest text delivered. One
        // character more leaves no room for it.
        QTest::newRow("510 characters still get one") << 5 << 510 << false << true << 511;
        QTest::newRow("511 characters are cut and get none") << 5 << 511 << false << false << 511;
        QTest::newRow("longer text cut to 511") << 5 << 600 << false << false << 511;
        // Levels 104 to 111 pass the text on unchanged; the rows for 103 and 112 check both edges
        // of that range.
        QTest::newRow("raw level 104 gets none") << 104 << 10 << false << false << 10;
        QTest::newRow("raw level 111 gets none") << 111 << 10 << false << false << 10;
        QTest::newRow("level 112 gets one") << 112 << 10 << false << true << 11;
        QTest::newRow("level 103 gets one") << 103 << 10 << false << true << 11;
        QTest::newRow("empty text gets none") << 5 << 0 << false << false << 0;
    }

    void lineFeed()
    {
        QFETCH(int, level);
        QFETCH(int, length);
        QFETCH(bool, endsWithLineFeed);
        QFETCH(bool, lineFeedAdded);
        QFETCH(int, expectedLength);

        std::string text(size_t(length), 'x');
        if (endsWithLineFeed && length > 0)
            text.back() = '\n';
        logMessage(level, "%s", text.c_str());
        QCOMPARE(g_entries.size(), size_t(1));
        const Entry &e = g_entries.front();
        QCOMPARE(e.level, level);
        QCOMPARE(int(e.text.size()), expectedLength);
        if (lineFeedAdded)
            QCOMPARE(e.text.back(), '\n');
        QCOMPARE(e.context, static_cast<void *>(&g_entries));
    }

    void formatsArgumentsAndStampsTime()
    {
        // Whole seconds taken on both sides, so the check holds even if the second changes in
        // between.
        const int64_t before = int64_t(std::time(nullptr));
        logMessage(114, "Error autosaving database\n");
        logMessage(3, "%d items in %s", 42, "bay");
        const int64_t after = int64_t(std::time(nullptr));
        QCOMPARE(g_entries.size(), size_t(2));
        QCOMPARE(g_entries[0].text, std::string("Error autosaving database\n"));
        QCOMPARE(g_entries[1].text, std::string("42 items in bay\n"));
        QVERIFY(g_entries[0].time >= before && g_entries[0].time <= after);
    }

    void logPrintDispatchesAtRawLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("dispatched");
        // The level is raised by 104, so 0 to 7 land in the range without an added line feed,
        // while 10 becomes 114 and gets one.
        QTest::newRow("0 becomes 104") << 0 << 104;
        QTest::newRow("7 becomes 111") << 7 << 111;
        QTest::newRow("10 becomes 114") << 10 << 114;
    }

    void logPrintDispatchesAtRawLevel()
    {
        QFETCH(int, level);
        QFETCH(int, dispatched);
        logPrint(level, "geometry %d,%d", 3, 4);
        QCOMPARE(g_entries.size(), size_t(1));
        QCOMPARE(g_entries[0].level, dispatched);
        const std::string expected = dispatched <= 111 ? "geometry 3,4" : "geometry 3,4\n";
        QCOMPARE(g_entries[0].text, expected);
    }

    void everyListenerOnceAndRemoved()
    {
        addLogListener(recordSecond, nullptr);
        addLogListener(record, nullptr); // registering again replaces the context
        logMessage(1, "one");
        QCOMPARE(g_entries.size(), size_t(2));
        QCOMPARE(g_entries[0].context, static_cast<void *>(nullptr));
        QCOMPARE(g_entries[1].context, static_cast<void *>(nullptr));
        // The sum accepts either calling order: levels 1 and 1001 add up to 1002, which two calls
        // to the same listener would not give.
        QCOMPARE(g_entries[0].level + g_entries[1].level, 1 + 1001);
        removeLogListener(recordSecond);
        removeLogListener(record);
        logMessage(1, "two");
        QCOMPARE(g_entries.size(), size_t(2));
    }

    void listenerThatLogsDoesNotDeadlock()
    {
        addLogListener(logsFromInside, nullptr);
        logMessage(1, "outer");
        // Only the outer message is recorded; the nested one does not reach the recording
        // listener.
        QCOMPARE(g_entries.size(), size_t(1));
        QCOMPARE(g_entries[0].text, std::string("outer\n"));
    }

    void dispatchFromManyThreads()
    {
        // The recording listener appends to a vector without a lock, so it is taken out before the
        // threads start.
        removeLogListener(record);
        g_counted = 0;
        addLogListener(count, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            // The thread number is captured by value because the loop variable changes while the
            // threads run.
            threads.emplace_back([t] {
                for (int i = 0; i < 500; ++i)
                    logMessage(t, "thread %d message %d", t, i);
            });
        }
        for (auto &thread : threads)
            thread.join();
        QCOMPARE(g_counted.load(), 8 * 500);
    }
};

QTEST_APPLESS_MAIN(tst_LogDispatch)
#include "tst_logdispatch.moc"
