/*
 * Checks how scenes, cue lists and the looks, elements and macros inside them are saved and
 * loaded, in the present layout and in older ones. Round trips start from populatedLook and
 * compare single fields, then the complete saved bytes through `saved`. Tests of old layouts build
 * a stream with writeLook, writeLkel or their own lambda and load it at a chosen version. The
 * layout helpers take the version from the stream itself, so their gates have to agree with those
 * of the loaders under test.
 */
#include "lx_objects/cuelist.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/scene.h"

#include "oldstreams.h"

#include "streams/streamcontainers.h"

#include <QtTest>

using OldStreams::Current;
using OldStreams::readAt;
using OldStreams::writtenBytes;

namespace {

// A look element whose field 9 has the form of every variant but 4, 6, 9 and 10.
void writeLkel(OutStream &out, quint8 variant, quint16 packedValue, quint8 firstByte, quint16 lastValue)
{
    out.writeOpeningTag(Lkel::TypeCode, true);
    // The plain numbers match the places of the fields in the record, such as 6, 7 and 8 here,
    // which makes a misplaced value easy to recognise. 0xF003 in third place and 0xFF in tenth
    // have high bits set that loading drops; lkelBits relies on that.
    out << quint16(1) << quint8(2) << quint16(0xF003) << variant << packedValue << quint8(6) << quint8(7)
        << quint8(8);
    // Field 9 takes 6 bytes for variant 6, a 16-bit value and four single bytes, and 7 bytes in
    // the other form. Reading the wrong form would shift the rest of the record.
    if (variant == 6)
        out << quint16(9) << quint8(1) << quint8(2) << quint8(3) << quint8(4);
    else
        out << firstByte << quint16(10) << quint16(11) << quint16(12);
    out << quint8(0xFF) << quint8(3) << quint8(5);
    // Field 13 has its own byte from version 57 on, except in 62. Where the byte is absent, the
    // field is taken from the packed value, see lkelPackedValue.
    if (out.version() >= 57 && out.version() != 62)
        out << quint8(9);
    out << quint16(14) << lastValue;
    out.writeClosingTag(Lkel::TypeCode);
}

// A look in the layout of the stream's version with one element and nothing else.
void writeLook(OutStream &out, const std::function<void(OutStream &)> &element = nullptr)
{
    const quint16 v = out.version();
    out.writeOpeningTag(Look::TypeCode, true);
    out.writeOpeningTag(Archive::StreamCode::Vector, true);
    out << quint32(element ? 1 : 0);
    if (element)
        element(out);
    out.writeClosingTag(Archive::StreamCode::Vector);
    // The first number is the packed code, which sceneGates expects back as 200.
    out << quint16(200) << quint16(2) << quint16(3);
    // These are lookValue4 and lookValue5. Up to version 183 they are not part of the look, and
    // the scene tests write them later in the scene.
    if (v > 183)
        out << quint16(4) << quint16(5);
    // Versions 120 to 124 have no map here, although 112 to 119 do; it returns with 125.
    if ((v >= 112 && v <= 119) || v > 124)
        OldStreams::writeEmptyContainer(out, Archive::StreamCode::Map);
    OldStreams::writeEmptyContainer(out, Archive::StreamCode::Vector);
    if (v > 61)
        OldStreams::writeEmptyContainer(out, Archive::StreamCode::Vector);
    out.writeClosingTag(Look::TypeCode);
}

// Writes one element and loads it at the same version. The loader is readRecord, which also
// consumes the tags that writeLkel puts around the fields.
Lkel readLkel(quint16 version, quint8 variant, quint16 packedValue, quint8 firstByte, quint16 lastValue)
{
    Lkel element;
    OldStreams::readValueAt(
        version, [&](OutStream &out) { writeLkel(out, variant, packedValue, firstByte, lastValue); },
        [&](InStream &in) { Archive::readRecord(in, element); });
    return element;
}

// Puts something into the elements, key maps, sequences and fragments, so that the round trips
// reach the nested records. Negative numbers and keys near the top of the unsigned range would
// reveal a lost sign or a value cut short.
Look populatedLook()
{
    Look look;
    look.setPackedCode(123456);
    // Variants 4 and 6 have their own forms of field 9, and 11 has the common one.
    for (quint8 variant : {4, 6, 11}) {
        Lkel element;
        element.variant = variant;
        // 0xABC fits in the low 12 bits that field 3 keeps; a larger value would not come back
        // equal.
        element.field3 = 0xABC;
        element.field9 = {{0x123, 200, 3, 4, 5}};
        element.lastValue = 0xBEEF;
        element.field13 = 9;
        look.elements.push_back(element);
    }
    LookKeyMap keyMap;
    // The second bit vector is empty, to cover a list item without bits.
    keyMap.entries[-4] = {{7, bitvector(10, 3)}, {8, bitvector()}};
    look.keyMaps[0xFFFFFFF0] = keyMap;
    LookSequence sequence;
    sequence.steps[3] = {1, 2, 3};
    look.sequences.push_back(sequence);
    LookFragment fragment;
    fragment.value1 = -1;
    fragment.el.part.setKind(7);
    // The reloaded scene has to save to the same bytes, so a value altered by loading would fail
    // the round trip.
    fragment.el.part.payload()->values[6] = 5; // a rate of 0 would load as 100
    fragment.el.targets.insert(FixOrGroupKey{{{7, 0, 1}}});
    look.appendFragment(fragment);
    return look;
}

// Gives the bytes of a complete saved object. Comparing two such results also covers fields that a
// test does not name.
template <typename T>
QByteArray saved(T &object)
{
    return writtenBytes([&](OutStream &out) { out.writeObject(&object); });
}

} // namespace

