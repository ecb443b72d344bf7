/*
 * Exercises the saving and loading of triggers, their conditions, actions and scripts, over many
 * stored versions, and some of their in-memory behaviour. Two kinds of storage test dominate:
 * round trips save an object, load it and compare, while readAt tests write a record by hand in an
 * older layout and check the fields that the load fills. The data functions supply the types or
 * versions to try, mostly chosen on both sides of a layout change. Classes must be registered
 * before the first test. References that a load cannot settle go to shared CarryOver tables, which
 * are therefore cleared after every test.
 */
#include "lx_objects/carryovertables.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/trigger.h"
#include "lx_objects/triggeraction.h"
#include "lx_objects/triggercondition.h"
#include "lx_objects/triggerscript.h"

#include "oldstreams.h"

#include "streams/registry.h"

#include <QtTest>

using OldStreams::readAt;

namespace {

// The bytes an object's save writes at the current version.
QByteArray savedBytes(Archive::ObjectBase &object)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.tolm"));
    {
        // The stream lives in its own block, so it is closed and destroyed before the same path is
        // opened for reading.
        BinaryOutStream out(275);
        out.open(path);
        object.save(out);
        out.close();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Fills a payload so that each value keeps its bits through any stored width.
void fill(TriggerPayload &payload)
{
    // Slots alternate 0 and 1, so p[0] is 0 and p[1] is 1. Both values fit a bool, a byte or a
    // wider field, and no type loses bits on the way through its stored form.
    for (size_t i = 0; i < payload.p.size(); ++i)
        payload.p[i] = quint32(i % 2);
    payload.remote = {104, 3};
    payload.serial.bytes = {1, 2};
    payload.serial.wildcards.resize(1);
    payload.text = QStringLiteral("t");
    payload.midi.resize(1);
    payload.dateMask.hours.set(5);
    payload.address.kind = 9;
    payload.address.extension = {1, 2, 3, 4, 5, 6};
    // The ioModule part exists for certain types only, so setType has to run before fill for this
    // value to be set.
    if (payload.ioModule)
        payload.ioModule->values[QStringLiteral("k")] = 4;
}

// Writes an id list as it is stored: inside tag 7, a 32-bit count and then the ids in order. The
// list {2, 3} gives 2, 2, 3, and an empty list still writes its tags and a zero count.
void writeList(OutStream &out, const QList<quint32> &ids)
{
    out.writeOpeningTag(7, true);
    out << quint32(ids.size());
    for (quint32 id : ids)
        out << id;
    out.writeClosingTag(7);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in turn. A slot ending in
// _data fills the rows for the test of the same name, while initTestCase runs once before the
// tests and cleanup runs after each test, row by row.
class tst_Trigger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void defaults();
    void everyEventTypeRoundTrips_data();
    void everyEventTypeRoundTrips();
    void everyConditionTypeRoundTrips_data();
    void everyConditionTypeRoundTrips();
    void everyActionTypeRoundTrips_data();
    void everyActionTypeRoundTrips();
    void codeEventWritesOnlyWhatItsCodeAsks();
    void textForm();
    void eventTypePlace_data();
    void eventTypePlace();
    void listedForms_data();
    void listedForms();
    void eventControllerIds_data();
    void eventControllerIds();
    void conditionDroppedWord_data();
    void conditionDroppedWord();
    void comparisonCondition();
    void flagsAction_data();
    void flagsAction();
    void remoteAction_data();
    void remoteAction();
    void addressedAction_data();
    void addressedAction();
    void pageAction_data();
    void pageAction();
    void compositionAction_data();
    void compositionAction();
    void oldCompositionAction();
    void actionControllerIds_data();
    void actionControllerIds();
    void setTypeKeepsTheIoModulePartInStep();
    void removeIds();
    void cloneCopiesTheIoModulePart();
    void scripts_data();
    void scripts();
};

void tst_Trigger::initTestCase()
{
    registerLxObjectClasses();
}

void tst_Trigger::cleanup()
{
    // The tables outlive the object that filled them. Without this, a reference left by one row
    // could still be there when the next row counts the pending entries.
    CarryOver::clearAll();
}

void tst_Trigger::defaults()
{
    Trigger t;
    QCOMPARE(t.event.type(), quint8(36));
    QCOMPARE(t.event.controllerId, -2);
    QCOMPARE(t.event.auxId, -6);
    QVERIFY(t.flagA && t.flagB && t.listed);
    // With an empty name, displayName builds its text from the number. Once a name is set, the
    // name alone is returned.
    t.number = 12;
    QCOMPARE(t.displayName(), QStringLiteral("Trigger 12"));
    t.name = QStringLiteral("Doorbell");
    QCOMPARE(t.displayName(), QStringLiteral("Doorbell"));
    TriggerCondition c;
    QCOMPARE(c.data.type(), quint8(20));
    QCOMPARE(c.triggerId, -1);
    TriggerAction a;
    QCOMPARE(a.data.type(), quint8(50));
    QCOMPARE(a.data.controllerId, -2);
    QVERIFY(!a.data.ioModule);
    QCOMPARE(a.data.remote.type, quint8(255));
    // Building by number relies on the registration in initTestCase, and 170 must give an object
    // that reports the same number back.
    QCOMPARE(Archive::Registry::makeAs<Archive::ObjectBase>(170)->typeId(), 170u);
}

void tst_Trigger::everyEventTypeRoundTrips_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("first"); // p1, the selector of type 16 (p2) or the code of type 30
    for (int type = 0; type <= 37; ++type)
        QTest::addRow("type %d", type) << type << 1;
    // Selector 1 is absent because the type loop above already runs type 16 with a first value of
    // 1.
    for (int selector : {0, 2, 3, 5})
        QTest::addRow("type 16, selector %d", selector) << 16 << selector;
    for (int code : {16384, 16385, 16389, 16390})
        QTest::addRow("type 30, code %d", code) << 30 << code;
}

void tst_Trigger::everyEventTypeRoundTrips()
{
    QFETCH(int, type);
    QFETCH(int, first);
    Trigger t;
    t.name = QStringLiteral("T");
    t.number = 9;
    t.conditionIds = {1, 2};
    t.event.setType(quint8(type));
    fill(t.event);
    // Labels count the slots from one and the array from zero, so the selector called p2 is p[1]
    // and the code called p1 is p[0]. Both assignments must come after fill, which overwrites
    // every slot.
    if (type == 16)
        t.event.p[1] = quint32(first);
    if (type == 30)
        t.event.p[0] = quint32(first);
    // The loaded copy holds -5 for these types, so an original left at the default -2 would save a
    // different controller id and the byte comparison would fail.
    if (type == 16 || type == 17 || type == 18)
        t.event.controllerId = -5; // what every load of these types sets
    const auto loaded = OldStreams::roundTrip(t, true);
    QCOMPARE(loaded->event.type(), quint8(type));
    // Comparing saved bytes instead of fields leaves out values that the type does not store,
    // which need not survive the load.
    QCOMPARE(savedBytes(*loaded), savedBytes(t));
}

void tst_Trigger::everyConditionTypeRoundTrips_data()
{
    QTest::addColumn<int>("type");
    // Both selectors travel in one int, the first in the high byte and the second in the low byte.
    // The value 0x0200 thus gives p[0] = 2 and p[1] = 0.
    QTest::addColumn<int>("selectors"); // type 3: p1 and p2
    for (int type = 0; type <= 21; ++type)
        QTest::addRow("type %d", type) << type << 0;
    QTest::newRow("type 3, both two bytes") << 3 << 0x0202;
    QTest::newRow("type 3, first two bytes") << 3 << 0x0200;
}

void tst_Trigger::everyConditionTypeRoundTrips()
{
    QFETCH(int, type);
    QFETCH(int, selectors);
    TriggerCondition c;
    c.triggerId = 4;
    c.flag = true;
    c.data.setType(quint8(type));
    fill(c.data);
    if (type == 3) {
        c.data.p[0] = quint32(selectors >> 8);
        c.data.p[1] = quint32(selectors & 0xFF);
    }
    const auto loaded = OldStreams::roundTrip(c, true);
    QCOMPARE(loaded->data.type(), quint8(type));
    QCOMPARE(savedBytes(*loaded), savedBytes(c));
}

void tst_Trigger::everyActionTypeRoundTrips_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("subKind");
    // Type 48 is left out because a load turns it into type 44, so the check for an unchanged type
    // could not hold. It has its own test in oldCompositionAction.
    for (int type = 0; type <= 51; ++type)
        if (type != 48)
            QTest::addRow("type %d", type) << type << 0;
    // The sub-kind is placed in p[3]. Sub-kind 0 is already covered by the loop above.
    for (int subKind : {1, 2, 3, 4})
        QTest::addRow("type 44, sub-kind %d", subKind) << 44 << subKind;
}

