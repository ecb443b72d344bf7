/*
 * Checks that fixture models written in the stream layouts of many old versions load into the
 * current form, and that saving, cloning and self-assignment keep their data. The helpers nest:
 * writeModel emits the spec, calls back for the elements, then adds the hue tables; oneElement
 * supplies that callback through writeElement and writeParameter. Most tests pass the bytes to
 * readAt with the same version number and compare the loaded fields. Writer and test row must use
 * one version, because it alone decides which fields are present. Data rows mostly sit on both
 * sides of a version limit.
 */
#include "lx_objects/fixturemodel.h"
#include "lx_objects/look.h"
#include "lx_objects/lxobjectsregistry.h"

#include "oldstreams.h"

#include <QtTest>

using OldStreams::readAt;

namespace {

// Holds the parts of a parameter that a test varies; writeParameter fills in the rest with
// constants. The tests use brace initialisation, so {7, 1, 5, 6, true, false} depends on this
// field order: function 7, size 1, valueB 5, valueC 6, kept, flag17 off.
struct ParameterSpec
{
    quint32 function;
    quint8 size;
    quint16 valueB;
    quint16 valueC;
    bool keepValueC;
    bool flag17;
};

// Writes the parameter body only. The function number is the map key, which writeElement must
// write just before this call.
void writeParameter(OutStream &out, quint16 v, const ParameterSpec &p)
{
    out.writeOpeningTag(114, true);
    out << p.size << quint16(0xFFFF) << p.valueB << p.valueC << quint8(1) << p.keepValueC << p.flag17;
    // Layouts below 62 carry one more flag here; leaving it out would shift every field that
    // follows.
    if (v < 62)
        out << false;
    out << quint16(0);
    // A zero count between the tags gives the parameter an empty list.
    out.writeOpeningTag(6, true);
    out << quint32(0);
    out.writeClosingTag(6);
    out.writeClosingTag(114);
}

// One element in the layout of version v; gated parts are written where v holds them.
void writeElement(OutStream &out, quint16 v, quint16 flags, const QList<ParameterSpec> &parameters)
{
    out.writeOpeningTag(130, true);
    out << QStringLiteral("E") << quint16(0) << quint16(1);
    out.writeOpeningTag(8, true);
    // The count has to equal the number of key and parameter pairs that follow.
    out << quint32(parameters.size());
    for (const ParameterSpec &p : parameters) {
        out << p.function;
        writeParameter(out, v, p);
    }
    out.writeClosingTag(8);
    OldStreams::writeEmptyContainer(out, 6); // constant channels
    // Duplicate channels exist in two separate version ranges, 114 to 119 and 144 upwards.
    // Versions 120 to 143 have none, so a single lower limit would not do.
    if ((v >= 114 && v <= 119) || v >= 144) {
        out.writeOpeningTag(6, true);
        out << quint32(1);
        out.writeOpeningTag(299, true);
        out << quint16(1) << quint16(2);
        out.writeClosingTag(299);
        out.writeClosingTag(6);
    }
    // From 73 to 167 a further list of two words follows, under the same tag 6 as the duplicates.
    // Where both are present, as at 114 or 150, the duplicates come first.
    if (v >= 73 && v <= 167) {
        out.writeOpeningTag(6, true);
        out << quint32(2) << quint16(8) << quint16(9);
        out.writeClosingTag(6);
    }
    out.writeOpeningTag(7, true);
    out << quint32(1);
    out.writeOpeningTag(116, true);
    out << quint8(3);
    // A patch point below 120 has an extra signed word in the middle. The 4 after it is what
    // elementGates expects in value2, so a reader that missed this word would not find 4 there.
    if (v < 120)
        out << qint16(-1);
    out << quint16(4);
    out.writeClosingTag(116);
    out.writeClosingTag(7);
    // The flags come after all the lists, so a test that checks them also shows that the gated
    // parts before them were consumed correctly.
    out << quint16(360) << quint16(0) << quint16(220) << quint16(0) << false << flags;
    if (v < 62)
        out << quint16(0) << quint16(0);
    out.writeClosingTag(130);
}

// A model in the layout of version v: a spec with the key (manufacturer, model, custom), the
// elements, and hue tables with the given ids where v holds them.
void writeModel(OutStream &out, quint16 v, quint32 manufacturer, quint32 model, quint32 custom,
                const std::function<void(OutStream &)> &elements, const QList<quint32> &hueIds = {})
{
    out.writeOpeningTag(121, true);
    // The key gets its own tag at 264, two versions before its parts are split at 266. Versions
    // 264 and 265 therefore hold the packed form inside the tag.
    if (v >= 264)
        out.writeOpeningTag(421, true);
    // Before 266 manufacturer and model share one word, with the model in the low six bits: 12/7
    // is written as 12 * 64 + 7 = 775. A model of 64 or more would spill into the manufacturer, so
    // rows for those versions must stay below 64.
    if (v >= 266)
        out << quint16(custom) << quint16(manufacturer) << quint16(model);
    else
        out << quint16(custom) << quint16(manufacturer << 6 | model);
    if (v >= 264)
        out.writeClosingTag(421);
    if (v >= 110)
        OldStreams::writeEmptyContainer(out, 9); // no RDM keys
    else
        out << quint16(1) << quint16(2) << quint8(3);
    out << QUuid() << QStringLiteral("M") << quint8(1) << quint8(1) << quint16(0) << quint16(0);
    out.writeOpeningTag(6, true);
    out << quint32(1);
    out.writeOpeningTag(16, true);
    // Version 62 uses the two short words again although 55 to 61 already have 32-bit values,
    // hence the separate test for it.
    if (v <= 54 || v == 62)
        out << quint16(0) << quint16(0); // whole cells
    else
        out << qint32(0) << qint32(0);
    out.writeClosingTag(16);
    out.writeClosingTag(6);
    out << quint64(0) << quint8(0) << quint16(0) << quint16(0);
    out.writeClosingTag(121);
    elements(out);
    OldStreams::writeEmptyContainer(out, 6); // patch map
    OldStreams::writeEmptyContainer(out, 8); // texts
    if (v >= 73) {
        out.writeOpeningTag(6, true);
        out << quint32(hueIds.size());
        for (quint32 id : hueIds) {
            out.writeOpeningTag(270, true);
            // Id and name start at different versions: 73 to 166 have neither, 167 has the name
            // only, and 168 onwards has both.
            if (v > 167)
                out << id;
            if (v > 166)
                out << QStringLiteral("Hue");
            out << quint8(1);
            out.writeOpeningTag(34, true);
            // Two entries, 5 and 6, make a short table; hueTables looks for the 6 at index 1.
            out << quint32(2) << quint8(5) << quint8(6);
            out.writeClosingTag(34);
            out.writeClosingTag(270);
        }
        out.writeClosingTag(6);
    }
}

// Returns a writer for a container with exactly one element. The lambda captures by value, so it
// stays valid after the caller's temporary parameter list is gone.
std::function<void(OutStream &)> oneElement(quint16 v, quint16 flags, const QList<ParameterSpec> &parameters)
{
    return [=](OutStream &out) {
        out.writeOpeningTag(6, true);
        out << quint32(1);
        writeElement(out, v, flags, parameters);
        out.writeClosingTag(6);
    };
}

} // namespace