class tst_Scene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void packCode_data();
    void packCode();
    void defaults();
    void sceneRoundTrip_data();
    void sceneRoundTrip();
    void cuelistRoundTrip_data();
    void cuelistRoundTrip();
    void oldLookValues_data();
    void oldLookValues();
    void sceneGates();
    void lkelBits();
    void lkelPackedValue_data();
    void lkelPackedValue();
    void lkelSwap_data();
    void lkelSwap();
    void keyMapForms_data();
    void keyMapForms();
    void cueValue_data();
    void cueValue();
    void macroForms_data();
    void macroForms();
    void macroCopies();
    void cuesBetweenTheirTags();
};

// Runs once before the tests, so the scene and cue list classes are registered before one is
// loaded.
void tst_Scene::initTestCase()
{
    registerLxObjectClasses();
}

// The rows sit at the edges of the ranges. Below 8192 the code is the number itself. From 8192 the
// prefix is 0x2000 and a step covers 10: (90109 - 8192) / 10 gives 8191, rounded down. The prefix
// 0x4000 starts at 90110 and 0x8000 at 1728490, where a step covers 1000: (34496089 - 1728490) /
// 1000 gives 32767. Larger numbers stay at that last code, 0xFFFF.
void tst_Scene::packCode_data()
{
    QTest::addColumn<qint32>("t");
    QTest::addColumn<quint16>("code");
    QTest::newRow("200") << 200 << quint16(200);
    QTest::newRow("8191") << 8191 << quint16(8191);
    QTest::newRow("8192") << 8192 << quint16(0x2000);
    QTest::newRow("90109") << 90109 << quint16(0x2000 | 8191);
    QTest::newRow("90110") << 90110 << quint16(0x4000);
    QTest::newRow("1728490") << 1728490 << quint16(0x8000);
    QTest::newRow("34496089") << 34496089 << quint16(0x8000 | 32767);
    QTest::newRow("40000000") << 40000000 << quint16(0xFFFF);
}

void tst_Scene::packCode()
{
    QFETCH(qint32, t);
    QFETCH(quint16, code);
    QCOMPARE(Look::packCode(t), code);
}

// A look on its own starts with the code 0xFFFF, but a scene or a cue sets the code of its look to
// 200. Code that replaces such a look with a new Look therefore changes the default.
void tst_Scene::defaults()
{
    const Look look;
    QCOMPARE(look.packedCode, quint16(0xFFFF));
    QCOMPARE(look.lookValue4, quint16(1));
    QCOMPARE(look.lookValue5, quint16(1));
    QCOMPARE(Scene().look.packedCode, quint16(200));
    QCOMPARE(Scene().sceneNumber, quint16(0xFFFF));
    QCOMPARE(Scene().sceneValue, -1);
    const Cue cue;
    QCOMPARE(cue.look.packedCode, quint16(200));
    QCOMPARE(cue.cueValue, 0x7FFFFFFF);
    QCOMPARE(Cuelist().typeId(), 176u);
}

