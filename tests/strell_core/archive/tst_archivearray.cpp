/*
 * Exercises how an array hands out, takes back and reuses object ids, and how its slots keep
 * sequence numbers, times and dirty marks through commits, loads and clears. The id tests drive a
 * bare ArchiveArray with no database behind it. The others mostly change a ScopedDatabase through
 * committed transactions or direct loads, then inspect the same array object. Steps within a test
 * depend on their order, since an allocation or commit moves the counters that later checks read.
 */
#include "archivetesthelpers.h"

#include <QtTest>

using namespace Archive;
using namespace ArchiveTest;

namespace {

// Passing NoObject lets the array choose the id, which comes back through the reference. A refusal
// is reported as NoObject too, so a caller can loop until the array runs dry.
ObjectId pick(ArchiveArray &array)
{
    ObjectId id = NoObject;
    return array.allocateId(id) ? id : NoObject;
}

// Asks for one given id. The request is made on a copy, so that an id substituted by the array can
// be noticed; that ends the program, because the bool result could not tell it from a proper
// claim.
bool claim(ArchiveArray &array, ObjectId id)
{
    ObjectId wanted = id;
    const bool ok = array.allocateId(wanted);
    if (ok && wanted != id)
        qFatal("claim returned another id");
    return ok;
}

void removeCommitted(int db, ArrayId array, ObjectId id)
{
    EditTransaction t(db);
    removeObject(array, findObject(array, id, db), db);
    t.commit();
}

// One call is one commit, so two calls raise the slot's sequence number by two, which
// sequenceNumbersThroughALifetime counts on.
void modifyCommitted(int db, ArrayId array, ObjectId id, int value)
{
    EditTransaction t(db);
    ObjectPtr<Item> item = editObject(array, id, db);
    item->value = value;
    t.commit();
}

} // namespace

