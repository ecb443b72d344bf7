/*
 * Checks how objects are read: single lookups, steps from id to id, and iterators over either the
 * committed objects or the context, which lays the calling thread's open edits over them. The
 * tests start from a fresh ScopedDatabase, often filled with ten committed items whose value
 * equals their id, then edit and compare the two views. As value and id agree at first, a wrong or
 * changed object shows directly in a list of values.
 */
#include "archivetesthelpers.h"

#include <QtTest>

#include <thread>

using namespace Archive;
using namespace ArchiveTest;

namespace {

// Calls next() before the first current(), as a new iterator stands before its first object. The
// list keeps the order of iteration, so comparing it checks the order too.
QList<int> values(ObjectIterator it)
{
    QList<int> result;
    while (it.next())
        result << valueOf(it.current());
    return result;
}

// Items 0 to 9 with values 0 to 9.
void fill(int db)
{
    addItems(db, Items, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

} // namespace

class tst_Reading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookupsWithoutObject_data()
    {
        QTest::addColumn<quint32>("objectId");
        // An emptied slot still tells which version it is at.
        QTest::addColumn<quint32>("sequence");
        QTest::newRow("no object id") << quint32(NoObject) << 0u;
        QTest::newRow("beyond the slots") << 10u << 0u;
        QTest::newRow("far beyond the capacity") << 5000000u << 0u;
        QTest::newRow("emptied slot") << 4u << 0x01000002u;
    }

    void lookupsWithoutObject()
    {
        QFETCH(quint32, objectId);
        QFETCH(quint32, sequence);
        ScopedDatabase db;
        fill(db.id());
        // The removal is committed before the lookups, so slot 4 is empty for the committed
        // readers as well. It moves the slot's sequence on from the 0x01000001 of the first commit
        // to 0x01000002.
        performEdit([&] { removeObject(Items, findObject(Items, 4, db.id()), db.id()); }, {}, {}, db.id());
        const QList<ObjectPtr<>> found = {
            findObject(Items, objectId, db.id()),
            findObjectInContext(Items, objectId, db.id()),
            findObjectInArray(*db->array(Items), objectId),
            findObjectInArrayContext(*db->array(Items), objectId),
            findObjectByTag(ObjectTag(db.id(), Items, objectId)),
        };
        for (const ObjectPtr<> &p : found) {
            QCOMPARE(p.rawValue(), quintptr(0));
            QCOMPARE(p.sequence(), sequence);
        }
    }

    // Code 8 answers for array 2, code 3 for a database id one past the scoped one, by lookup and
    // by iterator alike. Both raise archive_exception, unlike a missing object, which gives a null
    // pointer.
    void lookupErrors()
    {
        ScopedDatabase db;
        try {
            findObject(2, 0, db.id());
            QFAIL("no error");
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), 8);
            QCOMPARE(e.arrayId(), 2);
        }
        QCOMPARE(errorCode([&] { findObject(Items, 0, db.id() + 1); }), 3);
        QCOMPARE(errorCode([&] { findObjectInContext(2, 0, db.id()); }), 8);
        QCOMPARE(errorCode([&] { objectIterator(2, db.id()); }), 8);
        QCOMPARE(errorCode([&] { contextObjectIterator(Items, db.id() + 1); }), 3);
    }

    void lookupsFindCommittedObjects()
    {
        ScopedDatabase db;
        fill(db.id());
        const ObjectPtr<> p = findObject(Items, 7, db.id());
        QCOMPARE(valueOf(p), 7);
        QCOMPARE(p->objectId(), ObjectId(7));
        QCOMPARE(p.sequence(), 0x01000001u);
        QCOMPARE(valueOf(findObjectByTag(ObjectTag(db.id(), Items, 7))), 7);
        QCOMPARE(valueOf(findObject(ObjectTag(db.id(), Items, 3))), 3);
        // Tags with database 0 name the default database.
        QCOMPARE(valueOf(findObjectByTag(ObjectTag(0, Items, 2))), 2);
    }

    void committedIteratorStopsAtLastCommitted()
    {
        ScopedDatabase db;
        fill(db.id());
        // The transaction stays open to the end of the test, so item 12 lives in the context
        // alone; ids 10 and 11 are a gap the context iterator steps over.
        EditTransaction t(db.id());
        ObjectId id = 12;
        addObject(Items, id, ObjectPtr<>(new Item(12)), db.id());
        QCOMPARE(values(objectIterator(Items, db.id())), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // The context view goes on past the committed end in id order.
        QCOMPARE(values(contextObjectIterator(Items, db.id())), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}));
        ObjectIterator it = contextObjectIterator(Items, db.id());
        QVERIFY(it.inContext());
        QVERIFY(it.array() == db->array(Items));
    }

    // Drops 0, 5 and 9 (both ends and one between), turns 4 into 40 and adds 15 before 11. The
    // context must read 1, 2, 3, 40, 6, 7, 8, 11, 15, sorted by id and not by time of adding,
    // while the committed view keeps its ten values.
    void contextViewMergesAddsEditsAndRemovals()
    {
        ScopedDatabase db;
        fill(db.id());
        EditTransaction t(db.id());
        ObjectPtr<Item> edited = editObject(Items, 4, db.id());
        edited->value = 40;
        removeObject(Items, findObject(Items, 0, db.id()), db.id());
        removeObject(Items, findObject(Items, 9, db.id()), db.id());
        removeObject(Items, findObject(Items, 5, db.id()), db.id());
        ObjectId id = 15;
        addObject(Items, id, ObjectPtr<>(new Item(15)), db.id());
        id = 11;
        addObject(Items, id, ObjectPtr<>(new Item(11)), db.id());

        QCOMPARE(values(contextObjectIterator(Items, db.id())), (QList<int>{1, 2, 3, 40, 6, 7, 8, 11, 15}));
        QCOMPARE(values(objectIterator(Items, db.id())), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

        QVERIFY(!findObjectInContext(Items, 5, db.id()).isValid());
        QCOMPARE(valueOf(findObject(Items, 5, db.id())), 5);
        const ObjectPtr<> inContext = findObjectInContext(Items, 4, db.id());
        QVERIFY(inContext.get() == edited.get());
        QCOMPARE(valueOf(inContext), 40);
        const ObjectPtr<> committed = findObject(Items, 4, db.id());
        QCOMPARE(valueOf(committed), 4);
        QCOMPARE(committed.sequence(), 0x01000001u);
        QCOMPARE(valueOf(findObjectInArrayContext(*db->array(Items), 11)), 11);
        QVERIFY(!findObjectInArray(*db->array(Items), 11).isValid());
    }

    // The reader thread has no edits of its own, so its context is the committed data: 1 instead
    // of 100, and ten objects. join() comes before the compare, as both threads use the list
    // without a lock.
    void otherThreadsContextIsInvisible()
    {
        ScopedDatabase db;
        fill(db.id());
        const int d = db.id();
        EditTransaction t(d);
        ObjectPtr<Item> edited = editObject(Items, 1, d);
        edited->value = 100;
        QList<int> seen;
        std::thread reader([&] {
            seen << valueOf(findObjectInContext(Items, 1, d));
            seen << values(contextObjectIterator(Items, d)).size();
        });
        reader.join();
        QCOMPARE(seen, (QList<int>{1, 10}));
    }

    // Every second object is an OtherItem, so of six objects the typed iterators yield the items
    // 0, 2, 4 and three others. Once next() has returned false, current() is no longer valid.
    void typedIteratorSkipsOtherClasses()
    {
        ScopedDatabase db;
        const int d = db.id();
        performEdit(
            [&] {
                for (int i = 0; i < 6; ++i) {
                    ObjectId id = NoObject;
                    addObject(Items, id, i % 2 ? ObjectPtr<>(new OtherItem) : ObjectPtr<>(new Item(i)), d);
                }
            },
            {}, {}, d);
        QList<int> found;
        TypedIterator<Item> items(objectIterator(Items, d));
        while (items.next())
            found << items.current()->value;
        QCOMPARE(found, (QList<int>{0, 2, 4}));
        QVERIFY(!items.current().isValid());

        int others = 0;
        for (TypedIterator<OtherItem> it(contextObjectIterator(Items, d)); it.next();)
            ++others;
        QCOMPARE(others, 3);

        // The base class sees every object.
        int all = 0;
        for (TypedIterator<ObjectBase> it(db->array(Items), false); it.next();)
            ++all;
        QCOMPARE(all, 6);
    }

    // Edits objects while walking over them, so the iterator must keep its place as the context
    // changes. Id 3, removed in the same transaction, is passed over; after the commit the values
    // are 100 to 109 without 103.
    void editIteratorWalksTheContext()
    {
        ScopedDatabase db;
        fill(db.id());
        EditTransaction t(db.id());
        removeObject(Items, findObject(Items, 3, db.id()), db.id());
        QList<ObjectId> ids;
        for (EditIterator it = editIterator(Items, db.id()); it.next();) {
            ids << it.current().objectId();
            ObjectPtr<Item> item = it.edit();
            item->value += 100;
        }
        QCOMPARE(ids, (QList<ObjectId>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
        t.commit();
        QCOMPARE(values(objectIterator(Items, db.id())), (QList<int>{100, 101, 102, 104, 105, 106, 107, 108, 109}));
    }

    // After six steps the iterator stands on id 5. Clearing the database takes that position away,
    // so next() throws code 12 naming id 5, where a plain false would look like a normal end. A
    // start at NoObject needs no position, so nextObject() just finds nothing.
    void steppingPastAClearedArrayFails()
    {
        ScopedDatabase db;
        fill(db.id());
        ObjectIterator it = objectIterator(Items, db.id());
        for (int i = 0; i < 6; ++i)
            QVERIFY(it.next());
        clearDatabase(db.id());
        try {
            it.next();
            QFAIL("no error");
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), 12);
            QCOMPARE(e.objectId(), 5);
            QCOMPARE(e.arrayId(), int(Items));
        }
        QCOMPARE(errorCode([&] { nextObjectInContext(*db->array(Items), 3); }), 12);
        QVERIFY(!nextObject(*db->array(Items), NoObject).isValid());
    }

    // Committed slots end at 9; the open transaction adds 20. The context step reaches 20 from 9
    // or 12 and reports the end from 20, but 21 lies past everything and gives code 12. The
    // committed step from 12 fails likewise, as it does not see the added object.
    void contextStepBeyondSlotsNeedsAViewEntry()
    {
        ScopedDatabase db;
        fill(db.id());
        EditTransaction t(db.id());
        ObjectId id = 20;
        addObject(Items, id, ObjectPtr<>(new Item(20)), db.id());
        const ArchiveArray &array = *db->array(Items);
        QCOMPARE(valueOf(nextObjectInContext(array, 9)), 20);
        QCOMPARE(valueOf(nextObjectInContext(array, 12)), 20);
        QVERIFY(!nextObjectInContext(array, 20).isValid());
        QCOMPARE(errorCode([&] { nextObjectInContext(array, 21); }), 12);
        QCOMPARE(errorCode([&] { nextObject(array, 12); }), 12);
    }

    // The direct connection runs the slot before performEdit() returns, and the context reads in
    // it must already give 22. No item has the start value -2, so a slot that was not called fails
    // the test.
    void changeSlotReadsCommittedData()
    {
        ScopedDatabase db;
        fill(db.id());
        const int d = db.id();
        ArrayTransponder listener(Items, d);
        int inSlot = -2;
        QList<int> iterated;
        ObjectPtr<> contextStep;
        connect(&listener, &ArrayTransponder::arrayChanged, this, [&] {
            inSlot = valueOf(findObjectInContext(Items, 2, d));
            iterated = values(contextObjectIterator(Items, d));
            contextStep = findObjectInArrayContext(*db->array(Items), 2);
        }, Qt::DirectConnection);

        performEdit([&] { ObjectPtr<Item> item = editObject(Items, 2, d); item->value = 22; }, {}, {}, d);
        QCOMPARE(inSlot, 22);
        QCOMPARE(iterated.size(), 10);
        QCOMPARE(valueOf(contextStep), 22);
    }
};

QTEST_GUILESS_MAIN(tst_Reading)
#include "tst_reading.moc"