void tst_Scene::sceneRoundTrip_data()
{
    // The rows must provide the bool column `binary`, which the test fetches by that name.
    OldStreams::addFormRows();
}

void tst_Scene::sceneRoundTrip()
{
    QFETCH(bool, binary);
    Scene scene;
    scene.name = QStringLiteral("Warm");
    scene.sceneNumber = 3;
    scene.look = populatedLook();
    DaliEl dali;
    dali.values[2] = 9;
    dali.flag = true;
    scene.daliElements[0xFFFFFFFE] = dali;
    scene.daliElements[1] = DaliEl();
    const auto loaded = OldStreams::roundTrip(scene, binary);
    QCOMPARE(loaded->name, scene.name);
    QCOMPARE(loaded->sceneValue, -1);
    QCOMPARE(loaded->look.elements.size(), size_t(3));
    // Element 1 is the one with variant 6. Its first value is stored in 16 bits, so 0x123
    // survives, and the other four fit in a byte each.
    QCOMPARE(loaded->look.elements[1].field9, (std::array<quint16, 5>{{0x123, 200, 3, 4, 5}}));
    QCOMPARE(loaded->look.keyMaps.at(0xFFFFFFF0).entries.at(-4)[0].bits, bitvector(10, 3));
    QCOMPARE(loaded->look.lookFragments[0].el.part.kind(), 7);
    QCOMPARE(loaded->daliElements.at(0xFFFFFFFE).values.at(2), quint8(9));
    QCOMPARE(saved(*loaded), saved(scene));
    std::unique_ptr<Scene> copy(scene.clone());
    // Changes the payload of the clone only. If clone() shared the payload, both scenes would
    // change together and their saves would be equal. The equal size shows that a value differs
    // and not the structure.
    copy->look.lookFragments[0].el.part.payload()->values[0] = 1;
    QCOMPARE(saved(*copy).size(), saved(scene).size());
    QVERIFY(saved(*copy) != saved(scene));
}

void tst_Scene::cuelistRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Scene::cuelistRoundTrip()
{
    QFETCH(bool, binary);
    Cuelist list;
    Cue cue;
    cue.look = populatedLook();
    cue.cueValue = -9;
    CueMacro value;
    // The type is set before the contents because it decides whether the macro holds an address;
    // address() is null for a type such as 2.
    value.setMacroType(2);
    value.macroValue = -1;
    CueMacro address;
    address.setMacroType(CueMacro::AddressType);
    address.address()->kind = 3;
    address.address()->number = 4;
    cue.macros = {value, address};
    // The default cue in second place shows that nothing from the filled one before it leaks into
    // the next.
    list.cues = {cue, Cue()};
    const auto loaded = OldStreams::roundTrip(list, binary);
    QCOMPARE(loaded->cues.size(), size_t(2));
    QCOMPARE(loaded->cues[0].cueValue, -9);
    QCOMPARE(loaded->cues[0].macros[0].macroValue, -1);
    QCOMPARE(loaded->cues[0].macros[1].address()->number, quint8(4));
    QCOMPARE(loaded->cues[1].look.packedCode, quint16(200));
    QCOMPARE(saved(*loaded), saved(list));
}

void tst_Scene::oldLookValues_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("183: after the DALI records") << 183;
    QTest::newRow("184: inside the look") << 184;
    QTest::newRow("91: no DALI records") << 91;
}

