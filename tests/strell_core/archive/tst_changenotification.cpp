/*
 * Checks how a commit becomes change signals: which listeners hear of it, in what order, on which
 * thread and with what payload. Listeners are either bare Transponder subclasses attached to a
 * channel by hand, which log or count, or ArrayTransponder and ObjectTransponder, whose Qt signals
 * are recorded by spies and slots. Most tests commit an edit to a ScopedDatabase and compare the
 * record; a few broadcast on a channel of their own, without a database. Bare listeners attached
 * to an array's channels must be detached before they go out of scope.
 */
#include "archivetesthelpers.h"
#include "threadtesthelpers.h"

#include "archive/directorytransponderbase.h"
#include "platform/debuggeroutput.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <string>
#include <thread>

using namespace Archive;
using namespace ArchiveTest;

namespace {

// Records what reaches one channel, in order.
class Recorder : public Transponder
{
public:
    explicit Recorder(QStringList *log, QString name) : m_log(log), m_name(std::move(name)) {}
    void receive(const Transponder::Signal &signal) override
    {
        // The signal's dynamic type decides the entry: "o object 3/7" is recorder o hearing of
        // array 3, object 7, and "a array 3 (2)" is one array signal with two changes.
        if (auto *o = dynamic_cast<const ObjectChangeSignal *>(&signal))
            *m_log << QStringLiteral("%1 object %2/%3").arg(m_name).arg(o->arrayId).arg(o->objectId);
        else if (auto *a = dynamic_cast<const ArrayChangeSignal *>(&signal))
            *m_log << QStringLiteral("%1 array %2 (%3)").arg(m_name).arg(a->arrayId).arg(a->changes->size());
        else
            *m_log << QStringLiteral("%1 other").arg(m_name);
    }

private:
    // Belongs to the test and may be shared by several recorders, so that one list shows the order
    // across channels.
    QStringList *m_log;
    QString m_name;
};

// Deletes itself on the first signal, so it must be created with new. The test relies on its
// destruction taking it out of the channel.
class SelfDestroying : public Transponder
{
public:
    explicit SelfDestroying(TransponderChannel *channel, int *calls) : m_calls(calls)
    {
        setChannel(channel);
        channel->attach(this);
    }
    void receive(const Transponder::Signal &) override
    {
        // Counted outside the object, since nothing of it may be touched after the delete.
        ++*m_calls;
        delete this;
    }

private:
    int *m_calls;
};

class Counting : public Transponder
{
public:
    void receive(const Transponder::Signal &) override { ++calls; }
    int calls = 0;
};

// Takes another listener off the channel in the middle of a broadcast. The victim is cleared
// afterwards, so a later signal does not detach it again.
class DetachingOther : public Transponder
{
public:
    void receive(const Transponder::Signal &) override
    {
        ++calls;
        if (victim) {
            channel->detach(victim);
            victim = nullptr;
        }
    }
    TransponderChannel *channel = nullptr;
    Transponder *victim = nullptr;
    int calls = 0;
};

// Global because the output sink is a plain function, which has no other way to reach the test's
// state. Text is appended, so output arriving in several pieces is kept whole.
std::string g_debug;
void captureDebug(const char *text)
{
    g_debug += text;
}

// Keeps the order in which the signal holds the changes, so tests can check that as well.
QList<ObjectId> changedIds(const ArrayChangeSignal &signal)
{
    QList<ObjectId> ids;
    for (const ArrayObjectChange &change : *signal.changes)
        ids << change.objectId;
    return ids;
}

} // namespace

