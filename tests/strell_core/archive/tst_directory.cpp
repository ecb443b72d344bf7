/*
 * Tests a directory that maps decimal keys to object ids and back, and that can also add, remove
 * and restore the objects themselves in a database array. The first two tests work on the bare
 * maps without a database; the others run against a ScopedDatabase. A key and an id may each be
 * listed once, so both maps must keep the same size. Refused calls are recognised by their
 * exception code.
 */
#include "archivetesthelpers.h"

#include "archive/directory.h"

#include <QtTest>

using namespace Archive;
using namespace ArchiveTest;

using ItemDirectory = Directory<Item, Items>;

class tst_Directory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries()
    {
        ItemDirectory directory;
        QCOMPARE(directory.arrayId, ArrayId(Items));
        QVERIFY(directory.isEmpty());
        QCOMPARE(directory.nextFreeKey(1), 1.0);

        QVERIFY(directory.insertEntry(1, 10));
        QVERIFY(directory.insertEntry(2, 11));
        QVERIFY(directory.insertEntry(1.5, 12));
        QVERIFY(!directory.insertEntry(2, 13)); // key in use
        QVERIFY(!directory.insertEntry(7, 10)); // id in use
        QCOMPARE(directory.count(), 3);
        QCOMPARE(directory.nextFreeKey(1), 3.0);

        QList<ObjectId> order;
        // Iteration follows the keys, not the order of insertion: keys 1, 1.5 and 2 give ids 10,
        // 12 and 11 although 12 went in last.
        for (const auto &entry : directory.keyMap())
            order << entry.second;
        QCOMPARE(order, (QList<ObjectId>{10, 12, 11}));

        decimal key = 0;
        QVERIFY(directory.keyOf(12, &key));
        QCOMPARE(key, 1.5);
        QVERIFY(directory.lastKey(&key));
        QCOMPARE(key, 2.0);
        QCOMPARE(directory.idAt(4), NoObject);

        // Removal from either side must clear both maps: removing key 1.5 forgets id 12, and
        // removing id 10 frees key 1. A second removal of 1.5 yields NoObject rather than an
        // error.
        QCOMPARE(directory.removeKey(1.5), ObjectId(12));
        QVERIFY(!directory.containsId(12));
        QCOMPARE(directory.removeKey(1.5), NoObject);
        QVERIFY(directory.removeId(10));
        QVERIFY(!directory.containsKey(1));
        QCOMPARE(directory.keyMap().size(), directory.idMap().size());
        directory.clearEntries();
        QVERIFY(directory.idMap().empty());
    }

    void move_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        // The value -1 stands for a move that must succeed; the others are expected exception
        // codes.
        QTest::addColumn<int>("error");
        QTest::newRow("to a free key") << 1.0 << 0.5 << -1;
        // Key 1 is in use, but by the moved entry itself, so this succeeds and is not the clash of
        // the last row.
        QTest::newRow("to its own key") << 1.0 << 1.0 << -1;
        QTest::newRow("from an unused key") << 4.0 << 0.5 << 31;
        QTest::newRow("to a used key") << 1.0 << 2.0 << 30;
    }

    void move()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, error);

        ItemDirectory directory;
        directory.insertEntry(1, 10);
        directory.insertEntry(2, 11);
        const auto before = directory.keyMap();
        try {
            directory.move(from, to, 3);
            QCOMPARE(error, -1);
            QCOMPARE(directory.idAt(to), ObjectId(10));
            decimal key = 0;
            QVERIFY(directory.keyOf(10, &key));
            QCOMPARE(key, to);
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), error);
            QCOMPARE(e.arrayId(), int(Items));
            QCOMPARE(e.databaseId(), 3);
            QCOMPARE(directory.keyMap(), before);
        }
        QCOMPARE(directory.keyMap().size(), directory.idMap().size());
    }

    void insertStoresAndLists()
    {
        ScopedDatabase db;
        ItemDirectory directory;
        EditTransaction t(db.id());
        ObjectId first = NoObject, second = NoObject;
        // With AppendKey the directory picks the key and returns it, here 1 and then 2; the id of
        // the new object comes back through the reference argument.
        QCOMPARE(directory.insert(ItemDirectory::AppendKey, ObjectPtr<Item>(new Item(1)), first, db.id()), 1.0);
        QCOMPARE(directory.insert(ItemDirectory::AppendKey, ObjectPtr<Item>(new Item(2)), second, db.id()), 2.0);
        ObjectId third = NoObject;
        QCOMPARE(directory.insert(0.5, ObjectPtr<Item>(new Item(3)), third, db.id()), 0.5);
        try {
            ObjectId unused = NoObject;
            directory.insert(2.0, ObjectPtr<Item>(new Item(4)), unused, db.id());
            QFAIL("no error");
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), 28);
            QCOMPARE(e.arrayId(), int(Items));
            QCOMPARE(e.objectId(), -1);
        }
        QList<int> inContext;
        directory.forEachObject(true, db.id(), [&](decimal, const ObjectPtr<Item> &item) { inContext << item->value; });
        QCOMPARE(inContext, (QList<int>{3, 1, 2}));
        QList<bool> committed;
        // The entries are listed at once, but their objects still exist in the context alone.
        // Reading committed data before the commit therefore gives three invalid pointers.
        directory.forEachObject(false, db.id(), [&](decimal, const ObjectPtr<Item> &item) { committed << item.isValid(); });
        QCOMPARE(committed, (QList<bool>{false, false, false}));
        t.commit();
        QCOMPARE(objectCount(Items, db.id()), 3);
        QCOMPARE(directory.object(2.0, false, db.id())->value, 2);
        QCOMPARE(directory.idAt(1.0), first);
    }

    void removeAndRestore()
    {
        ScopedDatabase db;
        ItemDirectory directory;
        ObjectId id = NoObject;
        performEdit([&] { directory.insert(ItemDirectory::AppendKey, ObjectPtr<Item>(new Item(7)), id, db.id()); }, {},
                    {}, db.id());

        ObjectPtr<Item> kept;
        performEdit([&] { kept = directory.removeByKey(1.0, db.id()); }, {}, {}, db.id());
        QVERIFY(kept.isValid());
        QCOMPARE(kept->value, 7);
        QVERIFY(directory.isEmpty());
        QVERIFY(!findObject(Items, id, db.id()).isValid());
        QVERIFY(!directory.removeByKey(1.0, db.id()).isValid());

        // Both refusals give 29 although no context is open: first for a null object, then for a
        // key occupied by a bare entry for id 99. That entry is dropped afterwards so that the
        // restore below starts from an empty directory.
        QCOMPARE(errorCode([&] { directory.restore(ObjectPtr<Item>(), 1.0, 0xffffffffu, db.id()); }), 29);
        directory.insertEntry(3.0, 99);
        QCOMPARE(errorCode([&] { directory.restore(kept, 3.0, 0xffffffffu, db.id()); }), 29);
        directory.removeKey(3.0);

        // The sequence 0xffffffff skips the check of the slot's history. The object returns under
        // its old id, as the same instance and not as a copy.
        QVERIFY(performEdit([&] { directory.restore(kept, 1.0, 0xffffffffu, db.id()); }, {}, {}, db.id()));
        QCOMPARE(directory.idAt(1.0), id);
        QCOMPARE(findObject(Items, id, db.id()).get(), static_cast<ObjectBase *>(kept.get()));
    }

    void insertExisting()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2});
        ItemDirectory directory;
        directory.insertExisting(1.0, 1, db.id());
        // Id 0 exists, but key 1 is taken. Next, id 5 has no object, as the array holds ids 0 and
        // 1, and id 1 is already listed under key 1; both of these give 32.
        QCOMPARE(errorCode([&] { directory.insertExisting(1.0, 0, db.id()); }), 28);
        QCOMPARE(errorCode([&] { directory.insertExisting(2.0, 5, db.id()); }), 32);
        QCOMPARE(errorCode([&] { directory.insertExisting(2.0, 1, db.id()); }), 32);
        QCOMPARE(directory.count(), 1);
        // Appending takes the first free whole key, not the infinite one.
        QCOMPARE(directory.insertExisting(ItemDirectory::AppendKey, 0, db.id()), 2.0);
        QCOMPARE(directory.idAt(2.0), 0);
    }
};

QTEST_GUILESS_MAIN(tst_Directory)
#include "tst_directory.moc"