// lookValue4 and lookValue5 moved. At 91 they follow the look directly, at 183 they come after the
// DALI records, and from 184 they are inside the look, where writeLook writes them. The same 4 and
// 5 must arrive in all three cases.
void tst_Scene::oldLookValues()
{
    QFETCH(int, version);
    const auto scene = readAt<Scene>(quint16(version), [](OutStream &out) {
        // Name, scene number and one 32-bit word precede the look in a scene.
        out << QStringLiteral("S") << quint16(1) << quint32(2);
        writeLook(out);
        if (out.version() > 91) {
            out.writeOpeningTag(Archive::StreamCode::Map, true);
            // One record under key 6.
            out << quint32(1) << quint32(6);
            out.writeOpeningTag(DaliEl::TypeCode, true); // the form of 173-193
            OldStreams::writeEmptyContainer(out, Archive::StreamCode::Map);
            out << quint8(255);
            out.writeClosingTag(DaliEl::TypeCode);
            out.writeClosingTag(Archive::StreamCode::Map);
        }
        // Has to mirror the gate in writeLook: exactly one of the two places writes the pair, or
        // the scene would be read out of step.
        if (out.version() <= 183)
            out << quint16(4) << quint16(5);
    });
    QCOMPARE(scene->look.lookValue4, quint16(4));
    QCOMPARE(scene->look.lookValue5, quint16(5));
    QCOMPARE(scene->daliElements.size(), size_t(version > 91 ? 1 : 0));
}

// At version 10 the word after the scene number is read but not kept, so sceneValue stays at its
// default of -1 instead of becoming 77.
void tst_Scene::sceneGates()
{
    const auto scene = readAt<Scene>(10, [](OutStream &out) {
        out << QStringLiteral("S") << quint16(1) << quint32(77); // the obsolete word
        writeLook(out);
        out << quint16(4) << quint16(5);
    });
    QCOMPARE(scene->sceneValue, -1);
    QCOMPARE(scene->look.packedCode, quint16(200));
}

// The variant keeps 4 bits, 0xF2 giving 2; field 3 keeps 12, 0xF003 giving 3; field 10 keeps 3,
// 0xFF giving 7. The first byte of field 9 is kept in full, so 250 stays 250.
void tst_Scene::lkelBits()
{
    // The stored fields keep only their low bits.
    const Lkel element = readLkel(200, 0xF2, 1, 250, 2);
    QCOMPARE(element.variant, quint8(2));
    QCOMPARE(element.field3, quint16(3));
    QCOMPARE(element.field10, quint8(7));
    QCOMPARE(element.field9[0], quint16(250));
    QCOMPARE(element.field13, quint8(9));
}

// Version 62 belongs with those before 57, although 57 itself already has the newer form. A plain
// "less than" test on the version would get it wrong.
void tst_Scene::lkelPackedValue_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("unpacked");
    QTest::newRow("56") << 56 << true;
    QTest::newRow("62") << 62 << true;
    QTest::newRow("57") << 57 << false;
}

void tst_Scene::lkelPackedValue()
{
    QFETCH(int, version);
    QFETCH(bool, unpacked);
    const Lkel element = readLkel(quint16(version), 6, 0x1234, 0, 0);
    // The old form spreads the packed value over other fields: from 0x1234, field 12 gets 4, field
    // 11 gets 3 and field 13 gets 1, replacing what the stream held for 11 and 12. packedValue
    // itself is then set to 255. In the newer form it stays as stored.
    if (unpacked) {
        QCOMPARE(element.field12, quint8(4));
        QCOMPARE(element.field11, quint8(3));
        QCOMPARE(element.field8, quint8(4));
        QCOMPARE(element.field13, quint8(1));
        QCOMPARE(element.packedValue, quint16(255));
    } else {
        QCOMPARE(element.packedValue, quint16(0x1234));
        QCOMPARE(element.field13, quint8(9));
    }
}

// Up to version 150 the last value and the first value of field 9 trade places on loading, and the
// one that moves into field 9 is limited to 255. With 300 stored last and 7 first, the result is 7
// last and 255 first; a stored 30 stays 30. From 151 both remain where they were stored.
void tst_Scene::lkelSwap_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint16>("lastValue");
    QTest::addColumn<quint8>("firstByte");
    QTest::addColumn<quint16>("expectedLast");
    QTest::addColumn<quint16>("expectedFirst");
    QTest::newRow("145, large") << 145 << quint16(300) << quint8(7) << quint16(7) << quint16(255);
    QTest::newRow("145, small") << 145 << quint16(30) << quint8(7) << quint16(7) << quint16(30);
    QTest::newRow("150") << 150 << quint16(300) << quint8(7) << quint16(7) << quint16(255);
    QTest::newRow("151") << 151 << quint16(300) << quint8(7) << quint16(300) << quint16(7);
}