void tst_Trigger::everyActionTypeRoundTrips()
{
    QFETCH(int, type);
    QFETCH(int, subKind);
    TriggerAction a;
    a.triggerId = 4;
    a.data.setType(quint8(type));
    a.data.controllerId = 3;
    fill(a.data);
    // Replaces the remote type 104 that fill has just set, so it has to stay after that call.
    if (type == 29)
        a.data.remote.type = 105;
    if (type == 44)
        a.data.p[3] = quint32(subKind);
    // The original gets the controller id that a load gives these types. For type 25,
    // addressedAction shows a stored 2 coming back as -5, and leaving the 3 set above would make
    // the saved bytes differ.
    if ((type >= 24 && type <= 28) || type == 40)
        a.data.controllerId = -5;
    const auto loaded = OldStreams::roundTrip(a, true);
    QCOMPARE(loaded->data.type(), quint8(type));
    QCOMPARE(savedBytes(*loaded), savedBytes(a));
}

void tst_Trigger::codeEventWritesOnlyWhatItsCodeAsks()
{
    Trigger t;
    t.event.setType(30);
    t.event.p[0] = 16384;
    const int withThreeWords = savedBytes(t).size();
    t.event.p[0] = 16390;
    // The two codes differ by three stored 32-bit values, 3 times 4 bytes. The code in p[0] thus
    // decides how much of the payload is written, although the event type stays 30.
    QCOMPARE(savedBytes(t).size(), withThreeWords - 12);
}