class tst_FixtureModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void elementGates_data();
    void elementGates();
    void hueTables_data();
    void hueTables();
    void hueTableLongerThan2048IsDamage();
    void keyConversion_data();
    void keyConversion();
    void oldFunctionNumbers_data();
    void oldFunctionNumbers();
    void thirdValues_data();
    void thirdValues();
    void colourMixing_data();
    void colourMixing();
    void cloneEqualsSourceButId();
    void lookSelfAssignment();
};

// Qt Test calls this once before the first test function, so the classes are registered for all
// the reads and clones below.
void tst_FixtureModel::initTestCase()
{
    registerLxObjectClasses();
}

void tst_FixtureModel::roundTrip_data()
{
    OldStreams::addFormRows();
}

// Gives each nested list at least one entry with recognisable values, so that a list lost or read
// in the wrong order shows up. It runs once for each row that addFormRows adds.
void tst_FixtureModel::roundTrip()
{
    QFETCH(bool, binary);
    FixtureModel m;
    m.spec.name = QStringLiteral("Bar");
    m.spec.modelKey.value = 0x02000001;
    FixtureModelElement e;
    e.name = QStringLiteral("Cell 1");
    e.position = 0;
    Parameter p;
    p.size = 2;
    p.valueC = 0x1234;
    p.keepValueC = true;
    ParamRange r;
    r.name = QStringLiteral("Open");
    r.flags = ParamRange::Inverted;
    r.mode = 3;
    p.ranges = {r};
    e.parameters[1] = p;
    e.constChannels = {ConstChanInfo{7, 8}};
    e.duplicateChannels = {DuplicateChanInfo{1, 2}};
    e.patchPoints = {PatchPointData{9, 10}};
    e.flags = 0x1005;
    // The second element is left at its defaults, which makes the round trip cover an element with
    // empty lists as well.
    m.elements = {e, FixtureModelElement()};
    m.patchMap = {PatchMapEntry{1, 2}};
    m.texts = {{3, QStringLiteral("three")}};
    HueTable hue;
    hue.id = 25;
    // Index 2047 is the last entry, so finding the 1 there after loading shows that the table was
    // carried to its end.
    hue.table[2047] = 1;
    m.hueTables = {hue};
    const auto loaded = OldStreams::roundTrip(m, binary);
    QCOMPARE(loaded->spec.name, m.spec.name);
    QCOMPARE(loaded->spec.modelKey.value, 0x02000001u);
    QCOMPARE(int(loaded->elements.size()), 2);
    const FixtureModelElement &le = loaded->elements[0];
    QCOMPARE(le.name, e.name);
    QCOMPARE(le.flags, quint16(0x1005));
    QCOMPARE(le.parameters.at(1).valueC, quint16(0x1234));
    QCOMPARE(le.parameters.at(1).ranges[0].name, QStringLiteral("Open"));
    QCOMPARE(le.parameters.at(1).ranges[0].mode, quint16(3));
    QCOMPARE(le.constChannels[0].value2, quint8(8));
    QCOMPARE(le.duplicateChannels[0].value2, quint16(2));
    QCOMPARE(le.patchPoints.front().value1, 9);
    QCOMPARE(loaded->patchMap[0].entryValue, quint16(2));
    QCOMPARE(loaded->texts.at(3), QStringLiteral("three"));
    QCOMPARE(loaded->hueTables[0].id, 25u);
    QCOMPARE(loaded->hueTables[0].table[2047], quint8(1));
    // The copy is taken from the source model, not from the loaded one. It must have no object id,
    // and clear() must empty its lists and set its key to all ones.
    std::unique_ptr<FixtureModel> copy(m.clone());
    QCOMPARE(copy->objectId(), Archive::NoObject);
    QCOMPARE(int(copy->elements.size()), 2);
    copy->clear();
    QVERIFY(copy->elements.empty() && copy->hueTables.empty());
    QCOMPARE(copy->spec.modelKey.value, 0xFFFFFFFFu);
}