class tst_ArchiveArray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshIdsInOrder()
    {
        ArchiveArray array(0, 1000);
        for (ObjectId expected = 0; expected < 5; ++expected)
            QCOMPARE(pick(array), expected);
        // capacity() is the fixed limit, not what remains: five ids are gone and it still says
        // 1000.
        QCOMPARE(array.capacity(), qint64(1000));
    }

    void releasedIdsWaitUntilMoreThanAHundred()
    {
        ArchiveArray array(0, 1000);
        // Takes ids 0 to 299, which makes 300 the next fresh one.
        for (int i = 0; i < 300; ++i)
            pick(array);
        // Release 101 ids; while no more than 100 wait, fresh ids keep coming.
        for (ObjectId id = 10; id < 110; ++id)
            array.releaseId(id);
        // Ids 10 to 109 are exactly 100, which is not yet more than 100, so the next pick is still
        // fresh.
        QCOMPARE(array.releasedIdCount(), qint64(100));
        QCOMPARE(pick(array), ObjectId(300));
        // Id 5 is the 101st to wait. It is the smallest but was released last, so getting 10 next
        // shows that release order counts and not the size of the id.
        array.releaseId(5);
        QCOMPARE(array.releasedIdCount(), qint64(101));
        // Now the oldest waiting id comes back, then the next oldest while more than 100 wait.
        QCOMPARE(pick(array), ObjectId(10));
        // The reuse brought the count back to 100, so fresh ids take over again with 301.
        QCOMPARE(array.releasedIdCount(), qint64(100));
        QCOMPARE(pick(array), ObjectId(301));
    }

    void capacityIsAHardLimit()
    {
        ArchiveArray array(0, 4);
        for (ObjectId expected = 0; expected < 4; ++expected)
            QCOMPARE(pick(array), expected);
        QCOMPARE(pick(array), NoObject);
        // Ids run from 0 to capacity - 1, so 4 is one too high, and asking for it by name does not
        // get past the limit.
        QVERIFY(!claim(array, 4));
        array.releaseId(2);
        // No fresh id is left, so the released one is reused at once.
        QCOMPARE(pick(array), ObjectId(2));
        QCOMPARE(pick(array), NoObject);
    }

    void claimingMovesNextFreshIdPastIt()
    {
        ArchiveArray array(0, 1000);
        // Claiming 7 in an untouched array skips 0 to 6, and these seven join the waiting ids.
        QVERIFY(claim(array, 7));
        QCOMPARE(array.releasedIdCount(), qint64(7));
        QCOMPARE(pick(array), ObjectId(8));
        // Ids 0 to 6 wait and can be claimed, once each.
        QVERIFY(claim(array, 3));
        QVERIFY(!claim(array, 3));
        // 7 was claimed and 8 was picked, so neither is free, though neither ever waited in the
        // queue.
        QVERIFY(!claim(array, 7));
        QVERIFY(!claim(array, 8));
        // 9 is the next fresh id, so claiming it skips nothing. The count below is the seven
        // skipped ids less the claimed 3.
        QVERIFY(claim(array, 9));
        QCOMPARE(array.releasedIdCount(), qint64(6));
    }

    void claimingBeyondHighestIdFails()
    {
        ArchiveArray array(0, 10);
        QVERIFY(!claim(array, 10));
        QVERIFY(!claim(array, 1000000));
        // 9 is the highest id of a capacity of 10. The claim leaves no fresh id and 0 to 8
        // waiting, so the next pick is 0 although far fewer than 100 wait.
        QVERIFY(claim(array, 9));
        QCOMPARE(pick(array), ObjectId(0));
    }

    void waitingIdsKeepReleaseOrderAfterEarlyClaims()
    {
        ArchiveArray array(0, 300);
        // Uses up the fresh ids, so that the picks below can only come from the waiting ones.
        for (int i = 0; i < 300; ++i)
            pick(array);
        for (ObjectId id = 0; id < 150; ++id)
            array.releaseId(id);
        // Claim some waiting ids early, give one of them back again: it goes to the back.
        QVERIFY(claim(array, 0));
        QVERIFY(claim(array, 1));
        array.releaseId(0);
        QList<ObjectId> order;
        for (ObjectId id; (id = pick(array)) != NoObject;)
            order << id;
        QList<ObjectId> expected;
        for (ObjectId id = 2; id < 150; ++id)
            expected << id;
        // 0 was claimed from the front and released again, so it must come out once, at the end,
        // and not at its old place as well.
        expected << 0;
        QCOMPARE(order, expected);
    }

    void releasingTwiceHandsOutOnce()
    {
        ArchiveArray array(0, 3);
        pick(array);
        pick(array);
        pick(array);
        array.releaseId(1);
        // The second release must not queue the id again, or two objects could be given id 1.
        array.releaseId(1);
        QCOMPARE(pick(array), ObjectId(1));
        QCOMPARE(pick(array), NoObject);
    }

    void releasingAnOccupiedIdFails()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1});
        // Taken from a database, so that the error has a real array id and database id to report.
        ArchiveArray *array = db->array(Items);
        try {
            array->releaseId(0);
            QFAIL("no error");
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), 10);
            QCOMPARE(e.objectId(), 0);
            QCOMPARE(e.arrayId(), int(Items));
            QCOMPARE(e.databaseId(), db.id());
        }
    }

    void removedIdIsNotReusedAtOnce()
    {
        ScopedDatabase db;
        // These take ids 0 to 6. One removed id is far below the number that must wait, so the
        // next add gets the fresh 7 and not 5.
        addItems(db.id(), Items, {0, 1, 2, 3, 4, 5, 6});
        removeCommitted(db.id(), Items, 5);
        QCOMPARE(addItems(db.id(), Items, {7}), QList<ObjectId>{7});
    }

    void fullArrayReusesRemovedId()
    {
        ScopedDatabase db;
        addItems(db.id(), Small, {0, 1, 2, 3});
        // Small has room for four objects; the fifth add finds no id and fails with error 16.
        QCOMPARE(errorCode([&] { addItems(db.id(), Small, {4}); }), 16);
        removeCommitted(db.id(), Small, 1);
        QCOMPARE(addItems(db.id(), Small, {5}), QList<ObjectId>{1});
        QCOMPARE(objectCount(Small, db.id()), 4);
    }

    void sequenceNumbersThroughALifetime()
    {
        ScopedDatabase db;
        ArchiveArray *array = db->array(Items);
        QCOMPARE(array->sequenceOf(0), 0u);
        addItems(db.id(), Items, {1});
        // The top byte is the generation and the lower three bytes count changes, so a first add
        // gives generation 1, counter 1.
        QCOMPARE(array->sequenceOf(0), 0x01000001u);
        QCOMPARE(findObject(Items, 0, db.id()).sequence(), 0x01000001u);
        modifyCommitted(db.id(), Items, 0, 2);
        modifyCommitted(db.id(), Items, 0, 3);
        QCOMPARE(array->sequenceOf(0), 0x01000003u);
        removeCommitted(db.id(), Items, 0);
        // A removal counts as a change, and the number stays with the empty slot for the next
        // occupant to continue from.
        QCOMPARE(array->sequenceOf(0), 0x01000004u);
        QVERIFY(!findObject(Items, 0, db.id()).isValid());

        // Claim the emptied slot again: generation 2, counter 5.
        EditTransaction t(db.id());
        // The id is named because NoObject would bring a fresh id instead of the emptied slot.
        ObjectId id = 0;
        addObject(Items, id, ObjectPtr<>(new Item(9)), db.id());
        t.commit();
        QCOMPARE(array->sequenceOf(0), 0x02000005u);
        QCOMPARE(array->objectCount(), 1);
    }

    void commitStampsTheTime()
    {
        ScopedDatabase db;
        // The stamp has whole seconds, so it may equal either reading when the commit falls within
        // the same second.
        const quint32 before = quint32(QDateTime::currentSecsSinceEpoch());
        addItems(db.id(), Items, {1});
        const quint32 after = quint32(QDateTime::currentSecsSinceEpoch());
        const quint32 stamp = findObject(Items, 0, db.id()).timeStamp();
        QVERIFY(stamp >= before && stamp <= after);
    }

    void cloneForEdit()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {42});
        ArchiveArray *array = db->array(Items);
        const ObjectPtr<> committed = array->findObject(0);
        const ObjectPtr<Item> clone = array->cloneForEdit(0);
        QVERIFY(clone.isValid());
        // The clone must be a separate object, or an edit would alter the committed version that
        // others still hold.
        QVERIFY(clone.get() != committed.get());
        QCOMPARE(clone->value, 42);
        QCOMPARE(clone->objectId(), ObjectId(0));
        QCOMPARE(clone.sequence(), committed.sequence());
        QCOMPARE(clone.timeStamp(), committed.timeStamp());
        // An empty slot and NoObject both give an invalid pointer and no exception.
        QVERIFY(!array->cloneForEdit(1).isValid());
        QVERIFY(!array->cloneForEdit(NoObject).isValid());
    }

    void storageFormSwitches()
    {
        ArchiveArray array(0, 10);
        QCOMPARE(array.flags(), 0x80000000u);
        array.setup(nullptr, 0x80000005u, QStringLiteral("a"));
        // Returns the form it replaces. True corresponds to bit 0x80000000 and false to
        // 0x40000000; the low bits, 5 here, survive the switch.
        QCOMPARE(array.setStorageForm(false), true);
        QCOMPARE(array.flags(), 0x40000005u);
        QCOMPARE(array.setStorageForm(true), false);
        QCOMPARE(array.flags(), 0x80000005u);
        QCOMPARE(array.setObjectsPerFile(0), 5u);
        QCOMPARE(array.flags(), 0x80000000u);
        // The count of objects per file fills the low 30 bits. With all of them set the array
        // reports itself transient.
        QCOMPARE(array.setObjectsPerFile(0x3fffffffu), 0u);
        QVERIFY(array.isTransient());
    }

    void clearStartsIdsOver()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2, 3});
        removeCommitted(db.id(), Items, 1);
        ArchiveArray *array = db->array(Items);
        QVERIFY(array->hasDirtyIds());
        db->clear();
        QCOMPARE(array->objectCount(), 0);
        QCOMPARE(array->slotCount(), ObjectId(0));
        QCOMPARE(array->releasedIdCount(), qint64(0));
        QVERIFY(!array->hasDirtyIds());
        QCOMPARE(array->capacity(), qint64(1000));
        QCOMPARE(addItems(db.id(), Items, {4}), QList<ObjectId>{0});
        // A removal leaves the slot's number in place, but clearing the database starts it over at
        // generation 1, counter 1.
        QCOMPARE(array->sequenceOf(0), 0x01000001u);
    }

    void dirtyIdsFollowCommits()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2, 3, 4});
        addItems(db.id(), Scratch, {1});
        ArchiveArray *items = db->array(Items);
        QVERIFY(items->isDirty(0, 4));
        items->clearDirtyIds();
        QVERIFY(!items->hasDirtyIds());

        modifyCommitted(db.id(), Items, 2, 7);
        QVERIFY(items->dirtyIds().test(2));
        // Only id 2 is dirty: the range 0, 2 stops short of it, 2, 3 includes it, and 3, 100 may
        // reach beyond the ids in use.
        QVERIFY(!items->isDirty(0, 2));
        QVERIFY(items->isDirty(2, 3));
        QVERIFY(!items->isDirty(3, 100));
        // Scratch received an object as well, yet it keeps no dirty ids.
        QVERIFY(!db->array(Scratch)->hasDirtyIds());
    }

    void loadedObjects()
    {
        ScopedDatabase db;
        ArchiveArray *array = db->array(Items);
        // Loading places the object directly, without a transaction, and must keep the given
        // number and time instead of counting on from them.
        array->placeLoadedObject(0, ObjectPtr<>(new Item(1)), 0x01000003, 100);
        array->placeLoadedObject(1, ObjectPtr<>(), 0x02000007, 200);
        array->placeLoadedObject(4, ObjectPtr<>(new Item(4)), 0x01000001, 300);
        array->placeLoadedObject(NoObject, ObjectPtr<>(new Item(5)), 0x01000001, 400);

        QCOMPARE(array->objectCount(), 3);
        QCOMPARE(array->sequenceOf(0), 0x01000003u);
        QCOMPARE(findObject(Items, 0, db.id()).timeStamp(), 100u);
        // The empty slot keeps its number and time and its id stays free.
        QVERIFY(!array->findObject(1).isValid());
        QCOMPARE(array->slot(1).sequence(), 0x02000007u);
        QCOMPARE(array->slot(1).timeStamp(), 200u);
        QCOMPARE(valueOf(array->findObject(4)), 4);
        QCOMPARE(array->findObject(4)->objectId(), ObjectId(4));
        // Claiming 4 left 1, 2 and 3 waiting; -1 took the next fresh id.
        QCOMPARE(valueOf(array->findObject(5)), 5);
        QCOMPARE(array->releasedIdCount(), qint64(3));

        // An add into the slot that kept its number continues from there.
        EditTransaction t(db.id());
        ObjectId id = 1;
        addObject(Items, id, ObjectPtr<>(new Item(6)), db.id());
        t.commit();
        // Refilling slot 1 turns 0x02000007 into generation 3, counter 8.
        QCOMPARE(array->sequenceOf(1), 0x03000008u);
    }

    void loadedObjectErrors_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<bool>("withObject");
        QTest::addColumn<int>("error");
        QTest::newRow("same id twice") << 2u << true << 9;
        QTest::newRow("empty entry over an object") << 2u << false << 9;
        QTest::newRow("id far beyond the capacity") << 0xfffffffeu << true << 9;
        // An error of -1 means that nothing was thrown. 1200 exceeds the capacity of 1000 and is
        // still accepted, unlike 0xfffffffe above.
        QTest::newRow("id somewhat beyond the capacity is kept") << 1200u << true << -1;
    }

    void loadedObjectErrors()
    {
        QFETCH(quint32, id);
        QFETCH(bool, withObject);
        QFETCH(int, error);
        ScopedDatabase db;
        ArchiveArray *array = db->array(Items);
        array->placeLoadedObject(2, ObjectPtr<>(new Item(2)), 0x01000001, 1);
        const int code = errorCode([&] {
            array->placeLoadedObject(id, withObject ? ObjectPtr<>(new Item(3)) : ObjectPtr<>(), 0x01000001, 1);
        });
        QCOMPARE(code, error);
        // Whether or not the second entry is accepted, the object loaded first must be untouched.
        QCOMPARE(valueOf(array->findObject(2)), 2);
        QCOMPARE(array->objectCount(), error == -1 ? 2 : 1);
    }

    void loadedIdsWhenFull()
    {
        ScopedDatabase db;
        ArchiveArray *array = db->array(Small);
        for (int i = 0; i < 4; ++i)
            array->placeLoadedObject(NoObject, ObjectPtr<>(new Item(i)), 0x01000001, 1);
        // A load into a full array fails with 9, like the other load errors, and not with the 16
        // that an add gives.
        QCOMPARE(errorCode([&] { array->placeLoadedObject(NoObject, ObjectPtr<>(new Item(9)), 0x01000001, 1); }), 9);
        QCOMPARE(array->objectCount(), 4);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_ArchiveArray)
#include "tst_archivearray.moc"