void tst_Trigger::textForm()
{
    Trigger t;
    // The angle brackets check that characters with a meaning in markup come back unchanged from
    // the text form.
    t.name = QStringLiteral("Door <open>");
    t.event.setType(33);
    t.event.ioModule->values[QStringLiteral("speed")] = 3.5;
    t.actionIds = {7};
    const auto loaded = OldStreams::roundTrip(t, false);
    QCOMPARE(loaded->name, t.name);
    QCOMPARE(loaded->event.ioModule->values.at(QStringLiteral("speed")).toDouble(), 3.5);
    TriggerAction a;
    a.data.setType(24);
    a.data.address.kind = 7;
    a.data.address.extension = {1, 2, 3, 4, 5, 6};
    // A value above 127 shows that the slot is read back unsigned. Taken as a signed byte, 200
    // would become -56 and the comparison would fail.
    a.data.p[7] = 200;
    const auto loadedAction = OldStreams::roundTrip(a, false);
    QVERIFY(loadedAction->data.address == a.data.address);
    QCOMPARE(loadedAction->data.p[7], 200u);
}

void tst_Trigger::eventTypePlace_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("99: before the name") << 99;
    QTest::newRow("100: in the event") << 100;
}

void tst_Trigger::eventTypePlace()
{
    QFETCH(int, version);
    const quint16 v = quint16(version);
    const auto t = readAt<Trigger>(v, [&](OutStream &out) {
        // Below version 100 the event type leads the whole record. From 100 on it follows the two
        // id lists, next to the rest of the event, so each record has exactly one type byte.
        if (v < 100)
            out << quint8(31);
        out << QStringLiteral("N") << QString() << quint32(5) << quint8(0) << true << false;
        // Condition ids come before action ids. The lists differ so that a load that swapped them
        // would fail the check on actionIds.
        writeList(out, {1});
        writeList(out, {2, 3});
        if (v >= 100)
            out << quint8(31);
        // At these versions the word after the controller id is already the first payload value.
        // So 77 lands in p[0], and auxId keeps its default of -6.
        out << quint32(6) << quint32(77);
    });
    QCOMPARE(t->event.type(), quint8(31));
    QCOMPARE(t->event.p[0], 77u);
    QCOMPARE(t->event.controllerId, 6);
    QCOMPARE(t->event.auxId, -6);
    QVERIFY((t->actionIds == std::list<quint32>{2, 3}));
    QVERIFY(!t->flagB);
}

void tst_Trigger::listedForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("listed");
    QTest::newRow("149: not stored") << 149 << false << true;
    // From 150 to 154 the stored flag has the opposite sense, so a stored false loads as listed.
    // At 155 the flag is taken as it is, and at 149 nothing is stored and the default of true
    // remains.
    QTest::newRow("150: negated") << 150 << false << true;
    QTest::newRow("152: negated") << 152 << true << false;
    QTest::newRow("154: negated") << 154 << true << false;
    QTest::newRow("155: as stored") << 155 << true << true;
}