// The rows pair the last version before a limit with the first one after it: 61/62, 113/114,
// 119/120, 143/144 and 167/168. The second column follows the duplicate ranges in writeElement.
void tst_FixtureModel::elementGates_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("duplicates");
    QTest::newRow("61: two words after the flags") << 61 << false;
    QTest::newRow("62") << 62 << false;
    QTest::newRow("73: discarded vector") << 73 << false;
    QTest::newRow("113") << 113 << false;
    QTest::newRow("114: duplicates") << 114 << true;
    QTest::newRow("119: duplicates") << 119 << true;
    QTest::newRow("120") << 120 << false;
    QTest::newRow("143") << 143 << false;
    QTest::newRow("144: duplicates") << 144 << true;
    QTest::newRow("167: discarded vector") << 167 << true;
    QTest::newRow("168") << 168 << true;
}

void tst_FixtureModel::elementGates()
{
    QFETCH(int, version);
    QFETCH(bool, duplicates);
    const quint16 v = quint16(version);
    const auto m = readAt<FixtureModel>(v, [&](OutStream &out) {
        // The third value is marked as kept, so 6 must survive in all rows. Without the mark,
        // versions below 256 may replace it, as thirdValues shows.
        writeModel(out, v, 1, 1, 0, oneElement(v, 0, {{7, 1, 5, 6, true, false}}));
    });
    QCOMPARE(int(m->elements.size()), 1);
    const FixtureModelElement &e = m->elements[0];
    QCOMPARE(int(e.duplicateChannels.size()), duplicates ? 1 : 0);
    // The patch points follow the gated lists in the stream, so their value is right only if the
    // reader took exactly the lists that this version holds.
    QCOMPARE(e.patchPoints.front().value2, quint16(4));
    QCOMPARE(e.parameters.at(7).valueC, quint16(6)); // kept
}