void tst_Scene::lkelSwap()
{
    QFETCH(int, version);
    QFETCH(quint16, lastValue);
    QFETCH(quint8, firstByte);
    QFETCH(quint16, expectedLast);
    QFETCH(quint16, expectedFirst);
    const Lkel element = readLkel(quint16(version), 11, 0, firstByte, lastValue);
    QCOMPARE(element.lastValue, expectedLast);
    QCOMPARE(element.field9[0], expectedFirst);
}

// The count in front of the entries is present at 113, gone again at 125 and back at 132, so the
// form does not depend on a single version limit.
void tst_Scene::keyMapForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("counted");
    QTest::newRow("112: one entry") << 112 << false;
    QTest::newRow("113: counted") << 113 << true;
    QTest::newRow("125: one entry") << 125 << false;
    QTest::newRow("132: counted") << 132 << true;
}

void tst_Scene::keyMapForms()
{
    QFETCH(int, version);
    QFETCH(bool, counted);
    LookKeyMap map;
    OldStreams::readValueAt(
        quint16(version),
        [&](OutStream &out) {
            // An entry is its key, the number of items, and then a number and a bit vector for
            // each item.
            const auto entry = [&](qint32 key, quint32 items) {
                out << key << items;
                for (quint32 i = 0; i < items; ++i) {
                    out << qint32(i);
                    out.writeBitvector(bitvector(4, i));
                }
            };
            if (counted) {
                out << quint32(2);
                // Both entries use key 3. The second replaces the items of the first, so the map
                // ends with one entry of one item, not three.
                entry(3, 2);
                entry(3, 1); // the same key again: its list is refilled
            } else {
                entry(-3, 2);
            }
        },
        [&](InStream &in) { map.load(in); });
    // load is called directly, without tags around the data, so the lambda above writes none.
    QCOMPARE(map.entries.size(), size_t(1));
    QCOMPARE(map.entries.begin()->second.size(), size_t(counted ? 1 : 2));
}

void tst_Scene::cueValue_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("90") << 90;
    QTest::newRow("91") << 91;
}

// Up to version 90 the macros are written straight into the cue as pairs of type and value: type 5
// with the packed address 0x304, then type 1 with 7. From 91 they are a vector of tagged records.
// In both forms the cue value comes last.
void tst_Scene::cueValue()
{
    QFETCH(int, version);
    Cue cue;
    OldStreams::readValueAt(
        quint16(version),
        [&](OutStream &out) {
            out.writeOpeningTag(Cue::TypeCode, true);
            writeLook(out);
            if (version <= 90) {
                out << qint32(1) << quint16(2) << quint16(5) << quint32(0x00000304) << quint16(1) << quint32(7);
            } else {
                out.writeOpeningTag(Archive::StreamCode::Vector, true);
                out << quint32(1);
                out.writeOpeningTag(CueMacro::TypeCode, true);
                out << quint16(1) << quint32(7);
                out.writeClosingTag(CueMacro::TypeCode);
                out.writeClosingTag(Archive::StreamCode::Vector);
            }
            out << qint32(2);
            out.writeClosingTag(Cue::TypeCode);
        },
        [&](InStream &in) { Archive::readRecord(in, cue); });
    QCOMPARE(cue.cueValue, 2);
    QCOMPARE(cue.macros.back().macroValue, 7);
    if (version <= 90)
        QCOMPARE(*cue.macros[0].address(), DeviceAddress::fromPacked32(0x304));
}

void tst_Scene::macroForms_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("119: a packed word") << 119;
    QTest::newRow("120: a 64-bit word") << 120;
    QTest::newRow("176: a 64-bit word") << 176;
    QTest::newRow("177: the address record") << 177;
    QTest::newRow("275: the address record") << 275;
}