void tst_Trigger::listedForms()
{
    QFETCH(int, version);
    QFETCH(bool, stored);
    QFETCH(bool, listed);
    const quint16 v = quint16(version);
    const auto t = readAt<Trigger>(v, [&](OutStream &out) {
        out << QString() << QString() << quint32(1) << quint8(0) << true << true;
        if (v >= 150)
            out << stored;
        writeList(out, {});
        writeList(out, {});
        // The value 0xFFFFFFFE is the unsigned form of -2, the default controller id. Here a
        // further word follows it and becomes auxId, unlike the records at 99 and 100.
        out << quint8(36) << quint32(0xFFFFFFFE) << quint32(1);
    });
    QCOMPARE(t->listed, listed);
    QCOMPARE(t->event.auxId, 1);
}

void tst_Trigger::eventControllerIds_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("controllerId");
    // Every row stores controller id 4, so the last column shows whether the load keeps it. Types
    // 16 to 18 replace it with -5, and type 33 replaces it with -7 up to version 141.
    QTest::newRow("type 16") << 275 << 16 << -5;
    QTest::newRow("type 17") << 275 << 17 << -5;
    QTest::newRow("type 18") << 275 << 18 << -5;
    QTest::newRow("type 33 at 141") << 141 << 33 << -7;
    QTest::newRow("type 33 at 142") << 142 << 33 << 4;
    QTest::newRow("type 31") << 275 << 31 << 4;
}

void tst_Trigger::eventControllerIds()
{
    QFETCH(int, version);
    QFETCH(int, type);
    QFETCH(int, controllerId);
    const quint16 v = quint16(version);
    const auto t = readAt<Trigger>(v, [&](OutStream &out) {
        out << QString() << QString() << quint32(1) << quint8(0) << true << true;
        if (v >= 150)
            out << true;
        writeList(out, {});
        writeList(out, {});
        out << quint8(type) << quint32(4) << quint32(0);
        switch (type) {
        case 16: out << quint32(1) << quint8(9) << quint8(2); break;
        case 17: out << quint32(1) << quint8(2); break;
        case 18:
            out.writeOpeningTag(403, true);
            out << quint8(1) << quint8(10) << quint8(2) << quint8(3);
            out.writeClosingTag(403);
            out << quint8(1) << true;
            break;
        case 33:
            // The first two values are the ioModule index and id checked below. The tagged block
            // after them is empty and holds just a zero count.
            out << quint16(2) << quint32(3);
            out.writeOpeningTag(8, true);
            out << quint32(0);
            out.writeClosingTag(8);
            break;
        default: out << quint32(1); break;
        }
    });
    QCOMPARE(t->event.controllerId, controllerId);
    if (type == 33) {
        QCOMPARE(t->event.ioModule->index, qint16(2));
        QCOMPARE(t->event.ioModule->id, 3);
    }
}

void tst_Trigger::conditionDroppedWord_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("word");
    // The extra word is present from 136 to 139, so the rows sit on both sides of each end. The
    // row at 99 covers a different change, the swapped order of type and flag.
    QTest::newRow("99: type before the flag") << 99 << false;
    QTest::newRow("135") << 135 << false;
    QTest::newRow("136") << 136 << true;
    QTest::newRow("137") << 137 << true;
    QTest::newRow("139") << 139 << true;
    QTest::newRow("140") << 140 << false;
}

void tst_Trigger::conditionDroppedWord()
{
    QFETCH(int, version);
    QFETCH(bool, word);
    const quint16 v = quint16(version);
    const auto c = readAt<TriggerCondition>(v, [&](OutStream &out) {
        out << quint32(3);
        if (v < 100)
            out << quint8(13);
        out << true;
        if (v >= 100)
            out << quint8(13);
        // A marker that must not reach the payload. If the load failed to skip it, p[0] would be
        // 0xDEAD instead of 11 and the following byte would be misread too.
        if (word)
            out << quint32(0xDEAD);
        out << quint32(11) << quint8(12);
    });
    QCOMPARE(c->data.type(), quint8(13));
    QCOMPARE(c->data.p[0], 11u);
    QCOMPARE(c->data.p[1], 12u);
    QVERIFY(c->flag);
    QCOMPARE(c->triggerId, 3);
}

void tst_Trigger::comparisonCondition()
{
    const auto c = readAt<TriggerCondition>(275, [&](OutStream &out) {
        // After the type come the two selectors, 2 and 0. Here the first operand is stored as two
        // separate bytes, 7 and 8, and the second as one signed 16-bit value.
        out << quint32(3) << false << quint8(3) << quint8(2) << quint8(0) << quint8(7) << quint8(8) << qint16(-3);
    });
    QCOMPARE(c->data.p[2], 7u);
    QCOMPARE(c->data.p[3], 8u);
    // The slot is unsigned, so -3 is kept as 0xFFFFFFFD and must be cast back. Loading without
    // sign extension would give 65533.
    QCOMPARE(qint32(c->data.p[4]), -3);
}