// The repair needs a table whose id equals the parameter's function. At 73 no id is stored and the
// table counts as 0, which matches function 0; at 168 the stored id 9 does not match, and from 256
// on nothing is repaired.
void tst_FixtureModel::hueTables_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("tables");
    QTest::addColumn<bool>("repaired");
    QTest::newRow("72: no tables") << 72 << 0 << false;
    QTest::newRow("73: tables, id 0") << 73 << 1 << true;
    QTest::newRow("168: table of function 9") << 168 << 1 << false;
    QTest::newRow("256: no repair") << 256 << 1 << false;
}

void tst_FixtureModel::hueTables()
{
    QFETCH(int, version);
    QFETCH(int, tables);
    QFETCH(bool, repaired);
    const quint16 v = quint16(version);
    // Function 0 keeps its third value by its own flag, so only the repair changes it.
    const auto m = readAt<FixtureModel>(v, [&](OutStream &out) {
        writeModel(out, v, 1, 1, 0, oneElement(v, 0, {{0, 1, 5, 6, true, false}}), {9});
    });
    QCOMPARE(int(m->hueTables.size()), tables);
    // With no table, as at 72, indexing the list would be out of bounds.
    if (tables)
        QCOMPARE(m->hueTables[0].table[1], quint8(6));
    // The parameter has size 1, so the repaired value is the 8-bit maximum 0xFF even though the
    // parameter is marked as kept.
    QCOMPARE(m->elements[0].parameters.at(0).valueC, quint16(repaired ? 0x00FF : 6));
}

// Writes 2049 entries, one more than a table holds, and expects a read error rather than a
// shortened table. At version 160 neither id nor name is stored, so the fields start directly with
// the single byte.
void tst_FixtureModel::hueTableLongerThan2048IsDamage()
{
    const auto fields = [](OutStream &out) {
        out << quint8(1);
        out.writeOpeningTag(34, true);
        out << quint32(2049);
        for (int i = 0; i < 2049; ++i)
            out << quint8(0);
        out.writeClosingTag(34);
    };
    HueTable table;
    const QString error = OldStreams::streamError(
        [&] { OldStreams::readValueAt(160, fields, [&](InStream &in) { table.load(in); }); });
    QCOMPARE(error, QStringLiteral("Error reading from file"));
}

// Certain manufacturer and model pairs get a new model number when read below 266. The remaining
// rows pin the exceptions: an unlisted model such as 12/10, manufacturer 0, and a nonzero custom
// number, which leaves 12/7 alone.
void tst_FixtureModel::keyConversion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("manufacturer");
    QTest::addColumn<quint32>("model");
    QTest::addColumn<quint32>("custom");
    QTest::addColumn<quint32>("expectedModel");
    QTest::newRow("265: 12/7 becomes 65") << 265 << 12u << 7u << 0u << 65u;
    QTest::newRow("266: 12/7 stays") << 266 << 12u << 7u << 0u << 7u;
    QTest::newRow("200: 11/2 becomes 64") << 200 << 11u << 2u << 0u << 64u;
    QTest::newRow("200: 83/3 becomes 65") << 200 << 83u << 3u << 0u << 65u;
    QTest::newRow("200: 17/5 becomes 65") << 200 << 17u << 5u << 0u << 65u;
    QTest::newRow("200: 12/10 stays") << 200 << 12u << 10u << 0u << 10u;
    QTest::newRow("200: built-in 0/2 stays") << 200 << 0u << 2u << 0u << 2u;
    QTest::newRow("200: custom number stays") << 200 << 12u << 7u << 4u << 7u;
}

void tst_FixtureModel::keyConversion()
{
    QFETCH(int, version);
    QFETCH(quint32, manufacturer);
    QFETCH(quint32, model);
    QFETCH(quint32, custom);
    QFETCH(quint32, expectedModel);
    const quint16 v = quint16(version);
    const auto m = readAt<FixtureModel>(v, [&](OutStream &out) {
        // The key does not depend on elements, so an empty container is enough.
        writeModel(out, v, manufacturer, model, custom, [](OutStream &o) { OldStreams::writeEmptyContainer(o, 6); });
    });
    // Only the model part may change; manufacturer and custom number must come back as written, in
    // converted rows too.
    QCOMPARE(m->spec.modelKey.keyPartC(), expectedModel);
    QCOMPARE(m->spec.modelKey.keyPartB(), manufacturer);
    QCOMPARE(m->spec.modelKey.keyPartA(), custom);
}

