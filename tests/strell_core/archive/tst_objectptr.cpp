/*
 * Exercises the shared object pointer, its base class and the plain object tag. Small classes
 * derived from ObjectBase serve as pointees, and stored() wraps one in a pointer with known
 * version values. The tests then copy, assign and convert such pointers, and check two things
 * apart: which object or marker is held, and the sequence and time stamp, which stay even when a
 * conversion loses the object.
 */
#include "archive/archive_exception.h"
#include "archive/objectptr.h"
#include "archive/objecttag.h"

#include <QtTest>

using namespace Archive;

namespace {

class Lamp : public ObjectBase
{
public:
    quint32 typeId() const override { return 900; }
    // Goes through the implicit copy constructor, so the base class decides what happens to the
    // object id while level is copied. The caller owns the result.
    ObjectBase *clone() const override { return new Lamp(*this); }
    int level = 0;
};

// Derives from Lamp so that conversion to a Lamp pointer has a case where the dynamic type differs
// but still fits.
class Dimmer : public Lamp
{
public:
    quint32 typeId() const override { return 901; }
    ObjectBase *clone() const override { return new Dimmer(*this); }
};

// A sibling of Lamp, not a descendant, so converting it to a Lamp pointer has to give null.
class Sensor : public ObjectBase
{
public:
    quint32 typeId() const override { return 902; }
};

// Counts live instances, to see when the last owner lets go.
class Counted : public ObjectBase
{
public:
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    static int alive;
};
int Counted::alive = 0;

// Takes ownership of object. The id is set on the object and so is seen by every owner, while
// sequence and time stamp are set on the pointer and travel with its copies.
ObjectPtr<> stored(ObjectBase *object, ObjectId id, quint32 sequence, quint32 timeStamp)
{
    object->setObjectId(id);
    ObjectPtr<> p(object);
    p.setSequence(sequence);
    p.setTimeStamp(timeStamp);
    return p;
}

} // namespace