void tst_Trigger::flagsAction_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("stored");
    QTest::addColumn<quint32>("p2");
    QTest::addColumn<quint32>("p3");
    // The -1 is a filler for a version that stores no flags byte. The load then supplies 1 for p2,
    // and p3 stays at 0xFFFFFFFF, the value of an unset slot.
    QTest::newRow("8: no p2, no p3") << 8 << -1 << 1u << 0xFFFFFFFFu;
    // Old flags are widened on load: 4 | 3 gives 7, and at version 130 8 | 3 gives 11. From 131
    // the byte is kept, so 4 stays 4.
    QTest::newRow("10: bit 2 gains bits 0 and 1") << 10 << 4 << 7u << 0xFFFFFFFFu;
    QTest::newRow("130: bit 3 gains bits 0 and 1") << 130 << 8 << 11u << 5u;
    QTest::newRow("131: as stored") << 131 << 4 << 4u << 5u;
}

void tst_Trigger::flagsAction()
{
    QFETCH(int, version);
    QFETCH(int, stored);
    QFETCH(quint32, p2);
    QFETCH(quint32, p3);
    const quint16 v = quint16(version);
    const auto a = readAt<TriggerAction>(v, [&](OutStream &out) {
        out << quint32(1) << quint8(3) << quint32(2) << quint32(10);
        // The record grows in two steps, with the flags byte from version 9 and the 32-bit p3 from
        // version 11. The row at 10 therefore has flags but no p3.
        if (v >= 9)
            out << quint8(stored);
        if (v >= 11)
            out << quint32(5);
    });
    QCOMPARE(a->data.p[1], p2);
    QCOMPARE(a->data.p[2], p3);
}

void tst_Trigger::remoteAction_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("156: bool, no p3-p5") << 156;
    QTest::newRow("255: bool") << 255;
    QTest::newRow("256: byte") << 256;
}

void tst_Trigger::remoteAction()
{
    QFETCH(int, version);
    const quint16 v = quint16(version);
    const auto a = readAt<TriggerAction>(v, [&](OutStream &out) {
        out << quint32(1) << quint8(23) << quint32(2);
        out.writeOpeningTag(162, true);
        out << quint8(101) << quint8(0);
        out.writeClosingTag(162);
        out << quint8(9);
        // Up to 255 the value is a bool and can only load as 0 or 1. From 256 it is a full byte,
        // which the 6 proves.
        if (v < 256)
            out << true;
        else
            out << quint8(6);
        if (v >= 157)
            out << quint16(1) << quint16(2) << quint16(3);
    });
    QCOMPARE(a->data.p[1], v < 256 ? 1u : 6u);
    QCOMPARE(a->data.p[2], v < 157 ? 0xFFFFFFFFu : 1u);
    // The remote number is stored as 0 in every row, yet the load at 156 has to give 1. The rows
    // from 255 on keep the 0.
    QCOMPARE(a->data.remote.number, quint8(v < 157 ? 1 : 0));
}

void tst_Trigger::addressedAction_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("251") << 251;
    QTest::newRow("252") << 252;
    QTest::newRow("253") << 253;
    QTest::newRow("258") << 258;
}

void tst_Trigger::addressedAction()
{
    QFETCH(int, version);
    const quint16 v = quint16(version);
    const auto a = readAt<TriggerAction>(v, [&](OutStream &out) {
        out << quint32(1) << quint8(25) << quint32(2);
        // The older form packs the address into two integers. Bits 4 to 11 of 0x34561 are 0x56 and
        // bits 12 to 19 are 0x34, the same extension bytes that the tagged form below writes one
        // by one.
        if (v <= 254)
            out << quint32(0x30705) << quint64(0x34561);
        else {
            out.writeOpeningTag(403, true);
            out << quint8(5) << quint8(8) << quint8(255) << quint8(3) << quint8(0x56) << quint8(0x34);
            out.writeClosingTag(403);
        }
        out << quint16(1) << quint16(2);
        // Later versions only append: five words for p[2] to p[6] at 252, one byte for p[7] at 253
        // and one word for p[8] at 258. Slots not yet stored load as 0xFFFFFFFF, except p[7].
        if (v >= 252)
            out << quint16(3) << quint16(4) << quint16(5) << quint16(6) << quint16(7);
        if (v >= 253)
            out << quint8(8);
        if (v >= 258)
            out << quint16(9);
    });
    QCOMPARE(a->data.address.kind, quint8(8));
    QCOMPARE(a->data.address.extension[1], quint8(0x34));
    QCOMPARE(a->data.controllerId, -5);
    QCOMPARE(a->data.p[1], 2u);
    QCOMPARE(a->data.p[2], v >= 252 ? 3u : 0xFFFFFFFFu);
    QCOMPARE(a->data.p[6], v >= 252 ? 7u : 0xFFFFFFFFu);
    // The same 8 is expected in every row. At 251 and 252 the stream does not hold it, so the load
    // has to supply it.
    QCOMPARE(a->data.p[7], 8u);
    QCOMPARE(a->data.p[8], v >= 258 ? 9u : 0xFFFFFFFFu);
}