// Below 36, flag 0x200 moves 23, 24 and 25 up by two, but only when all three are stored. Flag
// 0x20 instead moves 23 to 24, unless 0x40 is also set; then the keys stay and 0x40 is dropped, so
// 0x60 becomes 0x20.
void tst_FixtureModel::oldFunctionNumbers_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QList<int>>("functions"); // in key order, each with valueB = its stored key
    QTest::addColumn<int>("flagsAfter");
    QTest::newRow("35: whites shifted") << 35 << 0x200 << QList<int>{23, 24, 25, 26} << QList<int>{25, 26, 27}
                                        << 0x200;
    QTest::newRow("35: shift needs all three") << 35 << 0x200 << QList<int>{23, 24} << QList<int>{23, 24} << 0x200;
    QTest::newRow("35: warm and cool swapped") << 35 << 0x20 << QList<int>{23} << QList<int>{23, 24} << 0x20;
    QTest::newRow("35: swap already done") << 35 << 0x60 << QList<int>{23, 24} << QList<int>{23, 24} << 0x20;
    QTest::newRow("36: unchanged") << 36 << 0x200 << QList<int>{23, 24, 25} << QList<int>{23, 24, 25} << 0x200;
}

void tst_FixtureModel::oldFunctionNumbers()
{
    QFETCH(int, version);
    QFETCH(int, flags);
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, functions);
    QFETCH(int, flagsAfter);
    const quint16 v = quint16(version);
    QList<ParameterSpec> parameters;
    for (int function : stored)
        parameters.append({quint32(function), 1, quint16(function), 0, true, false});
    const auto m = readAt<FixtureModel>(v, [&](OutStream &out) {
        writeModel(out, v, 1, 1, 0, oneElement(v, quint16(flags), parameters));
    });
    const FixtureModelElement &e = m->elements[0];
    QList<int> keys;
    for (const auto &entry : e.parameters)
        keys.append(int(entry.first));
    QCOMPARE(keys, functions);
    QCOMPARE(int(e.flags), flagsAfter);
    // Selects the shifted row only: 23 must have arrived at 25 and 25 at 27. The rows with two
    // functions or with version 36 do not qualify.
    if (version < 36 && flags == 0x200 && stored.size() >= 3) {
        QCOMPARE(e.parameters.at(25).valueB, quint16(23));
        QCOMPARE(e.parameters.at(27).valueB, quint16(25));
    }
    if (flags == 0x20) {
        QCOMPARE(e.parameters.at(24).valueB, quint16(23));
        QCOMPARE(e.parameters.at(23).valueB, quint16(0)); // a default parameter took its place
    }
}

// All rows store valueB 5 and valueC 6, so the result tells where it came from: 6 is the stored
// value, 5 was copied from valueB, and 0xFF or 0xFFFF is the maximum for the size. Size 1 gives
// 0xFF, sizes 2 and 3 give 0xFFFF.
void tst_FixtureModel::thirdValues_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("valueC");
    QTest::newRow("255: function 0, 8 bits") << 255 << 0 << 0 << 1 << false << 0xFF;
    QTest::newRow("255: function 27, 16 bits") << 255 << 0 << 27 << 3 << false << 0xFFFF;
    QTest::newRow("255: function 6 with flag 5") << 255 << 0x20 << 6 << 2 << false << 0xFFFF;
    QTest::newRow("255: function 6 without flag 5") << 255 << 0 << 6 << 2 << false << 5;
    QTest::newRow("255: other function takes B") << 255 << 0 << 9 << 1 << false << 5;
    QTest::newRow("255: kept") << 255 << 0 << 0 << 1 << true << 6;
    QTest::newRow("256: as stored") << 256 << 0 << 0 << 1 << false << 6;
}