class tst_ObjectPtr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseObject()
    {
        ObjectBase base;
        QCOMPARE(base.objectId(), NoObject);
        QCOMPARE(base.typeId(), quint32(52));
        // The base class can be instantiated, and its clone gives null instead of a copy, so
        // callers of clone must expect null.
        QVERIFY(base.clone() == nullptr);
    }

    void copiedObjectIsUnattached()
    {
        Lamp lamp;
        lamp.setObjectId(4);
        lamp.level = 80;
        std::unique_ptr<ObjectBase> copy(lamp.clone());
        QCOMPARE(copy->objectId(), NoObject);
        QCOMPARE(static_cast<Lamp *>(copy.get())->level, 80);

        Lamp other;
        other.setObjectId(9);
        // Assignment copies the contents but leaves the target's identity alone: other keeps id 9
        // and takes level 80.
        other = lamp;
        QCOMPARE(other.objectId(), ObjectId(9));
        QCOMPARE(other.level, 80);
    }

    void defaultIsNull()
    {
        const ObjectPtr<Lamp> p;
        QVERIFY(!p.isValid());
        QVERIFY(!p);
        QCOMPARE(p.rawValue(), quintptr(0));
        QCOMPARE(p.objectId(), NoObject);
        QCOMPARE(p.sequence(), 0u);
        QCOMPARE(p.timeStamp(), 0u);
    }

    void markers_data()
    {
        QTest::addColumn<int>("marker");
        QTest::addColumn<quintptr>("rawAfterCopy");
        QTest::addColumn<bool>("removedAfterCopy");

        QTest::newRow("null stays null") << int(ObjectPtr<>::Null) << quintptr(0) << false;
        QTest::newRow("removed marker is kept") << int(ObjectPtr<>::Removed) << quintptr(1) << true;
        QTest::newRow("marker 2 becomes null") << int(ObjectPtr<>::Empty) << quintptr(0) << false;
    }

    void markers()
    {
        QFETCH(int, marker);
        QFETCH(quintptr, rawAfterCopy);
        QFETCH(bool, removedAfterCopy);

        const auto source = ObjectPtr<>::marker(ObjectPtr<>::Marker(marker), 0x01000003, 1234);
        QVERIFY(!source.isValid());
        // The source itself still shows the marker unchanged, so marker 2 reads as 2 here and as 0
        // once copied.
        QCOMPARE(source.rawValue(), quintptr(marker));

        const ObjectPtr<> copied(source);
        // Starts with a live object and version 5/6, so the assignment has to replace both the
        // object and the version.
        ObjectPtr<> assigned = stored(new Lamp, 1, 5, 6);
        assigned = source;
        ObjectPtr<> moved(ObjectPtr<>::marker(ObjectPtr<>::Marker(marker), 0x01000003, 1234));
        const ObjectPtr<Lamp> converted(source);

        // The braced list copies its elements, so each pointer compared has been through at least
        // one copy. The converted one has also gone to Lamp and back, which a removed marker must
        // survive.
        for (const auto &p : {copied, assigned, moved, ObjectPtr<>(converted)}) {
            QVERIFY(!p.isValid());
            QCOMPARE(p.rawValue(), rawAfterCopy);
            QCOMPARE(p.isRemovedMarker(), removedAfterCopy);
            QCOMPARE(p.sequence(), 0x01000003u);
            QCOMPARE(p.timeStamp(), 1234u);
        }
    }

    void copySharesObjectAndVersion()
    {
        ObjectPtr<> p = stored(new Lamp, 7, 0x01000002, 99);
        const ObjectPtr<> q = p;
        QVERIFY(q.isValid());
        QCOMPARE(q.get(), p.get());
        QCOMPARE(q.objectId(), ObjectId(7));
        QCOMPARE(q.sequence(), 0x01000002u);
        QCOMPARE(q.timeStamp(), 99u);
        QVERIFY(q == p);
        // The two owners are p and q; shared() must not add a third while the count is read.
        QCOMPARE(p.shared().use_count(), 2L);
    }

    void lastOwnerDestroysObject()
    {
        // The counter is static and outlives a single test, so it is set to a known start.
        Counted::alive = 0;
        {
            ObjectPtr<> p(new Counted);
            {
                ObjectPtr<> q = p;
                // The converted pointer must join the same ownership group. With a separate count,
                // the object would be destroyed when the inner scope ends, while p still holds it.
                ObjectPtr<Counted> typed = q;
                QCOMPARE(Counted::alive, 1);
            }
            QCOMPARE(Counted::alive, 1);
        }
        QCOMPARE(Counted::alive, 0);
    }

    void typedConversion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("isLamp");
        QTest::newRow("same class") << 0 << true;
        QTest::newRow("derived class") << 1 << true;
        QTest::newRow("other class gives null") << 2 << false;
    }

    void typedConversion()
    {
        QFETCH(int, kind);
        QFETCH(bool, isLamp);

        // The casts give the branches a common type; Lamp and Sensor pointers have none that the
        // conditional operator would find by itself.
        ObjectBase *object = kind == 0 ? static_cast<ObjectBase *>(new Lamp)
                             : kind == 1 ? static_cast<ObjectBase *>(new Dimmer)
                                         : static_cast<ObjectBase *>(new Sensor);
        const ObjectPtr<> base = stored(object, 3, 0x02000005, 777);

        // Default-constructed first so that the converting assignment is tested, not the
        // converting constructor.
        ObjectPtr<Lamp> lamp;
        lamp = base;
        QCOMPARE(lamp.isValid(), isLamp);
        // A failed conversion leaves a plain null, which must not be mistaken for a removed
        // object.
        QCOMPARE(lamp.isRemovedMarker(), false);
        QCOMPARE(lamp.sequence(), 0x02000005u);
        QCOMPARE(lamp.timeStamp(), 777u);
        if (isLamp)
            QCOMPARE(static_cast<ObjectBase *>(lamp.get()), object);

        // Back to the base class always succeeds for a valid typed pointer.
        const ObjectPtr<> back = lamp;
        // For the Sensor, lamp holds no object, so converting back cannot recover it; only the
        // version comes through.
        QCOMPARE(back.isValid(), isLamp);
        QCOMPARE(back.sequence(), 0x02000005u);
    }

    void constPointer()
    {
        const ObjectPtr<> base = stored(new Dimmer, 2, 0x01000001, 10);
        const ConstObjectPtr<Lamp> lamp = base;
        QVERIFY(lamp.isValid());
        QCOMPARE(lamp->objectId(), ObjectId(2));
        QCOMPARE(lamp.sequence(), 0x01000001u);
        // Checked at compile time. The pointer is stripped first because the const that matters is
        // on the pointee.
        static_assert(std::is_const_v<std::remove_pointer_t<decltype(lamp.get())>>);

        const ConstObjectPtr<> general = lamp;
        QVERIFY(general == base);
        // The object is a Dimmer, so this conversion yields null but keeps sequence 0x01000001.
        const ConstObjectPtr<Sensor> sensor = general;
        QVERIFY(!sensor.isValid());
        QCOMPARE(sensor.sequence(), 0x01000001u);
    }

    void resetTakesNewObject()
    {
        // Starting from the removed marker shows that reset replaces the marker with the object
        // and leaves the sequence at 5.
        ObjectPtr<Lamp> p = ObjectPtr<Lamp>::removedMarker();
        p.setSequence(5);
        p.reset(new Lamp);
        QVERIFY(p.isValid());
        QVERIFY(!p.isRemovedMarker());
        QCOMPARE(p.sequence(), 5u);
        p.reset();
        // Reset without an argument ends at raw value 0, not at the removed marker's 1.
        QCOMPARE(p.rawValue(), quintptr(0));
    }

    void objectTag()
    {
        // Must run before the lookups by name below, which give UnknownType for a name that is not
        // registered.
        registerArchiveMetaTypes();
        const ObjectTag empty;
        QCOMPARE(empty.databaseId, -1);
        QCOMPARE(empty.arrayId, NoArray);
        QCOMPARE(empty.objectId, NoObject);
        QVERIFY(empty.isNull());
        QCOMPARE(ObjectTag::typeId(), 55u);
        // Pins the size, so a field added to the tag or padding within it fails here.
        QCOMPARE(int(sizeof(ObjectTag)), 12);

        const ObjectTag a(0, 3, 12);
        QVERIFY(a == ObjectTag(0, 3, 12));
        QVERIFY(a != ObjectTag(0, 3, 13));
        // Order goes by database, then array, then object: (0, 3, 12) sorts before (0, 4, 0)
        // although 12 is greater than 0.
        QVERIFY(ObjectTag(0, 3, 12) < ObjectTag(0, 4, 0));
        QVERIFY(ObjectTag(0, 9, 9) < ObjectTag(1, 0, 0));
        QVERIFY(ObjectTag(0, 3, 11) < a);

        QVERIFY(QMetaType::type("Archive::ObjectTag") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("Archive::ObjectId") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("Archive::ArrayId") != QMetaType::UnknownType);
        const QVariant v = QVariant::fromValue(a);
        QCOMPARE(QByteArray(v.typeName()), QByteArray("Archive::ObjectTag"));
        QCOMPARE(v.value<ObjectTag>(), a);
    }
};

QTEST_GUILESS_MAIN(tst_ObjectPtr)
#include "tst_objectptr.moc"