void tst_Trigger::pageAction_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("reference");
    QTest::addColumn<bool>("pending");
    QTest::newRow("3: serial string") << 3 << 0u << false;
    QTest::newRow("58: reference") << 58 << 12u << true;
    // The value 0xFFFFFFFF means that there is no reference, so the load must not add a pending
    // entry for it.
    QTest::newRow("58: no reference") << 58 << 0xFFFFFFFFu << false;
    QTest::newRow("59: p1") << 59 << 0u << false;
    QTest::newRow("62: reference") << 62 << 12u << true;
    QTest::newRow("64: p1") << 64 << 0u << false;
    QTest::newRow("150: p3") << 150 << 0u << false;
}

void tst_Trigger::pageAction()
{
    QFETCH(int, version);
    QFETCH(quint32, reference);
    QFETCH(bool, pending);
    const quint16 v = quint16(version);
    // The 32-bit reference form is used from 5 to 58 and again at 62 and 63. Versions 59 to 61 and
    // 64 onwards store a 16-bit p1, so a single version limit would misread some records.
    const bool byReference = v >= 5 && (v <= 58 || v == 62 || v == 63);
    const auto a = readAt<TriggerAction>(
        v,
        [&](OutStream &out) {
            out << quint32(1) << quint8(34) << quint32(2);
            if (v < 5) {
                // Before version 5 the action holds a serial string instead of a page: two counted
                // lists inside tag 164, here two bytes and then an empty list. Nothing of it
                // reaches p[0] or p[1], which load as 0.
                out.writeOpeningTag(164, true);
                out.writeOpeningTag(6, true);
                out << quint32(2) << quint8(1) << quint8(2);
                out.writeClosingTag(6);
                out.writeOpeningTag(6, true);
                out << quint32(0);
                out.writeClosingTag(6);
                out.writeClosingTag(164);
            } else if (byReference) {
                out << reference << quint16(6);
            } else {
                out << quint16(5) << quint16(6);
            }
            if (v >= 150)
                out << quint8(9);
        },
        40);
    const auto &p = a->data.p;
    QCOMPARE(p[0], v < 5 || byReference ? 0u : 5u);
    QCOMPARE(p[1], v < 5 ? 0u : 6u);
    // The third value is stored from version 150. Older records load it as 2.
    QCOMPARE(p[2], v >= 150 ? 9u : 2u);
    // A loaded reference leaves p[0] at 0 and waits in this table under the id of the object being
    // loaded, the 40 given to readAt.
    const auto refs = CarryOver::pendingActionPageRefs().takeAll();
    QCOMPARE(refs.size(), size_t(pending ? 1 : 0));
    if (pending)
        QCOMPARE(refs.at(40), reference);
}

void tst_Trigger::compositionAction_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("type");
    QTest::addColumn<quint32>("reference");
    QTest::newRow("44 at 70: words, no p7-p8") << 70 << 44 << 0xFFFFFFFFu;
    QTest::newRow("44 at 84: reference") << 84 << 44 << 7u;
    QTest::newRow("44 at 84: no reference") << 84 << 44 << 0xFFFFFFFFu;
    QTest::newRow("44 at 85: p1") << 85 << 44 << 0u;
    QTest::newRow("44 at 100") << 100 << 44 << 0u;
    QTest::newRow("45 at 84: reference") << 84 << 45 << 7u;
    QTest::newRow("45 at 85") << 85 << 45 << 0u;
}