void tst_FixtureModel::thirdValues()
{
    QFETCH(int, version);
    QFETCH(int, flags);
    QFETCH(int, function);
    QFETCH(int, size);
    QFETCH(bool, keep);
    QFETCH(int, valueC);
    const quint16 v = quint16(version);
    const auto m = readAt<FixtureModel>(v, [&](OutStream &out) {
        writeModel(out, v, 1, 1, 0,
                   oneElement(v, quint16(flags), {{quint32(function), quint8(size), 5, 6, keep, false}}));
    });
    QCOMPARE(int(m->elements[0].parameters.at(quint32(function)).valueC), valueC);
}

// Up to 269, bits 0 and 12 together trigger the conversion: functions 5 and 6 are removed,
// function 1 loses flag17, and bit 0 is replaced by bit 2, so 0x1001 becomes 0x1004. Bit 0 alone
// changes nothing.
void tst_FixtureModel::colourMixing_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("converted");
    QTest::newRow("269: bits 0 and 12") << 269 << 0x1001 << true;
    QTest::newRow("269: bit 0 only") << 269 << 0x0001 << false;
    QTest::newRow("270: bits 0 and 12") << 270 << 0x1001 << false;
}

void tst_FixtureModel::colourMixing()
{
    QFETCH(int, version);
    QFETCH(int, flags);
    QFETCH(bool, converted);
    const quint16 v = quint16(version);
    const auto m = readAt<FixtureModel>(v, [&](OutStream &out) {
        writeModel(out, v, 1, 1, 0,
                   oneElement(v, quint16(flags),
                              {{1, 1, 0, 0, true, true}, {5, 1, 0, 0, true, true}, {6, 1, 0, 0, true, true}}));
    });
    const FixtureModelElement &e = m->elements[0];
    QCOMPARE(e.parameters.at(1).flag17, !converted);
    QCOMPARE(e.hasFunction(5), !converted);
    QCOMPARE(e.hasFunction(6), !converted);
    QCOMPARE(int(e.flags), converted ? 0x1004 : flags);
}

// Compares the saved bytes of source and clone, which covers every field that save writes without
// listing them. The two ids differ, so the bytes can match only if save leaves the object id out.
void tst_FixtureModel::cloneEqualsSourceButId()
{
    FixtureModel m;
    m.setObjectId(12);
    m.spec.name = QStringLiteral("Spot");
    m.spec.modelKey.value = 0x02000001;
    FixtureModelElement e;
    e.name = QStringLiteral("Head");
    e.flags = 0x1005;
    e.parameters[4].valueC = 7;
    m.elements = {e, FixtureModelElement()};
    m.patchMap = {PatchMapEntry{1, 2}};
    m.texts = {{3, QStringLiteral("three")}};
    HueTable hue;
    hue.id = 25;
    for (int i = 0; i < HueTable::Size; ++i)
        hue.table[i] = quint8(i * 7);
    m.hueTables = {hue};

    std::unique_ptr<FixtureModel> copy(m.clone());
    QCOMPARE(copy->objectId(), Archive::NoObject);
    const QByteArray source = OldStreams::writtenBytes([&](OutStream &out) { m.save(out); });
    // Two empty results would compare equal and prove nothing.
    QVERIFY(!source.isEmpty());
    QCOMPARE(OldStreams::writtenBytes([&](OutStream &out) { copy->save(out); }), source);
    QVERIFY(copy->hueTables.front().table == hue.table);
}

void tst_FixtureModel::lookSelfAssignment()
{
    Look look;
    look.elements.resize(2);
    look.elements[1].field1 = 9;
    look.lookValue3 = 4;
    // Indexing the map is enough to create a default entry under key 3.
    look.keyMaps[3];
    look.lookFragments.push_back(LookFragment{});
    const QByteArray before = OldStreams::writtenBytes([&](OutStream &out) { look.save(out); });
    // The reference names the same object, so the assignment has itself as source. An operator
    // that emptied its lists before copying would lose them here, and the bytes would differ.
    const Look &same = look;
    look = same;
    QCOMPARE(OldStreams::writtenBytes([&](OutStream &out) { look.save(out); }), before);

    // A new Look must start with these nonzero defaults, so zero-filling the object would not be
    // equivalent.
    const Look fresh;
    QCOMPARE(fresh.packedCode, quint16(0xFFFF));
    QCOMPARE(fresh.lookValue4, quint16(1));
    QCOMPARE(fresh.lookValue5, quint16(1));
}

QTEST_GUILESS_MAIN(tst_FixtureModel)
#include "tst_fixturemodel.moc"