// Loads an address macro followed by a plain one. If the address were read with the wrong length,
// the type and value of the second macro would be wrong too, so the last two checks also guard the
// size of the first.
void tst_Scene::macroForms()
{
    QFETCH(int, version);
    const quint16 v = quint16(version);
    DeviceAddress stored;
    stored.number = 1;
    stored.index = 2;
    stored.kind = 3;
    stored.subAddress = 4;
    DeviceAddress expected = stored;
    // The expected address is built with the unpacking functions of DeviceAddress. The test
    // therefore checks which form is chosen at a version, not the unpacking itself.
    if (v <= 119)
        expected = DeviceAddress::fromPacked32(0x0A0B0C0D);
    else if (v <= 176)
        expected = DeviceAddress::fromPacked64(0x0000000500030201ull);
    else if (v <= 254)
        expected = DeviceAddress::fromPacked(0x00030201, 5);
    std::vector<CueMacro> macros;
    OldStreams::readValueAt(
        v,
        [&](OutStream &out) {
            out << quint16(5);
            if (v <= 119)
                out << quint32(0x0A0B0C0D);
            else if (v <= 176)
                out << quint64(0x0000000500030201ull);
            else if (v <= 254) {
                out.writeOpeningTag(DeviceAddress::TypeCode, true); // the packed body of those versions
                out << quint32(0x00030201) << quint64(5);
                out.writeClosingTag(DeviceAddress::TypeCode);
            } else {
                writeEmbeddedDeviceAddress(out, stored);
            }
            // The plain macro must give -2 at each version. From 120 to 176 its value takes 64
            // bits, of which only the low half counts: 0x12345678 in the upper half is dropped and
            // 0xFFFFFFFE becomes -2.
            out << quint16(2);
            if (v <= 119)
                out << quint32(0xFFFFFFFE);
            else if (v <= 176)
                out << quint64(0x12345678FFFFFFFEull);
            else
                out << quint32(0xFFFFFFFE);
        },
        [&](InStream &in) {
            for (int i = 0; i < 2; ++i) {
                macros.emplace_back();
                macros.back().load(in);
            }
        });
    QCOMPARE(macros[0].macroType(), 5);
    QCOMPARE(*macros[0].address(), expected);
    QVERIFY(!macros[1].address());
    QCOMPARE(macros[1].macroValue, -2);
}

// A macro has an address only while its type is 5, and each copy owns its own. Changing the kind
// in the copy leaves the 9 in the original.
void tst_Scene::macroCopies()
{
    CueMacro macro;
    macro.setMacroType(CueMacro::AddressType);
    QVERIFY(macro.address());
    macro.address()->kind = 9;
    CueMacro copy = macro;
    copy.address()->kind = 1;
    QCOMPARE(macro.address()->kind, quint8(9));
    copy.setMacroType(5);
    QCOMPARE(copy.address()->kind, quint8(1)); // kept while the type stays 5
    // Leaving type 5 discards the address, so returning to it starts from a default address and
    // not from the old kind 1.
    copy.setMacroType(4);
    QVERIFY(!copy.address());
    copy.setMacroType(5);
    QCOMPARE(*copy.address(), DeviceAddress());
}

// Fixes the order of the tags: the cue list around the vector, the vector around its count, and
// each cue in a record of its own. The expected bytes are put together by hand, so a change in how
// the list is wrapped shows up even if loading would accept it.
void tst_Scene::cuesBetweenTheirTags()
{
    Cuelist list;
    list.cues.resize(3);
    const QByteArray bytes = saved(list);
    QByteArray expected = writtenBytes([](OutStream &out) {
        out.writeOpeningTag(Cuelist::TypeCode, true);
        out.writeOpeningTag(Archive::StreamCode::Vector, true);
        out << quint32(3);
        for (int i = 0; i < 3; ++i)
            Archive::writeRecord(out, Cue());
        out.writeClosingTag(Archive::StreamCode::Vector);
        out.writeClosingTag(Cuelist::TypeCode);
    });
    QCOMPARE(bytes, expected);
}

// Provides main() without a GUI application, and the moc output for the class above is included
// after it.
QTEST_GUILESS_MAIN(tst_Scene)
#include "tst_scene.moc"