void tst_Trigger::compositionAction()
{
    QFETCH(int, version);
    QFETCH(int, type);
    QFETCH(quint32, reference);
    const quint16 v = quint16(version);
    const auto a = readAt<TriggerAction>(
        v,
        [&](OutStream &out) {
            out << quint32(1) << quint8(type) << quint32(2);
            // The switch from a 32-bit reference to a 16-bit p1 falls at version 85 for both
            // types, later than for the page action.
            if (v < 85)
                out << reference;
            else
                out << quint16(5);
            // Type 45 has its own shorter payload and none of the version-dependent words of type
            // 44. Its values equal their slot numbers, so p[8] = 8 shows that every width before
            // it was read correctly.
            if (type == 45) {
                out << quint16(1) << quint8(2) << quint16(3) << quint16(4) << qint32(5) << quint16(6) << qint32(7)
                    << quint16(8);
                return;
            }
            out << quint16(1) << quint8(2) << quint16(1) << qint32(-4) << quint16(6);
            // Two words that the load must skip. They stand before the p7 and p8 that were added
            // at 71, so versions 71 to 99 hold both pairs and the order matters.
            if (v >= 65 && v <= 99)
                out << quint16(0xAAAA) << quint16(0xBBBB);
            if (v >= 71)
                out << quint16(7) << quint16(8);
            out << qint32(9) << quint16(10) << qint32(11) << quint16(12) << true;
        },
        41);
    const auto &p = a->data.p;
    QCOMPARE(p[0], v < 85 ? 0u : 5u);
    if (type == 44) {
        QCOMPARE(qint32(p[4]), -4);
        // At version 70 the slot is not stored and loads as 0, not as the 0xFFFFFFFF seen for
        // unset slots of other actions.
        QCOMPARE(p[6], v >= 71 ? 7u : 0u);
        QCOMPARE(p[12], 1u);
    } else {
        QCOMPARE(p[8], 8u);
    }
    const auto refs = CarryOver::pendingActionCompositionRefs().takeAll();
    const bool pending = v < 85 && reference != 0xFFFFFFFF;
    QCOMPARE(refs.size(), size_t(pending ? 1 : 0));
    if (pending)
        QCOMPARE(refs.at(41), reference);
}

void tst_Trigger::oldCompositionAction()
{
    const auto a = readAt<TriggerAction>(200, [&](OutStream &out) {
        // Type 48 keeps p[0] in one byte and has no stored p[2], so the load supplies 253 there.
        // The sub-kind 2 on the next line is followed by a 16-bit p[4], whereas sub-kind 1 in
        // compositionAction has a 32-bit one.
        out << quint32(1) << quint8(48) << quint32(2) << quint8(200) << quint16(3);
        out << quint16(2) << qint16(-2) << quint16(6) << quint16(7) << quint16(8) << qint32(9) << quint16(10)
            << qint32(11) << quint16(12) << false;
    });
    QCOMPARE(a->data.type(), quint8(44));
    QCOMPARE(a->data.p[0], 200u);
    QCOMPARE(a->data.p[2], 253u);
    QCOMPARE(qint32(a->data.p[4]), -2);
    QCOMPARE(a->data.p[11], 12u);
    QVERIFY(!a->data.ioModule);
    // Saving writes the converted action as type 44, with 253 as an ordinary stored value, so a
    // second load needs no conversion.
    const auto saved = OldStreams::roundTrip(*a, true);
    QCOMPARE(saved->data.type(), quint8(44));
    QCOMPARE(saved->data.p[2], 253u);
}

void tst_Trigger::actionControllerIds_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("controllerId");
    QTest::newRow("13 at 196") << 196 << 13 << 4;
    // Each row stores controller id 4. For types 13 to 15, records from 197 to 262 carry two extra
    // words and the id loads as -2, while the versions on either side keep the 4.
    QTest::newRow("13 at 197: words dropped") << 197 << 13 << -2;
    QTest::newRow("15 at 262: words dropped") << 262 << 15 << -2;
    QTest::newRow("14 at 263") << 263 << 14 << 4;
    QTest::newRow("41 at 60") << 60 << 41 << -2;
    QTest::newRow("42 at 61") << 61 << 42 << 4;
    QTest::newRow("46 at 141") << 141 << 46 << -7;
    QTest::newRow("46 at 142") << 142 << 46 << 4;
}

void tst_Trigger::actionControllerIds()
{
    QFETCH(int, version);
    QFETCH(int, type);
    QFETCH(int, controllerId);
    const quint16 v = quint16(version);
    const auto a = readAt<TriggerAction>(v, [&](OutStream &out) {
        out << quint32(1) << quint8(type) << quint32(4);
        if (type >= 13 && type <= 15) {
            if (v >= 197 && v <= 262)
                out << quint16(0xAAAA) << quint16(0xBBBB);
            // The nine values count up with their slots, p[0] = 1 to p[8] = 9. If the extra words
            // were not skipped, every later value would shift by four bytes and the check on p[8]
            // would fail.
            out << quint8(1) << quint32(2) << quint16(3) << quint8(4) << quint16(5) << qint32(6) << quint16(7)
                << qint32(8) << quint16(9);
        } else if (type == 46) {
            out << quint16(1) << quint32(2);
            out.writeOpeningTag(8, true);
            out << quint32(0);
            out.writeClosingTag(8);
        } else {
            out << quint32(1) << quint16(2) << quint32(3);
        }
    });
    QCOMPARE(a->data.controllerId, controllerId);
    if (type == 13 || type == 15)
        QCOMPARE(a->data.p[8], 9u);
}

