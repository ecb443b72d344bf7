/*
 * Tests the edit cycle of a database: a thread opens a context, adds, edits, removes, replaces or
 * restores objects in it, and then either commits the changes together or aborts them. A commit
 * finds conflicts by comparing sequence numbers, which a committed change raises. When it has
 * changed something, listeners receive the change set while the notification lock is held, and
 * starting an edit from such a listener is refused. The later tests use gates and extra threads to
 * hold commits, deliveries and a clear at chosen points.
 */
#include "archive/editcontext.h"
#include "archivetesthelpers.h"
#include "threadtesthelpers.h"

#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace Archive;
using namespace ArchiveTest;
using ThreadTest::Gate;
using ThreadTest::StateTimeoutMs;

namespace {

// Changes the context's clone, so the calling thread needs an open context on the database. The id
// must name an object visible in that context: editObject returns a null pointer for a missing
// one, and the result is dereferenced here without a test.
void setValue(int db, ArrayId array, ObjectId id, int value)
{
    ObjectPtr<Item> item = editObject(array, id, db);
    item->value = value;
}

} // namespace

// Tests that need a database create their own, so ids in its arrays start at 0 and the first
// commit of an object gives it the sequence 0x01000001. An expected error of -1 means that no
// archive_exception is thrown.
class tst_EditContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editingTwiceGivesOneClone()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1});
        const ObjectPtr<> before = findObject(Items, 0, db.id());

        EditTransaction t(db.id());
        const ObjectPtr<Item> first = editObject(Items, 0, db.id());
        const ObjectPtr<Item> second = editObject(Items, 0, db.id());
        // The second edit must return the clone made by the first. A fresh clone would start from
        // the committed value again and lose changes already made in this context.
        QVERIFY(first.get() == second.get());
        QVERIFY(first.get() != before.get());
        first->value = 2;
        // Committed data is untouched until the commit.
        QCOMPARE(valueOf(findObject(Items, 0, db.id())), 1);
        t.commit();

        const ObjectPtr<> after = findObject(Items, 0, db.id());
        QCOMPARE(valueOf(after), 2);
        // The commit puts the clone in place of the old version and raises the sequence by one. A
        // pointer taken earlier keeps the old version alive with its old value, so readers are not
        // disturbed by a commit.
        QCOMPARE(after.sequence(), before.sequence() + 1);
        QCOMPARE(valueOf(before), 1);
    }

    void editingAMissingObjectGivesNull()
    {
        ScopedDatabase db;
        EditTransaction t(db.id());
        QVERIFY(!editObject(Items, 0, db.id()).isValid());
        QVERIFY(!editObject(Items, NoObject, db.id()).isValid());
        // The two failed edits leave no trace in the context, so this commit has nothing to apply
        // and the database stays unmodified.
        t.commit();
        QVERIFY(!db->isModified());
    }

    void addThenRemoveChangesNothing()
    {
        ScopedDatabase db;
        ArrayTransponder listener(Items, db.id());
        QSignalSpy spy(&listener, &ArrayTransponder::arrayChanged);
        {
            EditTransaction t(db.id());
            ObjectId id = NoObject;
            addObject(Items, id, ObjectPtr<>(new Item(1)), db.id());
            QCOMPARE(id, ObjectId(0));
            // The object is known to the context alone, so it has to be looked up there. Its
            // removal cancels the addition, and the commit is left without a change to store or
            // announce.
            removeObject(Items, findObjectInContext(Items, id, db.id()), db.id());
            t.commit();
        }
        QCOMPARE(spy.count(), 0);
        QCOMPARE(objectCount(Items, db.id()), 0);
        QCOMPARE(db->array(Items)->slotCount(), ObjectId(0));
        QVERIFY(!db->isModified());
        // Id 0 is free again: claimable, and waiting for reuse.
        QCOMPARE(db->array(Items)->releasedIdCount(), qint64(1));
        EditTransaction t(db.id());
        // A value other than NoObject asks addObject for that very id, which shows that id 0 can
        // be claimed although it is also counted as released.
        ObjectId id = 0;
        addObject(Items, id, ObjectPtr<>(new Item(2)), db.id());
        t.commit();
        QCOMPARE(valueOf(findObject(Items, 0, db.id())), 2);
    }

    void editThenRemoveCommitsRemoval()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2});
        EditTransaction t(db.id());
        const ObjectPtr<> clone = editObject(Items, 1, db.id());
        // The clone is passed because a removal is checked against the version the context holds.
        // From here on the context treats the object as gone: both finding and editing it give
        // null, while committed data still has it until the commit.
        removeObject(Items, clone, db.id());
        QVERIFY(!findObjectInContext(Items, 1, db.id()).isValid());
        QVERIFY(!editObject(Items, 1, db.id()).isValid());
        t.commit();
        QVERIFY(!findObject(Items, 1, db.id()).isValid());
        QCOMPARE(objectCount(Items, db.id()), 1);
    }

    void changeAtEitherEndOrBetween_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("key");

        const QList<int> three{10, 20, 30};
        QTest::newRow("empty") << QList<int>() << 10;
        QTest::newRow("before the lowest") << three << 5;
        QTest::newRow("the lowest again") << three << 10;
        QTest::newRow("between, new") << three << 25;
        QTest::newRow("between, again") << three << 20;
        QTest::newRow("the highest again") << three << 30;
        QTest::newRow("beyond the highest") << three << 40;
        QTest::newRow("one key, again") << QList<int>{10} << 10;
    }

    // The quick paths past either end of a context's changes: a key set again replaces its
    // change, a new one is added, and each is found afterwards; the others stay as they were.
    void changeAtEitherEndOrBetween()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, key);

        std::map<int, int> changes;
        for (const int k : keys)
            changes[k] = k;
        // Before the change is set, the key may be found exactly when it was one of the starting
        // keys.
        QCOMPARE(findChange(changes, key) != changes.end(), keys.contains(key));
        // The negated key serves as a value that none of the starting entries has, so a replaced
        // change can be told from an old one. For key 25 the map grows from three entries to four;
        // for key 20 it stays at three.
        setChange(changes, key, -key);
        QCOMPARE(int(changes.size()), int(keys.size()) + (keys.contains(key) ? 0 : 1));
        const auto found = findChange(changes, key);
        QVERIFY(found != changes.end());
        QCOMPARE(found->second, -key);
        for (const int k : keys) {
            if (k != key)
                QCOMPARE(findChange(changes, k)->second, k);
        }
        // Neighbouring keys must not match. The starting keys lie ten apart, so neither key + 1
        // nor key - 1 is present in a row: with key 25, a search for 26 must report nothing
        // instead of stopping at 30.
        QVERIFY(findChange(changes, key + 1) == changes.end());
        QVERIFY(findChange(changes, key - 1) == changes.end());
    }

    void removingTwiceDoesNothing()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1});
        const ObjectPtr<> committed = findObject(Items, 0, db.id());
        EditTransaction t(db.id());
        removeObject(Items, committed, db.id());
        // The context already records the removal, so the second call is accepted without an error
        // and the commit still removes the object once.
        removeObject(Items, committed, db.id());
        t.commit();
        QCOMPARE(objectCount(Items, db.id()), 0);
    }

    void replaceAndRestore()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2});
        const ObjectPtr<> removed = findObject(Items, 1, db.id());
        {
            EditTransaction t(db.id());
            // A replacement names the version it is based on through the sequence, while the new
            // item starts without this id; the commit files it under id 0, as the checks below
            // confirm.
            replaceObject(Items, 0, findObject(Items, 0, db.id()).sequence(), ObjectPtr<>(new Item(10)), db.id());
            removeObject(Items, removed, db.id());
            t.commit();
        }
        QCOMPARE(valueOf(findObject(Items, 0, db.id())), 10);
        QCOMPARE(findObject(Items, 0, db.id()).sequence(), 0x01000002u);
        QCOMPARE(findObject(Items, 0, db.id())->objectId(), ObjectId(0));
        // The emptied slot counts on as well: the removal moves it from 0x01000001 to 0x01000002,
        // which is how a later restore can tell what happened to the slot in between.
        QCOMPARE(db->array(Items)->sequenceOf(1), 0x01000002u);
        {
            EditTransaction t(db.id());
            // The removed pointer still carries 0x01000001, the version before the removal. The
            // slot stands at 0x01000002, one removal later, so the restore is accepted and the
            // commit moves it on to 0x01000003.
            restoreObject(Items, removed, removed.sequence(), db.id());
            QCOMPARE(valueOf(findObjectInContext(Items, 1, db.id())), 2);
            t.commit();
        }
        const ObjectPtr<> restored = findObject(Items, 1, db.id());
        // The same instance goes back into the slot; restoring makes no copy.
        QVERIFY(restored.get() == removed.get());
        QCOMPARE(restored.sequence(), 0x01000003u);
        QCOMPARE(objectCount(Items, db.id()), 2);
    }

    void restoreChecksTheSlotHistory_data()
    {
        QTest::addColumn<bool>("reuseSlot");
        QTest::addColumn<bool>("skipCheck");
        QTest::addColumn<int>("commitError");
        QTest::newRow("untouched slot") << false << false << -1;
        QTest::newRow("slot reused since the removal") << true << false << 1;
        QTest::newRow("reused slot with the check skipped") << true << true << -1;
    }

    void restoreChecksTheSlotHistory()
    {
        QFETCH(bool, reuseSlot);
        QFETCH(bool, skipCheck);
        QFETCH(int, commitError);
        ScopedDatabase db;
        addItems(db.id(), Items, {1});
        const ObjectPtr<> removed = findObject(Items, 0, db.id());
        performEdit([&] { removeObject(Items, removed, db.id()); }, {}, {}, db.id());
        if (reuseSlot) {
            // Reusing the slot takes two commits, one to add and one to remove. Within a single
            // context the two would cancel out and the slot would show no history.
            performEdit(
                [&] {
                    ObjectId id = 0;
                    addObject(Items, id, ObjectPtr<>(new Item(5)), db.id());
                },
                {}, {}, db.id());
            performEdit([&] { removeObject(Items, findObject(Items, 0, db.id()), db.id()); }, {}, {}, db.id());
        }
        EditTransaction t(db.id());
        // The value 0xffffffff asks for the restore without a check of the slot's history. With
        // the real sequence, the reuse has moved the slot further than the one removal that a
        // restore allows for.
        restoreObject(Items, removed, skipCheck ? 0xffffffffu : removed.sequence(), db.id());
        // The restore call itself passes in these rows; a mismatch is reported when the commit
        // compares the sequences, as error 1.
        QCOMPARE(errorCode([&] { t.commit(); }), commitError);
        QCOMPARE(findObject(Items, 0, db.id()).isValid(), commitError == -1);
        // After a failed commit the id is free again.
        if (commitError != -1) {
            QVERIFY(performEdit(
                [&] {
                    ObjectId id = 0;
                    addObject(Items, id, ObjectPtr<>(new Item(7)), db.id());
                },
                {}, {}, db.id()));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("error");
        QTest::newRow("add without a context") << 0 << 14;
        QTest::newRow("edit without a context") << 1 << 14;
        QTest::newRow("commit without a context") << 2 << 14;
        QTest::newRow("add under a taken id") << 3 << 16;
        QTest::newRow("add beyond the capacity") << 4 << 16;
        QTest::newRow("remove an invalid pointer") << 5 << 19;
        QTest::newRow("remove with another version than the context's") << 6 << 20;
        QTest::newRow("restore an object the context changed") << 7 << 21;
        QTest::newRow("restore into an occupied slot") << 8 << 22;
        QTest::newRow("restore an invalid pointer") << 9 << 23;
        QTest::newRow("restore an id that cannot be claimed") << 10 << 24;
        QTest::newRow("replace an object the context changed") << 11 << 25;
        QTest::newRow("replace an empty slot") << 12 << 26;
        QTest::newRow("replace with a stale version") << 13 << 27;
        QTest::newRow("second begin on one thread") << 14 << 13;
        QTest::newRow("missing array") << 15 << 8;
        QTest::newRow("missing database") << 16 << 3;
        // Code 0 is a real error here, which is why success is expressed as -1 elsewhere.
        QTest::newRow("add a null object") << 17 << 0;
    }

    void refusals()
    {
        QFETCH(int, scenario);
        QFETCH(int, error);
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2});
        const int d = db.id();
        const ObjectPtr<> zero = findObject(Items, 0, d);
        // Scenarios 0 to 2 are about a missing context, so one is opened for the later scenarios
        // alone.
        if (scenario > 2)
            beginContext(d);

        const int code = errorCode([&] {
            ObjectId id = NoObject;
            switch (scenario) {
            case 0: addObject(Items, id, ObjectPtr<>(new Item), d); break;
            case 1: editObject(Items, 0, d); break;
            case 2: commitContext(d); break;
            // The setup filled ids 0 and 1, so a request for id 1 meets a taken slot. The next
            // scenario asks for 1000, which lies beyond the capacity; both are refused with 16.
            case 3: id = 1; addObject(Items, id, ObjectPtr<>(new Item), d); break;
            case 4: id = 1000; addObject(Items, id, ObjectPtr<>(new Item), d); break;
            case 5: removeObject(Items, ObjectPtr<>(), d); break;
            case 6: {
                // The edit gives the context its own version of object 0. The pointer handed to
                // removeObject then differs from it in sequence by 5, which is refused at once and
                // not first at the commit.
                editObject(Items, 0, d);
                ObjectPtr<> stale = zero;
                stale.setSequence(zero.sequence() + 5);
                removeObject(Items, stale, d);
                break;
            }
            // The edit makes object 0 part of the context's changes, and that is checked before
            // the occupied slot: the error is 21 here and 22 in the next scenario, which lacks the
            // edit.
            case 7: editObject(Items, 0, d); restoreObject(Items, zero, 0xffffffffu, d); break;
            case 8: restoreObject(Items, zero, 0xffffffffu, d); break;
            // The removed marker is a pointer that does not count as a valid object, so there is
            // nothing to restore.
            case 9: restoreObject(Items, ObjectPtr<>::removedMarker(), 0, d); break;
            case 10: {
                ObjectPtr<> far(new Item);
                // The id is set by hand because restoreObject takes it from the object. At 5000 it
                // lies above the 1000 that was already beyond the capacity, so it cannot be
                // claimed.
                far->setObjectId(5000);
                restoreObject(Items, far, 0xffffffffu, d);
                break;
            }
            case 11: editObject(Items, 0, d); replaceObject(Items, 0, zero.sequence(), ObjectPtr<>(new Item), d); break;
            case 12: replaceObject(Items, 7, 0, ObjectPtr<>(new Item), d); break;
            // The sequence is one lower than the committed one, as if the caller had seen an older
            // version. A replacement is refused directly in that case, before any commit.
            case 13: replaceObject(Items, 0, zero.sequence() - 1, ObjectPtr<>(new Item), d); break;
            // The context opened above belongs to this thread, which may hold one context for a
            // database at a time. That first context must survive the refusal, since it is used
            // for the commit below.
            case 14: beginContext(d); break;
            case 15: editObject(2, 0, d); break;
            case 16: editObject(Items, 0, 99); break;
            case 17: addObject(Items, id, ObjectPtr<>(), d); break;
            }
        });
        QCOMPARE(code, error);

        // A refusal leaves the context usable and as it was.
        if (scenario > 2) {
            // Object 1 is not changed by any scenario, so it can show that the context still takes
            // edits and commits them.
            setValue(d, Items, 1, 20);
            commitContext(d);
            QCOMPARE(valueOf(findObject(Items, 1, d)), 20);
        }
        QCOMPARE(objectCount(Items, d), 2);
        // Scenarios 6, 7 and 11 leave an unchanged clone of object 0 in the context. Committing it
        // stores the same value, so this check holds for them too.
        QCOMPARE(valueOf(findObject(Items, 0, d)), 1);
    }

    // The exception of a refused edit names the database, array and object the call was about.
    void refusalsNameTheirObject_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("delivering");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("objectId");
        // An edit iterator concerns a whole array, so its exception has -1 in place of an object
        // id.
        const int none = -1;
        QTest::newRow("add without a context") << 0 << false << 14 << 4;
        QTest::newRow("edit without a context") << 1 << false << 14 << 0;
        QTest::newRow("remove without a context") << 2 << false << 14 << 0;
        QTest::newRow("replace without a context") << 3 << false << 14 << 0;
        QTest::newRow("restore without a context") << 4 << false << 14 << 0;
        QTest::newRow("add while delivering") << 0 << true << 15 << 4;
        QTest::newRow("edit while delivering") << 1 << true << 15 << 0;
        QTest::newRow("remove while delivering") << 2 << true << 15 << 0;
        QTest::newRow("replace while delivering") << 3 << true << 15 << 0;
        QTest::newRow("restore while delivering") << 4 << true << 15 << 0;
        QTest::newRow("edit iterator while delivering") << 5 << true << 15 << none;
    }

    void refusalsNameTheirObject()
    {
        QFETCH(int, operation);
        QFETCH(bool, delivering);
        QFETCH(int, error);
        QFETCH(int, objectId);
        ScopedDatabase db;
        const int d = db.id();
        addItems(d, Items, {1});
        const ObjectPtr<> zero = findObject(Items, 0, d);

        // The fields start at -2 because -1 is a value the exception can really report. If nothing
        // is thrown, they cannot be mistaken for a match.
        int code = -1, objectField = -2, arrayField = -2, databaseField = -2;
        const auto run = [&] {
            try {
                // An add names the id that was asked for, so 4 must appear in the exception
                // although no object is stored there.
                ObjectId id = 4;
                switch (operation) {
                case 0: addObject(Items, id, ObjectPtr<>(new Item), d); break;
                case 1: editObject(Items, 0, d); break;
                case 2: removeObject(Items, zero, d); break;
                case 3: replaceObject(Items, 0, zero.sequence(), ObjectPtr<>(new Item), d); break;
                case 4: restoreObject(Items, zero, 0xffffffffu, d); break;
                case 5: editIterator(Items, d); break;
                }
            } catch (const archive_exception &e) {
                code = e.code();
                objectField = e.objectId();
                arrayField = e.arrayId();
                databaseField = e.databaseId();
            }
        };
        if (delivering) {
            // The listener watches Small while the refused calls go to Items: during a delivery
            // the edit is refused for the database and not just for the array being announced. No
            // context is open at that point either, yet the code is 15 and not 14.
            ArrayTransponder listener(Small, d);
            connect(&listener, &ArrayTransponder::arrayChanged, this, run, Qt::DirectConnection);
            addItems(d, Small, {1});
        } else {
            run();
        }
        QCOMPARE(code, error);
        QCOMPARE(objectField, objectId);
        QCOMPARE(arrayField, int(Items));
        QCOMPARE(databaseField, d);
    }

    void abortGivesEverythingBack()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2, 3});
        const ObjectPtr<> two = findObject(Items, 2, db.id());
        performEdit([&] { removeObject(Items, two, db.id()); }, {}, {}, db.id());
        // Counted after id 2 was removed, so that the comparison below covers just what the
        // aborted context adds.
        const qint64 waitingBefore = db->array(Items)->releasedIdCount();
        {
            EditTransaction t(db.id());
            ObjectId added = NoObject;
            addObject(Items, added, ObjectPtr<>(new Item(4)), db.id());
            ObjectId reserved = NoObject;
            addObject(Items, reserved, ObjectPtr<>(new Item(5)), db.id());
            // Adding and removing in the same context still takes an id, and the abort has to give
            // that one back as well.
            removeObject(Items, findObjectInContext(Items, reserved, db.id()), db.id());
            restoreObject(Items, two, two.sequence(), db.id());
            setValue(db.id(), Items, 0, 10);
            removeObject(Items, findObject(Items, 1, db.id()), db.id());
            // The scope ends without a commit, so the destructor of the transaction aborts the
            // context.
            QVERIFY(db->hasContext());
        }
        QVERIFY(!db->hasContext());
        QCOMPARE(valueOf(findObject(Items, 0, db.id())), 1);
        QCOMPARE(valueOf(findObject(Items, 1, db.id())), 2);
        QVERIFY(!findObject(Items, 2, db.id()).isValid());
        QCOMPARE(objectCount(Items, db.id()), 2);
        // The restored id 2 and the two fresh ids wait for reuse again.
        QCOMPARE(db->array(Items)->releasedIdCount(), waitingBefore + 2);
        // Ids 3 and 4 went to the two aborted adds and now wait with id 2. The next add gets the
        // fresh id 5 all the same: released ids are not handed out at once.
        QCOMPARE(addItems(db.id(), Items, {6}), QList<ObjectId>{5});
        // A later context starts clean.
        EditTransaction t(db.id());
        QCOMPARE(valueOf(findObjectInContext(Items, 0, db.id())), 1);
    }

    void abortWithoutContextDoesNothing()
    {
        ScopedDatabase db;
        // Aborting without a context is accepted silently, unlike committing, which gives error
        // 14. Cleanup code can therefore call it without asking first.
        abortContext(db.id());
        QVERIFY(!db->hasContext());
    }

    void emptyCommitChangesNothing()
    {
        // The delays are set so that automatic saving is configured, and the missing timer request
        // comes from the empty commit rather than from the record.
        ScopedDatabase db(info(5000, 60000));
        int hookCalls = 0;
        db->setAfterCommitHook([&](qint32) { ++hookCalls; });
        ArrayTransponder listener(Items, db.id());
        QSignalSpy changes(&listener, &ArrayTransponder::arrayChanged);
        QSignalSpy autoSave(db.operator->(), &Database::requestAutoSaveTimer);
        EditTransaction t(db.id());
        t.commit();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(autoSave.count(), 0);
        QCOMPARE(hookCalls, 0);
        QVERIFY(!db->isModified());
        QVERIFY(!db->hasContext());
    }

    void commitMarksModifiedAndCallsHook()
    {
        ScopedDatabase db;
        QList<qint32> hookCalls;
        db->setAfterCommitHook([&](qint32 id) { hookCalls << id; });
        QSignalSpy autoSave(db.operator->(), &Database::requestAutoSaveTimer);
        addItems(db.id(), Items, {1});
        QVERIFY(db->isModified());
        // One commit with a stored change requests the timer once and calls the hook once, with
        // the id of its database.
        QCOMPARE(autoSave.count(), 1);
        QCOMPARE(hookCalls, QList<qint32>{db.id()});
    }

    void transientChangesDoNotMarkModified()
    {
        ScopedDatabase db;
        QSignalSpy autoSave(db.operator->(), &Database::requestAutoSaveTimer);
        // Changes to Scratch are committed and readable like others, but they neither mark the
        // database as modified nor request an automatic save. Both an add and a later edit are
        // covered.
        addItems(db.id(), Scratch, {1, 2});
        QCOMPARE(objectCount(Scratch, db.id()), 2);
        QVERIFY(!db->isModified());
        QCOMPARE(autoSave.count(), 0);

        EditTransaction t(db.id());
        setValue(db.id(), Scratch, 0, 3);
        t.commit();
        QVERIFY(!db->isModified());
    }

    void performEditOutcomes()
    {
        ScopedDatabase db;
        int errors = 0;
        int committed = 0;
        // The two counters follow the outcome: a failed edit calls the first function, a committed
        // one the second. Their running totals are compared after the steps, so the order of the
        // blocks below matters.
        const auto onError = [&] { ++errors; };
        const auto onCommitted = [&] { ++committed; };

        // Five adds into an array of four: the fifth fails and none is committed.
        QVERIFY(!performEdit(
            [&] {
                for (int i = 0; i < 5; ++i) {
                    ObjectId id = NoObject;
                    addObject(Small, id, ObjectPtr<>(new Item(i)), db.id());
                }
            },
            onError, onCommitted, db.id()));
        QCOMPARE(errors, 1);
        QCOMPARE(committed, 0);
        QCOMPARE(objectCount(Small, db.id()), 0);

        QVERIFY(performEdit(
            [&] {
                ObjectId id = NoObject;
                addObject(Items, id, ObjectPtr<>(new Item(1)), db.id());
            },
            onError, onCommitted, db.id()));
        QCOMPARE(committed, 1);
        QCOMPARE(objectCount(Items, db.id()), 1);

        // An archive error inside the edit aborts: nothing is committed.
        QVERIFY(!performEdit(
            [&] {
                ObjectId id = NoObject;
                addObject(Items, id, ObjectPtr<>(new Item(2)), db.id());
                // The invalid pointer raises an archive error after a valid add. The count stays
                // at 1 afterwards because the abort drops the add too.
                removeObject(Items, ObjectPtr<>(), db.id());
            },
            onError, onCommitted, db.id()));
        QCOMPARE(errors, 2);
        QCOMPARE(committed, 1);
        QCOMPARE(objectCount(Items, db.id()), 1);
        QVERIFY(!db->hasContext());

        // Other exceptions pass through, after the abort.
        QVERIFY_EXCEPTION_THROWN(performEdit(
                                     [&] {
                                         setValue(db.id(), Items, 0, 9);
                                         // A foreign exception reaches the caller and does not
                                         // count as an edit error: the error function is not
                                         // called and its counter stays at 2. The changed value is
                                         // dropped with the context.
                                         throw std::logic_error("boom");
                                     },
                                     onError, onCommitted, db.id()),
                                 std::logic_error);
        QCOMPARE(errors, 2);
        QVERIFY(!db->hasContext());
        QCOMPARE(valueOf(findObject(Items, 0, db.id())), 1);

        // Calling an empty std::function throws std::bad_function_call, which takes the same path
        // as other foreign exceptions, including the abort.
        QVERIFY_EXCEPTION_THROWN(performEdit(std::function<void()>(), onError, onCommitted, db.id()),
                                 std::bad_function_call);
        QVERIFY(!db->hasContext());

        // Error and committed functions are optional.
        QVERIFY(!performEdit([&] { removeObject(Items, ObjectPtr<>(), db.id()); }, {}, {}, db.id()));
        // No context can be opened on an unknown database. This failure before the edit has
        // started is also turned into a plain false.
        QVERIFY(!performEdit([] {}, {}, {}, 77));
    }

    void nestedTransactionIsRefusedAndLeavesTheOuterOne()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1});
        EditTransaction outer(db.id());
        setValue(db.id(), Items, 0, 5);
        bool errorCalled = false;
        // performEdit cannot open a second context on this thread. It must not abort on that
        // failure, because the open context belongs to the outer transaction, whose change is
        // still committed below.
        QVERIFY(!performEdit([] {}, [&] { errorCalled = true; }, {}, db.id()));
        QVERIFY(errorCalled);
        outer.commit();
        QCOMPARE(valueOf(findObject(Items, 0, db.id())), 5);
    }

    void contextsOfDatabasesAreIndependent()
    {
        ScopedDatabase a;
        ScopedDatabase b;
        // One thread may have a context open on each of two databases at the same time. They are
        // committed in the reverse order of opening to show that neither depends on the other.
        EditTransaction ta(a.id());
        EditTransaction tb(b.id());
        ObjectId id = NoObject;
        addObject(Items, id, ObjectPtr<>(new Item(1)), a.id());
        // addObject has written the assigned id into the variable. Without the reset, the next
        // call would ask for that particular id instead of a fresh one.
        id = NoObject;
        addObject(Items, id, ObjectPtr<>(new Item(2)), b.id());
        tb.commit();
        QCOMPARE(objectCount(Items, b.id()), 1);
        QCOMPARE(objectCount(Items, a.id()), 0);
        ta.commit();
        QCOMPARE(valueOf(findObject(Items, 0, a.id())), 1);
        QCOMPARE(valueOf(findObject(Items, 0, b.id())), 2);
    }

    void contextLeftOpenByAnEndedThreadIsFreed()
    {
        ScopedDatabase db;
        std::thread worker([&] {
            // The context is opened directly because an EditTransaction would abort it at the end
            // of its scope, and nothing would be left open when the thread ends.
            beginContext(db.id());
            ObjectId id = NoObject;
            addObject(Items, id, ObjectPtr<>(new Item(1)), db.id());
        });
        worker.join();
        // The worker's context went with its thread; nothing of it was committed, and the leak
        // checker sees whether its memory was freed.
        QCOMPARE(objectCount(Items, db.id()), 0);
        QVERIFY(!db->hasContext());
    }

    void changesInAnyOrderAreSeenAndCommitted_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("ascending ids") << 0;
        QTest::newRow("descending ids") << 1;
        QTest::newRow("ids out of order") << 2;
    }

    // Adds 300 objects under wanted ids in one order, then changes every third and removes every
    // fifth in the other direction, all in one context: reads in context and the walk of an
    // edit iterator see each change, and the commit stores them all.
    void changesInAnyOrderAreSeenAndCommitted()
    {
        QFETCH(int, order);
        ScopedDatabase db;
        const int d = db.id();
        constexpr int count = 300;
        std::vector<ObjectId> ids;
        // Since 7 and 300 have no common factor, i * 7 modulo 300 reaches each id from 0 to 299
        // once, but out of order: 0, 7, 14 and so on, with id 1 coming at i = 43.
        for (int i = 0; i < count; ++i)
            ids.push_back(ObjectId(order == 1 ? count - 1 - i : order == 2 ? (i * 7) % count : i));

        EditTransaction t(d);
        for (ObjectId wanted : ids) {
            ObjectId id = wanted;
            addObject(Items, id, ObjectPtr<>(new Item(int(wanted))), d);
            QCOMPARE(id, wanted);
        }
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            // The edit has to come before the removal. A multiple of 15 meets both conditions, and
            // once removed it could not be edited any more.
            if (*it % 3 == 0)
                setValue(d, Items, *it, int(*it) + 1000);
            if (*it % 5 == 0)
                removeObject(Items, findObjectInContext(Items, *it, d), d);
        }
        // Removal wins over a change, so divisibility by 5 is tested first. Id 7 gives 7, id 9
        // gives 1009, and id 15 gives -1, which is what valueOf reports for a missing object.
        const auto expected = [](ObjectId id) { return id % 5 == 0 ? -1 : id % 3 == 0 ? int(id) + 1000 : int(id); };
        int seen = 0;
        for (ObjectId id = 0; id < ObjectId(count); ++id)
            QCOMPARE(valueOf(findObjectInContext(Items, id, d)), expected(id));
        ObjectId previous = NoObject;
        for (auto it = editIterator(Items, d); it.next(); ++seen) {
            const ObjectId id = it.current().objectId();
            // The walk must go up by id whatever the order in which the changes were made.
            // NoObject marks that there is no previous id yet.
            QVERIFY(previous == NoObject || id > previous);
            QCOMPARE(valueOf(it.current()), expected(id));
            previous = id;
        }
        // Of 300 objects, 60 have an id divisible by 5 and are removed, so the walk must meet 240.
        QCOMPARE(seen, count - count / 5);
        t.commit();

        QCOMPARE(objectCount(Items, d), count - count / 5);
        for (ObjectId id = 0; id < ObjectId(count); ++id)
            QCOMPARE(valueOf(findObject(Items, id, d)), expected(id));
    }

    // A listener keeps a commit's change set and lets it go on another thread while this one
    // commits again: each set holds its own changes.
    void changeSetsOutliveTheirCommitOnOtherThreads()
    {
        ScopedDatabase db;
        const int d = db.id();
        ArrayTransponder listener(Items, d);
        std::vector<std::shared_ptr<const ArrayChangeSet>> kept;
        QObject::connect(&listener, &ArrayTransponder::arrayChanged, &listener,
                         [&](const ArrayChangeSignal &signal) { kept.push_back(signal.changes); });
        for (int round = 0; round < 4; ++round) {
            EditTransaction t(d);
            for (int i = 0; i < 50; ++i) {
                // Round r fills the ids from r * 50 to r * 50 + 49 with the value r, so an entry
                // of a kept set can be matched to its round by its id as well as by its value.
                ObjectId id = ObjectId(round * 50 + i);
                addObject(Items, id, ObjectPtr<>(new Item(round)), d);
            }
            t.commit();
        }
        QCOMPARE(int(kept.size()), 4);
        // The two pointers are moved out of the vector before the thread starts. The thread
        // therefore does not touch the vector, to which the listener appends during the commit
        // below, and it gives up the last references kept by this test.
        std::thread releaser([first = std::move(kept[0]), second = std::move(kept[1])]() mutable {
            first.reset();
            second.reset();
        });
        {
            EditTransaction t(d);
            for (ObjectId id = 0; id < 50; ++id)
                setValue(d, Items, id, 99);
            t.commit();
        }
        releaser.join();
        QCOMPARE(int(kept.size()), 5);
        // Rounds 0 and 1 were moved away and their places hold null pointers, so checking starts
        // at round 2. Ids 100 to 149 divided by 50 give 2, as round 2 requires.
        for (int round = 2; round < 4; ++round) {
            QCOMPARE(int(kept[size_t(round)]->size()), 50);
            for (const ArrayObjectChange &change : *kept[size_t(round)]) {
                QCOMPARE(change.objectId / 50, ObjectId(round));
                QCOMPARE(valueOf(change.newVersion), round);
            }
        }
        QCOMPARE(int(kept[4]->size()), 50);
        for (const ArrayObjectChange &change : *kept[4])
            QCOMPARE(valueOf(change.newVersion), 99);
    }

    void commitOfManyArraysAppliesAll()
    {
        ScopedDatabase db;
        EditTransaction t(db.id());
        for (ArrayId array : {Big, Scratch, Items, Small}) {
            ObjectId id = NoObject;
            // The stored value is the array's own id, so a change applied to the wrong array would
            // show up. As the arrays are empty, each add gets id 0.
            addObject(array, id, ObjectPtr<>(new Item(int(array))), db.id());
        }
        t.commit();
        for (ArrayId array : {Big, Scratch, Items, Small})
            QCOMPARE(valueOf(findObject(array, 0, db.id())), int(array));
    }

    // --- threads ---------------------------------------------------------------------------

    void conflictingCommitFromAnotherThreadFails()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {0, 1, 2, 3});
        const int d = db.id();
        Gate bothEdited, firstCommitted;
        int secondError = -1;
        // Starts as true so that the check below fails unless the second thread really reports
        // that its context is gone.
        bool secondHasContext = true;
        ObjectId secondAdded = NoObject;

        std::thread second([&] {
            EditTransaction t(d);
            setValue(d, Items, 3, 200);
            addObject(Items, secondAdded, ObjectPtr<>(new Item(99)), d);
            bothEdited.open();
            // The second thread has its clone before the first commit happens and tries its own
            // commit afterwards. Its edit is thus based on a version that is out of date by then.
            firstCommitted.wait();
            secondError = errorCode([&] { t.commit(); });
            secondHasContext = db->hasContext();
        });

        {
            EditTransaction t(d);
            setValue(d, Items, 3, 100);
            // Without this wait the second thread could clone the already committed value 100, and
            // there would be no conflict to detect.
            bothEdited.wait();
            t.commit();
        }
        firstCommitted.open();
        second.join();

        QCOMPARE(secondError, 1);
        QVERIFY(!secondHasContext);
        QCOMPARE(valueOf(findObject(Items, 3, d)), 100);
        // The sequence went up once, from 0x01000001 to 0x01000002, so just one of the two edits
        // was applied. The object added by the failing thread is missing as well, since a commit
        // applies its changes together or not at all.
        QCOMPARE(findObject(Items, 3, d).sequence(), 0x01000002u);
        QCOMPARE(objectCount(Items, d), 4);
        // The id the failed commit took is free again and comes back on claim.
        QCOMPARE(secondAdded, ObjectId(4));
        EditTransaction t(d);
        ObjectId id = 4;
        addObject(Items, id, ObjectPtr<>(new Item(4)), d);
        t.commit();
    }

    void staleRemovalFailsTheCommit()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1});
        const int d = db.id();
        const ObjectPtr<> taken = findObject(Items, 0, d);
        std::thread other([&] { performEdit([&] { setValue(d, Items, 0, 2); }, {}, {}, d); });
        other.join();
        EditTransaction t(d);
        // The removal is accepted here because the context holds no version of its own to compare
        // with. The commit then finds that the pointer's sequence is older than the stored one.
        removeObject(Items, taken, d);
        QCOMPARE(errorCode([&] { t.commit(); }), 1);
        QCOMPARE(valueOf(findObject(Items, 0, d)), 2);
    }

    void failedCommitChangesNothing()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {1, 2});
        db->setModified(false);
        const int d = db.id();
        int hookCalls = 0;
        db->setAfterCommitHook([&](qint32) { ++hookCalls; });
        ArrayTransponder listener(Items, d);
        QSignalSpy changes(&listener, &ArrayTransponder::arrayChanged);
        const ObjectPtr<> taken = findObject(Items, 1, d);
        // This commit makes the pointer taken above outdated. It also marks the database, fires
        // the signal and calls the hook, so these traces are cleared before the commit under test.
        performEdit([&] { setValue(d, Items, 1, 5); }, {}, {}, d);
        changes.clear();
        db->setModified(false);
        hookCalls = 0;

        EditTransaction t(d);
        // The edit and the add would be valid by themselves. They are there to show that a
        // conflict elsewhere in the same context keeps them from being applied too.
        setValue(d, Items, 0, 10);
        ObjectId added = NoObject;
        addObject(Items, added, ObjectPtr<>(new Item(3)), d);
        removeObject(Items, taken, d); // stale
        try {
            t.commit();
            QFAIL("no error");
        } catch (const archive_exception &e) {
            QCOMPARE(e.code(), 1);
            QCOMPARE(e.databaseId(), d);
            // A conflict found by the commit names the database alone; array and object stay at
            // -1, unlike in the exceptions of refused edits.
            QCOMPARE(e.arrayId(), -1);
            QCOMPARE(e.objectId(), -1);
        }
        QCOMPARE(valueOf(findObject(Items, 0, d)), 1);
        QCOMPARE(findObject(Items, 0, d).sequence(), 0x01000001u);
        QVERIFY(!findObject(Items, added, d).isValid());
        QCOMPARE(objectCount(Items, d), 2);
        QVERIFY(!db->isModified());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(hookCalls, 0);
        QVERIFY(!db->hasContext());
        // The failed commit has already closed the context, so editing gives 14. The change cannot
        // be retried in place; it needs a new context.
        QCOMPARE(errorCode([&] { editObject(Items, 0, d); }), 14);
    }

    void editingFromAChangeSlotIsRefused()
    {
        ScopedDatabase db;
        const int d = db.id();
        ArrayTransponder listener(Items, d);
        int beginError = -1, editError = -1, iteratorError = -1, commitError = -1;
        bool performResult = true;
        bool errorFunctionCalled = false;
        bool heldNotification = false;
        connect(&listener, &ArrayTransponder::arrayChanged, this, [&] {
            heldNotification = db->isNotifyingThread();
            beginError = errorCode([&] { beginContext(d); });
            editError = errorCode([&] { editObject(Items, 0, d); });
            iteratorError = errorCode([&] { editIterator(Items, d); });
            // The commit has closed its context before it delivers, so a commit from the slot
            // finds none and gives 14, where the other calls give 15. The abort after it does
            // nothing for the same reason.
            commitError = errorCode([&] { commitContext(d); });
            abortContext(d);
            performResult = performEdit([] {}, [&] { errorFunctionCalled = true; }, {}, d);
        }, Qt::DirectConnection);

        addItems(d, Items, {1});
        QVERIFY(heldNotification);
        QCOMPARE(beginError, 15);
        QCOMPARE(editError, 15);
        QCOMPARE(iteratorError, 15);
        QCOMPARE(commitError, 14);
        QVERIFY(!performResult);
        QVERIFY(errorFunctionCalled);
        QVERIFY(!db->isNotifyingThread());
        // Editing works again once the delivery is over.
        addItems(d, Items, {2});
    }

    void locksDuringDeliveryAndWaitingCommit()
    {
        ScopedDatabase db;
        const int d = db.id();
        ArrayTransponder listener(Items, d);
        Gate inDelivery, releaseDelivery;
        bool notifierHeld[4] = {};
        std::vector<int> deliveryOrder;
        std::mutex orderMutex;
        // The direct connection runs the slot on the committing thread, inside the delivery. A
        // queued call would run on the test's thread, where neither the lock checks nor the
        // blocking would concern the delivery.
        connect(&listener, &ArrayTransponder::arrayChanged, this, [&](const ArrayChangeSignal &change) {
            const int value = valueOf(change.changes->begin()->newVersion);
            {
                std::lock_guard<std::mutex> lock(orderMutex);
                deliveryOrder.push_back(value);
            }
            // Just the first delivery is held up and inspected; the one for value 2 records its
            // place in the order and returns.
            if (value != 1)
                return;
            // The results are stored and checked later on the test's own thread, once the gate has
            // shown that they are written.
            notifierHeld[0] = db->contextLock().isHeldByCurrentThread();
            notifierHeld[1] = db->structureLock().isHeldByCurrentThread();
            notifierHeld[2] = db->dataLock().isHeldByCurrentThread();
            notifierHeld[3] = db->notificationLock().isHeldByCurrentThread();
            inDelivery.open();
            releaseDelivery.wait();
        }, Qt::DirectConnection);

        std::thread notifier([&] { addItems(d, Items, {1}); });
        std::thread second;
        // A failed check returns early: the threads are let go and joined all the same.
        const auto joinAll = qScopeGuard([&] {
            releaseDelivery.open();
            if (notifier.joinable())
                notifier.join();
            if (second.joinable())
                second.join();
        });
        inDelivery.wait();
        // Delivery holds only the notification lock: this thread can read, edit and even
        // apply a commit; only its own delivery waits.
        QVERIFY(notifierHeld[3]);
        QVERIFY(!notifierHeld[0] && !notifierHeld[1] && !notifierHeld[2]);
        // The notification lock has an owner, but that is the notifier thread, so the question
        // asked on this thread gives false.
        QVERIFY(!db->isNotifyingThread());
        QVERIFY(db->notificationLock().owner() != RecursiveLock::NoOwner);
        QCOMPARE(valueOf(findObject(Items, 0, d)), 1);

        Gate secondApplied;
        second = std::thread([&] {
            EditTransaction t(d);
            ObjectId id = NoObject;
            addObject(Items, id, ObjectPtr<>(new Item(2)), d);
            // The commit applies and then waits for the first delivery, holding the context
            // and structure locks but not the data lock.
            secondApplied.open();
            t.commit();
        });
        secondApplied.wait();
        // The gate opens before the commit starts, so the expected lock state is polled for. One
        // thread must own both the context and the structure lock while the data lock is free.
        QTRY_VERIFY_WITH_TIMEOUT(db->structureLock().owner() != RecursiveLock::NoOwner
                                     && db->contextLock().owner() == db->structureLock().owner()
                                     && db->dataLock().owner() == RecursiveLock::NoOwner,
                                 StateTimeoutMs);
        // The second object can be read although its delivery has not begun: applying a commit
        // does not wait for the delivery of an earlier one.
        QTRY_COMPARE_WITH_TIMEOUT(objectCount(Items, d), 2, StateTimeoutMs);

        releaseDelivery.open();
        notifier.join();
        second.join();
        // Deliveries keep commit order.
        QCOMPARE(deliveryOrder, (std::vector<int>{1, 2}));
    }

    void clearWaitsForADeliveryThatReads()
    {
        ScopedDatabase db;
        const int d = db.id();
        addItems(d, Items, {1});
        // Created after the items were added, since the slot blocks and would otherwise hold up
        // this thread in its own setup.
        ArrayTransponder listener(Items, d);
        Gate inDelivery, readNow;
        // Starts at -2 because -1 would be the result for a missing object, so a slot that did not
        // run can be told from one that found nothing.
        int readInListener = -2;
        connect(&listener, &ArrayTransponder::arrayChanged, this, [&] {
            inDelivery.open();
            readNow.wait();
            // Needs the data lock while a clear on another thread already holds the context
            // and structure locks.
            readInListener = valueOf(findObject(Items, 0, d));
        }, Qt::DirectConnection);

        std::thread committer([&] { performEdit([&] { setValue(d, Items, 0, 2); }, {}, {}, d); });
        std::thread clearer;
        const auto joinAll = qScopeGuard([&] {
            readNow.open();
            if (committer.joinable())
                committer.join();
            if (clearer.joinable())
                clearer.join();
        });
        inDelivery.wait();
        clearer = std::thread([&] { clearDatabase(d); });
        // Delivery holds neither of these locks, so an owner means that the clear has started. It
        // must wait for the delivery without holding the data lock, or the read in the slot and
        // the clear would block each other for good.
        QTRY_VERIFY_WITH_TIMEOUT(db->structureLock().owner() != RecursiveLock::NoOwner, StateTimeoutMs);
        readNow.open();
        committer.join();
        clearer.join();
        // The slot reads the freshly committed 2, so the clear had not yet removed the object; by
        // the time both threads are joined, it has.
        QCOMPARE(readInListener, 2);
        QCOMPARE(objectCount(Items, d), 0);
    }

    void manyThreadsCommitDisjointEdits()
    {
        ScopedDatabase db;
        const int d = db.id();
        constexpr int threads = 4;
        constexpr int rounds = 50;
        std::vector<std::thread> workers;
        std::atomic<int> failures{0};
        for (int w = 0; w < threads; ++w) {
            workers.emplace_back([&, w] {
                for (int r = 0; r < rounds; ++r) {
                    // Each edit adds an object under an id of its own, so the commits have nothing
                    // in common to conflict over and a single failure counts against the test.
                    if (!performEdit(
                            [&] {
                                ObjectId id = NoObject;
                                // With at most 50 rounds, w * 1000 + r is different for each edit,
                                // for example 3049 for the last round of worker 3. The set below
                                // thus exposes lost or doubled objects, which a count alone might
                                // miss.
                                addObject(Items, id, ObjectPtr<>(new Item(w * 1000 + r)), d);
                            },
                            {}, {}, d))
                        ++failures;
                }
            });
        }
        for (auto &t : workers)
            t.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(objectCount(Items, d), threads * rounds);
        QSet<int> values;
        for (auto it = objectIterator(Items, d); it.next();)
            values.insert(valueOf(it.current()));
        QCOMPARE(values.size(), threads * rounds);
    }

    void concurrentEditsOfOneObjectLoseNoUpdate()
    {
        ScopedDatabase db;
        addItems(db.id(), Items, {0});
        const int d = db.id();
        constexpr int threads = 4;
        constexpr int increments = 50;
        std::vector<std::thread> workers;
        for (int w = 0; w < threads; ++w) {
            workers.emplace_back([&] {
                // The counter moves on only after a successful commit. After a conflict the loop
                // runs the edit again, and the new context clones the value that the other thread
                // has stored meanwhile.
                for (int done = 0; done < increments;) {
                    if (performEdit([&] { ObjectPtr<Item> item = editObject(Items, 0, d); ++item->value; }, {}, {}, d))
                        ++done;
                }
            });
        }
        for (auto &t : workers)
            t.join();
        QCOMPARE(valueOf(findObject(Items, 0, d)), threads * increments);
        // 4 threads with 50 increments make 200 commits on top of the first version, which gives
        // 0x010000C9. Failed attempts must not raise the sequence.
        QCOMPARE(findObject(Items, 0, d).sequence(), quint32(0x01000001 + threads * increments));
    }
};

QTEST_GUILESS_MAIN(tst_EditContext)
#include "tst_editcontext.moc"
