/*
 * Exercises the registry that keeps databases under small integer ids, the auto-save timers of a
 * database and the recursive lock class. Tests make databases through createDatabase() or a
 * ScopedDatabase and then reach them by id; id 0 stands for the current default and -1 for no
 * default at all. The registry is shared by the whole process, so cleanup() empties it after a
 * test and init() refuses to start the next one while a default is still set. Timer tests send
 * timer events by hand instead of waiting, and gather log and Qt messages in two globals that they
 * clear first.
 */
#include "archivetesthelpers.h"

#include "platform/debuggeroutput.h"
#include "utils/logdispatch.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace Archive;
using namespace ArchiveTest;

namespace {

// Lines caught by collectLog(), as "level text". The list outlives a test, so a test clears it
// before it adds the listener.
QStringList g_log;
void collectLog(int level, int64_t, const char *text, void *)
{
    g_log << QStringLiteral("%1 %2").arg(level).arg(QString::fromLatin1(text));
}

// Qt calls its message handler through a plain function pointer without a context argument, so the
// caught text has to go to a global.
QStringList g_qtMessages;
void collectQtMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_qtMessages << message;
}

} // namespace

class tst_Database : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each test function and data row. A failure here points at the test
    // before it, which left a default database behind.
    void init() { QCOMPARE(defaultDatabase(), -1); }

    void cleanup()
    {
        // Each test leaves the registry empty.
        for (int id = 1; id < 20; ++id) {
            if (databaseExists(id))
                deleteDatabase(id);
        }
    }

    void idsAreLowestFreeFromOne()
    {
        QCOMPARE(createDatabase(info(), layout()), 1);
        QCOMPARE(createDatabase(info(), layout()), 2);
        QCOMPARE(createDatabase(info(), layout()), 3);
        // The return value is the default database after the deletion: 1 was created first and is
        // still there, so deleting 2 gives 1.
        QCOMPARE(deleteDatabase(2), 1);
        QVERIFY(!databaseExists(2));
        // The gap at 2 is filled before the next new number, 4, is used.
        QCOMPARE(createDatabase(info(), layout()), 2);
        // An id asked for by number does not move the automatic numbering: with 1, 2, 3 and 7
        // taken, the next one is 4 and not 8.
        QCOMPARE(createDatabase(info(), layout(), 7), 7);
        QCOMPARE(createDatabase(info(), layout()), 4);
    }

    void takenIdIsRefused()
    {
        QCOMPARE(createDatabase(info(), layout(), 5), 5);
        try {
            createDatabase(info(), layout(), 5);
            QFAIL("no error");
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), 2);
            QCOMPARE(e.databaseId(), 5);
        }
        // The refused call must leave the registry as it was: the first database keeps both its id
        // and its place as default.
        QVERIFY(databaseExists(5));
        QCOMPARE(defaultDatabase(), 5);
        QCOMPARE(createDatabase(info(), layout()), 1);
    }

    void defaultDatabaseFollowsCreationAndDeletion()
    {
        // With no default set, id 0 resolves to nothing and gives the same code as an unknown id.
        QCOMPARE(errorCode([] { database(0); }), 3);
        const int first = createDatabase(info(), layout());
        const int second = createDatabase(info(), layout());
        QCOMPARE(defaultDatabase(), first);
        QCOMPARE(database(0), database(first));
        // 0 is an alias for lookups, not an id of its own, so this is false even while a default
        // exists.
        QVERIFY(!databaseExists(0));

        // Deleting through the alias removes the default. The second database is not promoted in
        // its place, hence -1 and the failing lookup below.
        QCOMPARE(deleteDatabase(0), -1);
        QVERIFY(!databaseExists(first));
        QCOMPARE(defaultDatabase(), -1);
        QCOMPARE(errorCode([] { database(0); }), 3);
        QVERIFY(databaseExists(second));

        // A new database becomes the default just because none is set; the second one, which
        // already existed, is passed over.
        const int third = createDatabase(info(), layout());
        QCOMPARE(defaultDatabase(), third);
        QCOMPARE(deleteDatabase(second), third);
    }

    void setDefaultDatabase()
    {
        const int a = createDatabase(info(), layout());
        const int b = createDatabase(info(), layout());
        // The qualified name is needed: this test slot has the same name and would hide the free
        // function.
        Archive::setDefaultDatabase(b);
        QCOMPARE(defaultDatabase(), b);
        QCOMPARE(errorCode([] { Archive::setDefaultDatabase(9); }), 3);
        // The alias 0 is refused as a target just like the unknown id 9, and both failures leave b
        // as the default.
        QCOMPARE(errorCode([] { Archive::setDefaultDatabase(0); }), 3);
        QCOMPARE(defaultDatabase(), b);
        // -1 clears the default without deleting a database, so a can be chosen again afterwards.
        Archive::setDefaultDatabase(-1);
        QCOMPARE(defaultDatabase(), -1);
        Archive::setDefaultDatabase(a);
        QCOMPARE(defaultDatabase(), a);
    }

    void missingDatabaseErrors()
    {
        try {
            deleteDatabase(4);
            QFAIL("no error");
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), 3);
            QCOMPARE(e.databaseId(), 4);
        }
        QCOMPARE(errorCode([] { database(4); }), 3);
        QCOMPARE(errorCode([] { databaseUuid(4); }), 3);
        QCOMPARE(errorCode([] { clearDatabase(4); }), 3);
        QCOMPARE(errorCode([] { objectCount(Items, 4); }), 3);
        // findArray() answers a missing database with null, while objectCount() above throws for
        // the same id. Callers of findArray() therefore have to test the pointer.
        QVERIFY(findArray(Items, 4) == nullptr);
    }

    void arraysFromLayout()
    {
        ScopedDatabase db;
        QCOMPARE(db->arrayOrder(), (std::vector<ArrayId>{Items, Small, Scratch, Big}));
        QCOMPARE(arrayName(Items, db.id()), QStringLiteral("items"));
        QCOMPARE(arrayCapacity(Small, db.id()), qint64(4));
        QCOMPARE(arrayCapacity(Big, db.id()), qint64(1000000));
        QCOMPARE(objectCount(Items, db.id()), 0);
        QCOMPARE(findArray(Scratch, db.id())->flags(), 0xbfffffffu);
        QVERIFY(findArray(Scratch, db.id())->isTransient());
        QVERIFY(!findArray(Items, db.id())->isTransient());
        QCOMPARE(findArray(Big, db.id())->objectsPerFile(), 3u);
        // Neither 2 nor 100 is in the layout. The free function returns null for them, whereas
        // array() on the database throws and carries both the array id and the database id.
        QVERIFY(findArray(2, db.id()) == nullptr);
        QVERIFY(findArray(100, db.id()) == nullptr);
        try {
            db->array(2);
            QFAIL("no error");
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), 8);
            QCOMPARE(e.arrayId(), 2);
            QCOMPARE(e.databaseId(), db.id());
        }
        QCOMPARE(db->applicationName(), QStringLiteral("Test"));
        QCOMPARE(db->formatVersion(), 275);
        QVERIFY(!db->isSingleStreamFile());
        QVERIFY(db->isBinary());
        QCOMPARE(db->binarySuffix(), QStringLiteral("tolm"));
        QCOMPARE(db->indexFileName(), QStringLiteral(".test_project"));
        QVERIFY(db->isInitialised());
        QVERIFY(!db->isModified());
        QCOMPARE(QByteArray(db->metaObject()->className()), QByteArray("Archive::Database"));
    }

    void emptyLayoutHasNoArrays()
    {
        // A row with id -1 ends a layout, so this table holds the end mark alone.
        static const ArrayLayout empty[] = {{-1, 0, QString(), 0}};
        ScopedDatabase db(info(), empty);
        QVERIFY(db->arrayOrder().empty());
        QCOMPARE(errorCode([&] { db->array(0); }), 8);
        // The array is looked up before the object, so the error is the one for a missing array.
        QCOMPARE(errorCode([&] { findObject(0, 0, db.id()); }), 8);
    }

    void arrayListedTwiceKeepsTheFirst()
    {
        // Only the id repeats: name, capacity and flags differ, so nothing else can catch it.
        static const ArrayLayout twice[] = {
            {Items, ArrayLayout::BinaryForm, QStringLiteral("items"), 1000},
            {Small, ArrayLayout::BinaryForm, QStringLiteral("small"), 4},
            {Items, ArrayLayout::TextForm, QStringLiteral("other items"), 50},
            {-1, 0, QString(), 0},
        };
        // The lambda given to the sink captures nothing, so it can reach static storage only. A
        // static also keeps its text between runs, hence the clear().
        static std::string output;
        output.clear();
        Platform::setDebuggerOutputSink([](const char *text) { output += text; });
        ScopedDatabase db(info(), twice);
        // Taken out before the checks, because a failing QCOMPARE returns at once and would leave
        // the sink installed for later tests.
        Platform::setDebuggerOutputSink(nullptr);
        QCOMPARE(db->arrayOrder(), (std::vector<ArrayId>{Items, Small}));
        QCOMPARE(arrayName(Items, db.id()), QStringLiteral("items"));
        QCOMPARE(arrayCapacity(Items, db.id()), qint64(1000));
        QCOMPARE(QByteArray(output.c_str()), QByteArray("Database::initialise() array 3 listed twice, ignored\n"));
    }

    void clearEmptiesEverything()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2, 3});
        const QUuid uuid = QUuid::createUuid();
        setDatabaseUuid(uuid, db.id());
        QCOMPARE(databaseUuid(db.id()), uuid);
        QVERIFY(db->isModified());

        // Clearing drops objects, uuid, path and the modified mark, but the arrays stay with their
        // names and capacities, as the checks below show.
        clearDatabase(db.id());
        QVERIFY(!db->isModified());
        QVERIFY(db->path().isNull());
        QVERIFY(databaseUuid(db.id()).isNull());
        QCOMPARE(objectCount(Items, db.id()), 0);
        QCOMPARE(arrayName(Items, db.id()), QStringLiteral("items"));
        QCOMPARE(arrayCapacity(Items, db.id()), qint64(1000));
        // Ids start over.
        QCOMPARE(addItems(db.id(), Items, {4}), QList<ObjectId>{0});
    }

    void setUuidRequestsAutoSave()
    {
        ScopedDatabase db;
        // QSignalSpy wants a plain object pointer, which the explicit operator->() call supplies.
        QSignalSpy spy(db.operator->(), &Database::requestAutoSaveTimer);
        db->setUuid(QUuid::createUuid());
        QCOMPARE(spy.count(), 1);
        QVERIFY(db->isModified());
    }

    void autoSaveMaximum_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("effectiveMaximum");
        QTest::newRow("maximum kept") << 5000 << 60000 << 60000;
        // The maximum may not lie below four times the delay: 4 * 5000 = 20000 is more than 1000,
        // so 20000 is used. In the row above, 60000 is already larger and stays.
        QTest::newRow("raised to four times the delay") << 5000 << 1000 << 20000;
        QTest::newRow("no auto-save keeps the maximum") << int(DatabaseInfo::Never) << 1000 << 1000;
        QTest::newRow("no maximum") << 5000 << int(DatabaseInfo::Never) << int(DatabaseInfo::Never);
        // Four times a delay of about a week no longer fits a timer interval.
        QTest::newRow("four times a long delay is out of range") << 600000000 << 60000 << int(DatabaseInfo::Never);
    }

    void autoSaveMaximum()
    {
        QFETCH(int, delay);
        QFETCH(int, maximum);
        QFETCH(int, effectiveMaximum);
        ScopedDatabase db(info(delay, maximum));
        QCOMPARE(db->autoSaveDelay(), delay);
        QCOMPARE(db->maximumAutoSaveDelay(), effectiveMaximum);
    }

    void autoSaveTimers()
    {
        ScopedDatabase db(info(5000, 60000));
        // A timer id of 0 means that the timer is not running; Qt gives running timers other ids.
        QCOMPARE(db->delayTimerId(), 0);
        QCOMPARE(db->maximumTimerId(), 0);

        addItems(db.id(), Items, {1});
        QVERIFY(db->isModified());
        QVERIFY(db->delayTimerId() != 0);
        const int maximumTimer = db->maximumTimerId();
        QVERIFY(maximumTimer != 0);

        // Further changes restart the delay only; the maximum runs from the first change.
        addItems(db.id(), Items, {2});
        addItems(db.id(), Items, {3});
        QVERIFY(db->delayTimerId() != 0);
        QCOMPARE(db->maximumTimerId(), maximumTimer);
    }

    void noAutoSaveStartsNoTimer()
    {
        ScopedDatabase db(info(DatabaseInfo::Never, 60000));
        addItems(db.id(), Items, {1});
        QVERIFY(db->isModified());
        // The maximum timer depends on the delay: with auto-save off it stays stopped even though
        // a maximum of 60000 was given.
        QCOMPARE(db->delayTimerId(), 0);
        QCOMPARE(db->maximumTimerId(), 0);
    }

    void noMaximumStartsDelayOnly()
    {
        ScopedDatabase db(info(5000, DatabaseInfo::Never));
        addItems(db.id(), Items, {1});
        QVERIFY(db->delayTimerId() != 0);
        QCOMPARE(db->maximumTimerId(), 0);
    }

    void firingTimerSavesAndStopsBothTimers_data()
    {
        QTest::addColumn<bool>("maximumFires");
        QTest::newRow("delay timer") << false;
        QTest::newRow("maximum timer") << true;
    }

    void firingTimerSavesAndStopsBothTimers()
    {
        QFETCH(bool, maximumFires);
        ScopedDatabase db(info(5000, 60000));
        addItems(db.id(), Items, {1});
        const int timer = maximumFires ? db->maximumTimerId() : db->delayTimerId();
        QVERIFY(timer != 0);

        // The database has no file yet, so the save fails before it touches any folder; the
        // failure is logged, not thrown, and Qt is asked for no nameless folder.
        g_log.clear();
        g_qtMessages.clear();
        addLogListener(collectLog, nullptr);
        const QtMessageHandler previous = qInstallMessageHandler(collectQtMessage);
        // Sending the event by hand runs the timer handler before sendEvent() returns, so the test
        // need not wait five seconds.
        QTimerEvent event(timer);
        QCoreApplication::sendEvent(db.operator->(), &event);
        // Handler and listener are removed before the checks, since a failing check returns early
        // and its own message must not land in the collector.
        qInstallMessageHandler(previous);
        removeLogListener(collectLog);

        QCOMPARE(g_log, QStringList{QStringLiteral("114 Error autosaving database\n")});
        QCOMPARE(g_qtMessages, QStringList());
        QCOMPARE(db->delayTimerId(), 0);
        QCOMPARE(db->maximumTimerId(), 0);
        // A failed save stops both timers but keeps the change marked, so it is still there to be
        // saved later.
        QVERIFY(db->isModified());

        // The next change starts them again.
        addItems(db.id(), Items, {2});
        QVERIFY(db->delayTimerId() != 0);
        QVERIFY(db->maximumTimerId() != 0);
    }

    void foreignTimerEventIsIgnored()
    {
        ScopedDatabase db(info(5000, 60000));
        addItems(db.id(), Items, {1});
        const int delayTimer = db->delayTimerId();
        g_log.clear();
        addLogListener(collectLog, nullptr);
        // Both ids are positive, so the sum is larger than either one and cannot match: ids 1 and
        // 2, for instance, would give 1003.
        QTimerEvent event(delayTimer + db->maximumTimerId() + 1000);
        QCoreApplication::sendEvent(db.operator->(), &event);
        removeLogListener(collectLog);
        QVERIFY(g_log.isEmpty());
        QCOMPARE(db->delayTimerId(), delayTimer);
    }

    void commitOnWorkerStartsTimerOnDatabaseThread()
    {
        ScopedDatabase db(info(5000, 60000));
        const int id = db.id();
        // The worker gets the id alone and finds the database through the registry.
        std::thread worker([id] { addItems(id, Items, {1}); });
        worker.join();
        // The request was queued to this thread; nothing runs until its events are processed.
        QCOMPARE(db->delayTimerId(), 0);
        // QTRY_VERIFY runs the event loop while it waits, which delivers the queued request;
        // join() above delivers nothing.
        QTRY_VERIFY(db->delayTimerId() != 0);
        QVERIFY(db->maximumTimerId() != 0);
    }

    // A worker looks up a database that this thread has just created, as a playlist builder's
    // worker does while a location opens. The two threads take turns through relaxed atomics,
    // which order nothing for the thread sanitizer, so only the registry's lock orders the
    // worker's lookup after the creation: a lock the sanitizer cannot follow makes it report them.
    void lookupOfANewDatabaseOnAnotherThread()
    {
        // 1 tells the worker that the database exists, 2 tells this thread that the lookup is
        // done.
        std::atomic<int> turn{0};
        std::atomic<int> created{-1};
        // A plain int is enough: the worker writes it and this thread reads it after join(), which
        // orders the two.
        int found = -1;
        std::thread worker([&] {
            while (turn.load(std::memory_order_relaxed) != 1)
                std::this_thread::yield();
            found = database(created.load(std::memory_order_relaxed))->databaseId();
            turn.store(2, std::memory_order_relaxed);
        });
        ScopedDatabase made;
        created.store(made.id(), std::memory_order_relaxed);
        turn.store(1, std::memory_order_relaxed);
        while (turn.load(std::memory_order_relaxed) != 2)
            std::this_thread::yield();
        worker.join();
        QCOMPARE(found, made.id());
    }

    void recursiveLockOwner()
    {
        RecursiveLock lock;
        QCOMPARE(lock.owner(), RecursiveLock::NoOwner);
        QVERIFY(!lock.isHeldByCurrentThread());
        {
            RecursiveLockGuard a(lock);
            // The second guard on the same thread has to return at once; a lock that is not
            // recursive would block here.
            RecursiveLockGuard b(lock);
            QVERIFY(lock.isHeldByCurrentThread());
            QCOMPARE(lock.owner(), RecursiveLock::currentThreadId());
            // Starts as true so that the check below passes only when the other thread has really
            // stored false.
            bool heldThere = true;
            qint64 ownerSeenThere = 0;
            std::thread other([&] {
                heldThere = lock.isHeldByCurrentThread();
                ownerSeenThere = lock.owner();
                lock.unlock(); // not the owner: does nothing
            });
            other.join();
            QVERIFY(!heldThere);
            QCOMPARE(ownerSeenThere, RecursiveLock::currentThreadId());
            // Gives up one of the two levels early. The lock must stay held until the first guard
            // goes too, at the end of the block.
            b.release();
            QVERIFY(lock.isHeldByCurrentThread());
        }
        QVERIFY(!lock.isHeldByCurrentThread());
        QCOMPARE(lock.owner(), RecursiveLock::NoOwner);
    }

    void recursiveLockExcludesOtherThreads()
    {
        RecursiveLock lock;
        int counter = 0;
        auto work = [&] {
            for (int i = 0; i < 20000; ++i) {
                RecursiveLockGuard outer(lock);
                RecursiveLockGuard inner(lock);
                // A plain int without atomics: when two threads get in together, increments are
                // lost and the total falls short of 3 * 20000 = 60000.
                ++counter;
            }
        };
        std::thread a(work), b(work), c(work);
        a.join();
        b.join();
        c.join();
        QCOMPARE(counter, 60000);
    }
};

// This main creates a QCoreApplication without a GUI; the timers and the queued auto-save request
// need its event handling.
QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