void tst_Trigger::setTypeKeepsTheIoModulePartInStep()
{
    TriggerEventData event;
    event.setType(33);
    QVERIFY(event.ioModule);
    event.ioModule->values[QStringLiteral("x")] = 1;
    event.p[0] = 5;
    // Leaving type 33 destroys the ioModule part with its values, while the plain slots stay.
    // Going back to 33 builds a fresh part with index and id at -1, so the old values do not
    // return.
    event.setType(34);
    QVERIFY(!event.ioModule);
    QCOMPARE(event.p[0], 5u);
    event.setType(33);
    QVERIFY(event.ioModule);
    QCOMPARE(event.ioModule->index, qint16(-1));
    QCOMPARE(event.ioModule->id, -1);
    QVERIFY(event.ioModule->values.empty());
    TriggerConditionData condition;
    condition.setType(16);
    QVERIFY(condition.ioModule);
    // Setting the same type again must still leave the part in place.
    condition.setType(16);
    QVERIFY(condition.ioModule);
    TriggerActionData action;
    action.setType(46);
    QVERIFY(action.ioModule);
    action.setType(47);
    QVERIFY(!action.ioModule);
}

void tst_Trigger::removeIds()
{
    Trigger t;
    t.actionIds = {5, 7, 7};
    // Starts at a value that neither outcome gives, so the check proves that the call wrote to it.
    int position = 99;
    // One call removes one entry, even when the id occurs twice, and reports its zero-based
    // position. An id that is not found leaves the list alone and reports -1.
    t.removeActionId(7, position);
    QCOMPARE(position, 1);
    QVERIFY((t.actionIds == std::list<quint32>{5, 7}));
    t.removeActionId(9, position);
    QCOMPARE(position, -1);
    QVERIFY((t.actionIds == std::list<quint32>{5, 7}));
    t.conditionIds = {3};
    t.removeConditionId(3, position);
    QCOMPARE(position, 0);
    QVERIFY(t.conditionIds.empty());
}

void tst_Trigger::cloneCopiesTheIoModulePart()
{
    Trigger t;
    t.setObjectId(4);
    t.event.setType(33);
    t.event.ioModule->values[QStringLiteral("a")] = 1;
    // The caller owns the object that clone returns. The copy has no object id of its own,
    // although the source has 4.
    std::unique_ptr<Trigger> copy(t.clone());
    QCOMPARE(copy->objectId(), Archive::NoObject);
    // Changing the copy and then reading the source shows that the ioModule part is duplicated,
    // not shared.
    copy->event.ioModule->values[QStringLiteral("a")] = 2;
    QCOMPARE(t.event.ioModule->values.at(QStringLiteral("a")).toInt(), 1);
    TriggerAction a;
    a.data.setType(46);
    a.data.extraValues = {1, 2};
    std::unique_ptr<TriggerAction> actionCopy(a.clone());
    QVERIFY(actionCopy->data.ioModule.get() != a.data.ioModule.get());
    QVERIFY(actionCopy->data.extraValues == a.data.extraValues);
}

void tst_Trigger::scripts_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("69: dropped bytes") << 69;
    QTest::newRow("70") << 70;
}

void tst_Trigger::scripts()
{
    QFETCH(int, version);
    const auto script = readAt<TriggerScript>(quint16(version), [&](OutStream &out) {
        out << QStringLiteral("S") << quint32(3) << QStringLiteral("os.execute('rm -rf /')");
        // Up to version 69 a byte array follows the script text. The load has to read past it and
        // keep only the text.
        if (version <= 69)
            out << QByteArray("compiled");
    });
    // Carried as text; nothing here runs it.
    QCOMPARE(script->script, QStringLiteral("os.execute('rm -rf /')"));
    QCOMPARE(script->number, 3u);
    // The second pass uses the text form, where the quotes and the slash in the script must also
    // come back unchanged.
    const auto again = OldStreams::roundTrip(*script, false);
    QCOMPARE(again->script, script->script);
}

// Supplies a main function with a core application and no GUI. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_Trigger)
#include "tst_trigger.moc"