class tst_ChangeNotification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void objectSignalsThenArraySignal()
    {
        ScopedDatabase db;
        const int d = db.id();
        QStringList log;
        Recorder objects(&log, QStringLiteral("o"));
        Recorder arrays(&log, QStringLiteral("a"));
        db->array(Items)->objectChannel().attach(&objects);
        db->array(Items)->arrayChannel().attach(&arrays);

        ArrayTransponder transponder(Items, d);
        QSignalSpy spy(&transponder, &ArrayTransponder::arrayChanged);
        performEdit(
            [&] {
                // Added with the higher id first, so that 3 before 7 in the log shows that signals
                // go by id and not by the order of the edits.
                for (ObjectId want : {7u, 3u}) {
                    // addObject takes the id by reference, so it needs a variable of its own.
                    ObjectId id = want;
                    addObject(Items, id, ObjectPtr<>(new Item(int(want))), d);
                }
            },
            {}, {}, d);

        // One signal for each changed object comes first, then a single array signal that covers
        // both.
        QCOMPARE(log, (QStringList{"o object 3/3", "o object 3/7", "a array 3 (2)"}));
        QCOMPARE(spy.count(), 1);
        const auto signal = spy.at(0).at(0).value<ArrayChangeSignal>();
        QCOMPARE(signal.databaseId, d);
        QCOMPARE(signal.arrayId, int(Items));
        QCOMPARE(changedIds(signal), (QList<ObjectId>{3, 7}));
        for (const ArrayObjectChange &change : *signal.changes) {
            // An addition has no previous version, and a removal has no new one.
            QVERIFY(!change.previousVersion.isValid());
            QCOMPARE(valueOf(change.newVersion), int(change.objectId));
            QCOMPARE(change.newVersion.sequence(), 0x01000001u);
        }
        // The recorders are destroyed before the database, which was declared first, so they have
        // to leave its channels here.
        db->array(Items)->objectChannel().detach(&objects);
        db->array(Items)->arrayChannel().detach(&arrays);
    }

    void arraysDeliverInLayoutOrder()
    {
        ScopedDatabase db;
        const int d = db.id();
        QStringList log;
        Recorder big(&log, QStringLiteral("big")), items(&log, QStringLiteral("items")),
            small(&log, QStringLiteral("small"));
        db->array(Big)->arrayChannel().attach(&big);
        db->array(Items)->arrayChannel().attach(&items);
        db->array(Small)->arrayChannel().attach(&small);
        QList<int> hook;
        // The hook writes to the same log, which places it in relation to the signals.
        db->setAfterCommitHook([&](qint32) { log << QStringLiteral("hook"); });

        performEdit(
            [&] {
                // The order of the adds differs from the expected delivery, so the log can only
                // match if the layout decides.
                for (ArrayId array : {Big, Small, Items}) {
                    ObjectId id = NoObject;
                    addObject(array, id, ObjectPtr<>(new Item), d);
                }
            },
            {}, {}, d);
        // Layout order is items (3), small (1), then big (0); the hook comes last.
        QCOMPARE(log, (QStringList{"items array 3 (1)", "small array 1 (1)", "big array 0 (1)", "hook"}));
        db->array(Big)->arrayChannel().detach(&big);
        db->array(Items)->arrayChannel().detach(&items);
        db->array(Small)->arrayChannel().detach(&small);
    }

    void untouchedArraySendsNothing()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1});
        ArrayTransponder other(Small, db.id());
        // Watches the same object id as the one edited below, but in another array, so the id
        // alone must not be enough to trigger it.
        ObjectTransponder otherObject(Small, 0, db.id());
        QSignalSpy arraySpy(&other, &ArrayTransponder::arrayChanged);
        QSignalSpy objectSpy(&otherObject, &ObjectTransponder::objectChanged);
        performEdit([&] { ObjectPtr<Item> i = editObject(Items, 0, db.id()); i->value = 2; }, {}, {}, db.id());
        QCOMPARE(arraySpy.count(), 0);
        QCOMPARE(objectSpy.count(), 0);
    }

    void objectTransponderHearsOnlyItsObject()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {0, 1, 2, 3, 4, 5, 6});
        ObjectTransponder five(Items, 5, db.id());
        QSignalSpy spy(&five, &ObjectTransponder::objectChanged);
        // Changes the neighbouring object 6 first, which the listener for 5 must not report.
        performEdit([&] { ObjectPtr<Item> i = editObject(Items, 6, db.id()); i->value = 60; }, {}, {}, db.id());
        QCOMPARE(spy.count(), 0);

        // Held so that previousVersion can be compared with the very version that the edit
        // replaces.
        const ObjectPtr<> before = findObject(Items, 5, db.id());
        performEdit([&] { ObjectPtr<Item> i = editObject(Items, 5, db.id()); i->value = 50; }, {}, {}, db.id());
        QCOMPARE(spy.count(), 1);
        const auto signal = spy.at(0).at(0).value<ObjectChangeSignal>();
        QCOMPARE(signal.databaseId, db.id());
        QCOMPARE(signal.arrayId, int(Items));
        QCOMPARE(signal.objectId, 5);
        QCOMPARE(valueOf(signal.newVersion), 50);
        QVERIFY(signal.previousVersion == before);
        // The add gave counter 1 and this edit 2; the edit of object 6 did not count here.
        QCOMPARE(signal.newVersion.sequence(), 0x01000002u);
    }

    void removalCarriesThePreviousVersion()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {10, 11});
        ArrayTransponder transponder(Items, db.id());
        QSignalSpy spy(&transponder, &ArrayTransponder::arrayChanged);
        performEdit([&] { removeObject(Items, findObject(Items, 1, db.id()), db.id()); }, {}, {}, db.id());
        QCOMPARE(spy.count(), 1);
        const auto signal = spy.at(0).at(0).value<ArrayChangeSignal>();
        QCOMPARE(signal.changes->size(), size_t(1));
        // The array signal lists only the removed object and not the one that stays.
        const ArrayObjectChange &change = *signal.changes->begin();
        QCOMPARE(change.objectId, ObjectId(1));
        QVERIFY(!change.newVersion.isValid());
        // Still readable: the signal shares ownership of the removed version.
        QCOMPARE(valueOf(change.previousVersion), 11);
    }

    void cancelledChangesSendNothing()
    {
        ScopedDatabase db;
        ArrayTransponder transponder(Items, db.id());
        ObjectTransponder object(Items, 0, db.id());
        QSignalSpy arraySpy(&transponder, &ArrayTransponder::arrayChanged);
        QSignalSpy objectSpy(&object, &ObjectTransponder::objectChanged);
        performEdit(
            [&] {
                ObjectId id = NoObject;
                addObject(Items, id, ObjectPtr<>(new Item), db.id());
                // The object exists only within the open transaction, so it is looked up in that
                // context. Adding and removing it cancel out, and the commit has nothing to
                // report.
                removeObject(Items, findObjectInContext(Items, id, db.id()), db.id());
            },
            {}, {}, db.id());
        QCOMPARE(arraySpy.count(), 0);
        QCOMPARE(objectSpy.count(), 0);
    }

    void transponderDestroyingItselfDoesNotStopOthers()
    {
        TransponderChannel channel;
        Counting before, after;
        int selfCalls = 0;
        channel.attach(&before);
        channel.attach(&after);
        // Allocated between the two so that it sits anywhere in address order.
        for (int i = 0; i < 3; ++i)
            new SelfDestroying(&channel, &selfCalls);
        QCOMPARE(channel.count(), 5);
        // Three listeners vanish while the channel is going through them. The walk must survive
        // losing its current entry and still reach both counters exactly once.
        channel.broadcast(Transponder::Signal());
        QCOMPARE(selfCalls, 3);
        QCOMPARE(before.calls, 1);
        QCOMPARE(after.calls, 1);
        QCOMPARE(channel.count(), 2);
        // A second round shows that the destroyed listeners are really gone: selfCalls stays at 3
        // while the counters go on.
        channel.broadcast(Transponder::Signal());
        QCOMPARE(before.calls, 2);
        QCOMPARE(selfCalls, 3);
        channel.detach(&before);
        channel.detach(&after);
    }

    void detachingAnotherDuringBroadcast()
    {
        TransponderChannel channel;
        Counting a, b;
        DetachingOther detacher;
        detacher.channel = &channel;
        channel.attach(&a);
        channel.attach(&b);
        channel.attach(&detacher);
        // Whichever of a and b comes after the detacher is skipped; neither is called twice.
        detacher.victim = &a < &b ? &b : &a;
        Counting *victim = static_cast<Counting *>(detacher.victim);
        // Listeners are called in address order, so the expected count depends on where the
        // objects lie. A victim after the detacher is gone before its turn and gets 0 calls; one
        // before it has already had its 1. The addresses are compared as Transponder pointers, the
        // type the channel deals in.
        const bool victimAfter = static_cast<Transponder *>(victim) > static_cast<Transponder *>(&detacher);
        channel.broadcast(Transponder::Signal());
        QCOMPARE(detacher.calls, 1);
        QCOMPARE(victim->calls, victimAfter ? 0 : 1);
        QCOMPARE(channel.count(), 2);
        // One of these two has left already, so one call detaches a listener that is no longer
        // attached.
        channel.detach(&a);
        channel.detach(&b);
        channel.detach(&detacher);
    }

    void destroyedChannelForgetsItsTransponders()
    {
        Counting listener;
        {
            TransponderChannel channel;
            // Gives the listener a pointer back to the channel, which would dangle after the block
            // unless the channel's destructor resets it.
            listener.setChannel(&channel);
            channel.attach(&listener);
        }
        QVERIFY(listener.channel() == nullptr);
    }

    void transponderIgnoresForeignPayloads()
    {
        ScopedDatabase db;
        ArrayTransponder array(Items, db.id());
        ObjectTransponder object(Items, 1, db.id());
        QSignalSpy arraySpy(&array, &ArrayTransponder::arrayChanged);
        QSignalSpy objectSpy(&object, &ObjectTransponder::objectChanged);
        // receive is called directly, past the channels, so the transponders must filter for
        // themselves. The payloads are a bare signal, an object signal for the array, an array
        // signal for the object, and a change of object 2 where 1 is watched.
        array.receive(Transponder::Signal());
        array.receive(ObjectChangeSignal(db.id(), Items, 1, ObjectPtr<>(), ObjectPtr<>()));
        object.receive(ArrayChangeSignal());
        object.receive(ObjectChangeSignal(db.id(), Items, 2, ObjectPtr<>(), ObjectPtr<>()));
        QCOMPARE(arraySpy.count(), 0);
        QCOMPARE(objectSpy.count(), 0);
    }

    void callbacksFollowTheQtSignal()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1});
        struct Log
        {
            QStringList entries;
        } log;
        ArrayTransponder array(Items, db.id());
        ObjectTransponder object(Items, 0, db.id());
        // A direct connection runs the slot during the emission, so the log shows the true order
        // of signal and callback.
        connect(&array, &ArrayTransponder::arrayChanged, this, [&] { log.entries << "array signal"; },
                Qt::DirectConnection);
        connect(&object, &ObjectTransponder::objectChanged, this, [&] { log.entries << "object signal"; },
                Qt::DirectConnection);
        // The callback is a lambda without captures, so the log reaches it through the context
        // pointer, which must stay valid while the callback is set.
        array.setCallback([](void *context, const ArrayChangeSignal &s) {
            static_cast<Log *>(context)->entries << QStringLiteral("array callback %1").arg(s.arrayId);
        }, &log);
        object.setCallback([](void *context, const ObjectChangeSignal &s) {
            static_cast<Log *>(context)->entries << QStringLiteral("object callback %1").arg(s.objectId);
        }, &log);
        performEdit([&] { ObjectPtr<Item> i = editObject(Items, 0, db.id()); i->value = 2; }, {}, {}, db.id());
        QCOMPARE(log.entries,
                 (QStringList{"object signal", "object callback 0", "array signal", "array callback 3"}));
    }

    void defaultDatabaseAndErrors()
    {
        ScopedDatabase db;
        QCOMPARE(defaultDatabase(), db.id());
        // Without a database id the transponder takes the default database.
        ArrayTransponder array(Items);
        QCOMPARE(array.databaseId(), db.id());
        ObjectTransponder object(Items, 4);
        QCOMPARE(object.databaseId(), db.id());
        // This database has no array 2, which gives error 8; a database id that does not exist
        // gives 3.
        QCOMPARE(errorCode([&] { ArrayTransponder t(2, db.id()); }), 8);
        QCOMPARE(errorCode([&] { ObjectTransponder t(Items, 0, db.id() + 5); }), 3);
        // Only the first transponder counts: the object transponder is not on this channel, and
        // the failed constructions added nothing to it.
        QCOMPARE(db->array(Items)->arrayChannel().count(), 1);
    }

    void transponderOutlivingItsDatabase()
    {
        // Created with new so that the test can choose the order: the database and its channels go
        // first, and the transponders must then not reach for a channel that no longer exists.
        auto *db = new ScopedDatabase;
        auto *array = new ArrayTransponder(Items, db->id());
        auto *object = new ObjectTransponder(Items, 0, db->id());
        delete db;
        delete array;
        delete object;
    }

    void queuedConnectionGetsACopy()
    {
        ScopedDatabase db;
        const int d = db.id();
        ArrayTransponder transponder(Items, d);
        QThread receiverThread;
        QObject receiver;
        // A queued slot runs on the thread its receiver lives in, so this move is what takes it
        // off the test's thread.
        receiver.moveToThread(&receiverThread);
        // Qt hands the copy over through its event queue, whose lock the thread checker cannot
        // see: the slot reads the copy only once the sender says it is made, and the connection
        // is made before the receiving thread starts.
        ThreadTest::Gate sent;
        ThreadTest::Gate received;
        QList<ObjectId> ids;
        Qt::HANDLE receivedOn = nullptr;
        connect(&transponder, &ArrayTransponder::arrayChanged, &receiver, [&](const ArrayChangeSignal &signal) {
            // Holds the slot until addItems has returned, by which time the signal has been
            // emitted and its copy queued.
            sent.wait();
            ids = changedIds(signal);
            receivedOn = QThread::currentThreadId();
            // Opened last, so that ids and receivedOn are written before the test's thread gets
            // past its wait and reads them.
            received.open();
        }, Qt::QueuedConnection);
        receiverThread.start();
        addItems(d, Items, {1, 2});
        sent.open();
        // The wait is bounded, so a signal that never arrives fails the test after ten seconds
        // instead of hanging it.
        QVERIFY(received.waitFor(10000));
        QCOMPARE(ids, (QList<ObjectId>{0, 1}));
        QVERIFY(receivedOn != QThread::currentThreadId());
        // The thread must have finished before receiver and receiverThread are destroyed at the
        // end of the test.
        receiverThread.quit();
        receiverThread.wait();
    }

    void signalsComeOnTheCommittingThread()
    {
        ScopedDatabase db;
        const int d = db.id();
        ArrayTransponder transponder(Items, d);
        Qt::HANDLE deliveredOn = nullptr;
        Qt::HANDLE committedOn = nullptr;
        // With a direct connection the slot runs on the emitting thread, so the id it records is
        // that of the delivery. A queued one would run on the test's thread and prove nothing.
        connect(&transponder, &ArrayTransponder::arrayChanged, this,
                [&] { deliveredOn = QThread::currentThreadId(); }, Qt::DirectConnection);
        std::thread worker([&] {
            committedOn = QThread::currentThreadId();
            addItems(d, Items, {1});
        });
        // The join also makes the ids written by the worker visible here before they are compared.
        worker.join();
        QVERIFY(deliveredOn == committedOn);
        QVERIFY(deliveredOn != QThread::currentThreadId());
    }

    void slowListenersAreReported_data()
    {
        QTest::addColumn<uint64_t>("listenerTakes");
        QTest::addColumn<QString>("reported");
        QTest::newRow("a frame's time") << uint64_t(16368) << QString();
        // The limit itself is still silent; the warning starts one microsecond above it.
        QTest::newRow("100000 us") << uint64_t(100000) << QString();
        QTest::newRow("100001 us")
            << uint64_t(100001) << QStringLiteral("WARNING - Database::commitContext() transponders took 100001us\n");
    }

    void slowListenersAreReported()
    {
        QFETCH(uint64_t, listenerTakes);
        QFETCH(QString, reported);
        ScopedDatabase db;
        // A clock only the listener moves: its time is what the test says, whatever the machine.
        static uint64_t now;
        // The variable is static and outlives a row, so each row sets the starting time anew.
        now = 1000000;
        // Being static, now can be read without a capture.
        db->setDeliveryClock([] { return now; });
        ArrayTransponder transponder(Items, db.id());
        // Moves the clock instead of taking time. In the last row it goes from 1000000 to 1100001,
        // which the commit must report as 100001us.
        connect(&transponder, &ArrayTransponder::arrayChanged, this, [&] { now += listenerTakes; },
                Qt::DirectConnection);

        g_debug.clear();
        Platform::setDebuggerOutputSink(captureDebug);
        addItems(db.id(), Items, {1});
        // Taken off right after the commit, so that only output from the add is compared.
        Platform::setDebuggerOutputSink(nullptr);
        QCOMPARE(QString::fromStdString(g_debug), reported);
    }

    void directoryTransponderCarriesOrderKeys()
    {
        ScopedDatabase db;
        DirectoryTransponderBase transponder(Items, 0, db.id());
        // The class has two signals named objectChanged, so the one with order keys must be picked
        // by its parameter types.
        QSignalSpy entries(&transponder, qOverload<Archive::ArrayId, Archive::ObjectId, decimal, decimal>(
                                             &DirectoryTransponderBase::objectChanged));
        QSignalSpy own(&transponder, &ObjectTransponder::objectChanged);
        // Emitted by hand to check that the four arguments arrive unchanged; the commit below then
        // triggers the inherited signal.
        Q_EMIT transponder.objectChanged(5, 12, 2.5, 1.0);
        QCOMPARE(entries.count(), 1);
        QCOMPARE(entries.at(0).at(1).value<Archive::ObjectId>(), ObjectId(12));
        QCOMPARE(entries.at(0).at(2).toDouble(), 2.5);
        // The first object gets id 0, the one this transponder watches, so the signal inherited
        // from ObjectTransponder must still fire.
        addItems(db.id(), Items, {1});
        QCOMPARE(own.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_ChangeNotification)
#include "tst_changenotification.moc"
