/*
 * Writes streams by hand in the layouts of several format versions, reads them back, and checks
 * what each version threshold changes in the loaded module, instance, property editor or tracker.
 * The writer functions nest: the module writer calls the package and template writers, and the
 * template writer calls the property one, so a test varies just the version, name, keys or package
 * version. Other tests fill an object, save and reload it, and compare the fields. Registration of
 * the object classes runs once, before the first test.
 */
#include "lx_objects/iominstance.h"
#include "lx_objects/iomodule.h"
#include "lx_objects/iomodulemetatypes.h"
#include "lx_objects/iomtypetracker.h"
#include "lx_objects/lxobjectsregistry.h"

#include "oldstreams.h"

#include "streams/registry.h"

#include <QtTest>

using OldStreams::readAt;

namespace {

// Writes one package record between the tags 283. The fields have no names in the stream, so their
// order and the version conditions must agree exactly with what the loader reads; one field too
// many or too few shifts everything after it.
void writePackage(OutStream &out, quint16 v, const QList<quint32> &version)
{
    out.writeOpeningTag(283, true);
    out << QUuid();
    // The parts go out as 32-bit numbers, so a caller can store more than a byte holds:
    // packageVersions stores 0x107 and expects 7 back.
    for (quint32 part : version)
        out << part;
    for (int i = 0; i < 4; ++i)
        out << quint32(0);
    out << quint16(1) << QString() << QString();
    out.writeOpeningTag(282, true);
    // The address is stored as percent-encoded bytes. After loading, packageVersions expects the
    // decoded path "/a b".
    out << QStringLiteral("Me") << QString() << QByteArray("https://example.org/a%20b");
    out.writeClosingTag(282);
    // An empty list still needs its opening tag, a count of zero and its closing tag.
    out.writeOpeningTag(6, true);
    out << quint32(0);
    out.writeClosingTag(6);
    out << QString() << QString();
    if (v >= 150)
        out << QString();
    // Versions from 130 on carry this list. Its single entry is what nameGate counts to show that
    // the package was read from the right position.
    if (v >= 130) {
        out.writeOpeningTag(9, true);
        out << quint32(1) << QStringLiteral("tag");
        out.writeClosingTag(9);
    }
    out.writeClosingTag(283);
}

// A property template with a kind-4 editor, in the layout of version v.
void writeProperty(OutStream &out, quint16 v, bool flag)
{
    out.writeOpeningTag(278, true);
    out << QStringLiteral("P") << quint8(1);
    out.writeOpeningTag(277, true);
    // For kind 4 a single bool follows the kind byte. It ends up in the editor's state, which
    // actionTemplateFlags checks.
    out << quint8(4) << true;
    out.writeClosingTag(277);
    if (v >= 127) {
        out.writeOpeningTag(7, true);
        out << quint32(0);
        out.writeClosingTag(7);
    }
    // Below 143 the flag is not in the stream at all, and the loader has to derive it from the key
    // of the template list.
    if (v >= 143)
        out << flag;
    out.writeClosingTag(278);
}

// Writes a map from each key to a list holding one template, which in turn holds one property. The
// tests can therefore index [0] on both levels without checking sizes.
void writeTemplates(OutStream &out, quint16 v, const QList<quint32> &keys)
{
    out.writeOpeningTag(8, true);
    // The count must equal the number of entries written below, because the reader has nothing
    // else to tell it how many follow.
    out << quint32(keys.size());
    for (quint32 key : keys) {
        out << key;
        out.writeOpeningTag(6, true);
        out << quint32(1);
        out.writeOpeningTag(279, true);
        out << QString() << QString();
        out.writeOpeningTag(6, true);
        out << quint32(1);
        // The stored flag is false on purpose: if a loaded flag is true, the loader has set it and
        // not the stream.
        writeProperty(out, v, false);
        out.writeClosingTag(6);
        if (v >= 127) {
            out.writeOpeningTag(7, true);
            out << quint32(0);
            out.writeClosingTag(7);
        }
        out.writeClosingTag(279);
        out.writeClosingTag(6);
    }
    out.writeClosingTag(8);
}

// A whole module in the layout of version v.
void writeModule(OutStream &out, quint16 v, const QString &name, const QList<quint32> &templateKeys,
                 const QList<quint32> &packageVersion = {2, 7, 7, 0})
{
    // The name is written for every version, even those below 139 whose loader drops it.
    out << name;
    writePackage(out, v, packageVersion);
    out.writeOpeningTag(280, true);
    out << QString();
    OldStreams::writeEmptyContainer(out, 6);
    if (v >= 150)
        OldStreams::writeEmptyContainer(out, 6);
    writeTemplates(out, v, templateKeys);
    // The additions build up by version: 149 gets none of them, 150 to 205 the second container
    // and this bool, 206 one more container, and 207 also the closing string.
    if (v >= 150)
        out << false;
    if (v >= 206)
        OldStreams::writeEmptyContainer(out, 6);
    if (v >= 207)
        out << QString();
    out.writeClosingTag(280);
    // These maps follow the configuration record, outside its tags: two below version 150, three
    // from 150 on.
    OldStreams::writeEmptyContainer(out, 8);
    OldStreams::writeEmptyContainer(out, 8);
    if (v >= 150)
        OldStreams::writeEmptyContainer(out, 8);
}

} // namespace

// Qt Test runs the private slots in order of declaration, with initTestCase first. A slot ending
// in _data fills the table for the slot of the same name, which then runs once per row.
class tst_IoModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void metaTypes_data();
    void metaTypes();
    void resourceCopiesAreDeep();
    void moduleRoundTrip_data();
    void moduleRoundTrip();
    void nameGate_data();
    void nameGate();
    void packageVersions_data();
    void packageVersions();
    void actionTemplateFlags_data();
    void actionTemplateFlags();
    void editorItemForms_data();
    void editorItemForms();
    void editorKinds_data();
    void editorKinds();
    void instanceGate_data();
    void instanceGate();
    void trackerDefaults();
    void trackerOldTable();
};

void tst_IoModule::initTestCase()
{
    // Later tests rely on this call, as they create objects from streams and look up meta types by
    // name.
    registerLxObjectClasses();
}

void tst_IoModule::metaTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("stream"); // the value's data-stream bytes
    SerialResource serial;
    DigitalOutputResource output;
    // Every byte differs, so swapped fields or a wrong byte order would show: the value gives
    // 01020304, then high gives 12 and low gives 34.
    output.data().value = 0x01020304;
    output.data().high = 0x12;
    output.data().low = 0x34;
    IoMVariable variable;
    // The kind is written before the index although it is set after it here: 200 becomes c8, then
    // 5 becomes the two bytes 0005.
    variable.index = 5;
    variable.kind = 200;
    // An untouched resource does not save as zeros. Its first byte is ff, matching the 255 that
    // instanceGate finds in high.
    QTest::newRow("SerialResource") << "SerialResource" << QVariant::fromValue(serial) << QByteArray::fromHex("ff00");
    QTest::newRow("DigitalOutputResource") << "DigitalOutputResource" << QVariant::fromValue(output)
                                           << QByteArray::fromHex("010203041234");
    QTest::newRow("IoMVariable") << "IoMVariable" << QVariant::fromValue(variable) << QByteArray::fromHex("c80005");
}

// Compares saved bytes instead of values, so the same code serves three unrelated types without
// knowing their members.
void tst_IoModule::metaTypes()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, stream);
    QCOMPARE(QString::fromLatin1(QMetaType::typeName(value.userType())), name);
    // The lookup must work in both directions, since Qt stores a user type in a variant by name
    // and finds the type again from that name.
    QCOMPARE(QMetaType::type(name.toLatin1()), value.userType());
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        QVERIFY(QMetaType::save(out, value.userType(), value.constData()));
    }
    QCOMPARE(bytes, stream);
    // Through a module's property map in both stream forms.
    IoModule module;
    module.values[QStringLiteral("v")] = value;
    for (bool binary : {true, false}) {
        const auto loaded = OldStreams::roundTrip(module, binary);
        const QVariant back = loaded->values.at(QStringLiteral("v"));
        // Checked before saving again, because the bytes are meaningful only if the variant came
        // back with the same type.
        QCOMPARE(back.userType(), value.userType());
        QByteArray again;
        QDataStream out(&again, QIODevice::WriteOnly);
        QMetaType::save(out, back.userType(), back.constData());
        QCOMPARE(again, stream);
    }
}

// Covers copy construction and assignment separately. Writing 4 to the copy leaves a at 3; after a
// = b, writing 5 to b leaves a at 4. If the two shared their data, a would follow b.
void tst_IoModule::resourceCopiesAreDeep()
{
    AnalogInputResource a;
    a.data().value = 3;
    AnalogInputResource b(a);
    b.data().value = 4;
    QCOMPARE(a.data().value, 3);
    a = b;
    b.data().value = 5;
    QCOMPARE(a.data().value, 4);
}

void tst_IoModule::moduleRoundTrip_data()
{
    // Supplies the rows with the bool column "binary" that moduleRoundTrip fetches, so the module
    // passes through each stream form.
    OldStreams::addFormRows();
}

void tst_IoModule::moduleRoundTrip()
{
    QFETCH(bool, binary);
    IoModule module;
    module.name = QStringLiteral("Weather");
    module.package.uuid = QUuid::createUuid();
    // The last part has the 0x80 bit set. A stage such as 5, with neither 0x40 nor 0x80, would
    // load as 0 and could not be compared.
    module.package.version = {2, 7, 7, 0x89};
    // The space has to survive the encoding and decoding of the address.
    module.package.author.url = QUrl(QStringLiteral("https://example.org/a b"));
    module.package.contributors.resize(2);
    module.package.tags = {QStringLiteral("x")};
    IoMPropertyTemplate property;
    // The kind must be set before the fields, because changing the kind resets the editor to the
    // defaults of the new kind and would discard a maximum of 9.5.
    property.editor.setKind(2);
    property.editor.maximum = 9.5;
    property.editor.text2 = QStringLiteral("unit");
    property.flag = true;
    IoMTriggerConditionActionTemplate t;
    t.properties = {property};
    t.textList = {QStringLiteral("a")};
    module.configuration.templates[18] = {t};
    // A kind of 200 does not fit a signed byte, so a wrong signedness would show.
    module.configuration.statusVariables.push_back({QStringLiteral("s"), QString(), 200});
    IoMTypeKey key;
    key.id = 4;
    // 0xFFFF is the largest value the map's 16-bit entries can hold.
    module.typeIndexMap[key] = 0xFFFF;
    module.indexRemap[1][2] = 3;
    module.values[QStringLiteral("n")] = 5;
    const auto loaded = OldStreams::roundTrip(module, binary);
    QCOMPARE(loaded->name, module.name);
    QCOMPARE(loaded->package.uuid, module.package.uuid);
    QVERIFY(loaded->package.version == module.package.version);
    QCOMPARE(loaded->package.author.url, module.package.author.url);
    QCOMPARE(int(loaded->package.contributors.size()), 2);
    QVERIFY(loaded->package.tags == module.package.tags);
    const IoMPropertyTemplate &p = loaded->configuration.templates.at(18)[0].properties[0];
    QCOMPARE(p.editor.kind(), quint8(2));
    QCOMPARE(p.editor.maximum, 9.5);
    QCOMPARE(p.editor.text2, QStringLiteral("unit"));
    QVERIFY(p.flag);
    QCOMPARE(loaded->configuration.statusVariables[0].kind, quint8(200));
    QCOMPARE(loaded->typeIndexMap.at(key), quint16(0xFFFF));
    QCOMPARE(loaded->indexRemap.at(1).at(2), quint16(3));
    QCOMPARE(loaded->values.at(QStringLiteral("n")).toInt(), 5);
    // The caller owns the object that clone returns. Checking a value four levels down shows that
    // nested lists are copied too.
    std::unique_ptr<IoModule> copy(module.clone());
    QCOMPARE(copy->configuration.templates.at(18)[0].properties[0].editor.maximum, 9.5);
}

// The two rows sit directly on either side of the threshold, so moving it by one version makes a
// row fail.
void tst_IoModule::nameGate_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("138: name dropped") << 138;
    QTest::newRow("139: name kept") << 139;
}

void tst_IoModule::nameGate()
{
    QFETCH(int, version);
    const quint16 v = quint16(version);
    const auto module = readAt<IoModule>(v, [&](OutStream &out) { writeModule(out, v, QStringLiteral("Mod"), {}); });
    QCOMPARE(module->name, v >= 139 ? QStringLiteral("Mod") : QString());
    // The package follows the name in the stream, so finding its one tag at version 138 shows that
    // the dropped name was still read past.
    QVERIFY(module->package.tags.size() == 1);
}

// The stage survives only with one of its high bits: 65 is 0x40 plus 1 and 0x89 is 0x80 plus 9,
// and both are kept whole, while 5 has neither bit and becomes 0.
void tst_IoModule::packageVersions_data()
{
    QTest::addColumn<quint32>("stage");
    QTest::addColumn<int>("kept");
    QTest::newRow("5: no stage bit") << 5u << 0;
    QTest::newRow("65: RC 1") << 65u << 65;
    QTest::newRow("0x89: BETA 9") << 0x89u << 0x89;
}

void tst_IoModule::packageVersions()
{
    QFETCH(quint32, stage);
    QFETCH(int, kept);
    const auto module = readAt<IoModule>(
        275, [&](OutStream &out) { writeModule(out, 275, QString(), {}, {2, 7, 0x107, stage}); });
    // The third part was stored as 0x107 and only its low byte, 7, remains.
    QVERIFY((module->package.version == IoMPackage::Version{2, 7, 7, quint8(kept)}));
    QCOMPARE(module->package.author.url.path(), QStringLiteral("/a b"));
}

// Before 143 the key decides the flag: 18 gives true and 17 gives false. From 143 on the stored
// value wins, so key 18 gives false because the writer stored false.
void tst_IoModule::actionTemplateFlags_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("key");
    QTest::addColumn<bool>("flag");
    QTest::newRow("142, actions") << 142 << 18u << true;
    QTest::newRow("142, conditions") << 142 << 17u << false;
    QTest::newRow("143, actions: stored") << 143 << 18u << false;
}

void tst_IoModule::actionTemplateFlags()
{
    QFETCH(int, version);
    QFETCH(quint32, key);
    QFETCH(bool, flag);
    const quint16 v = quint16(version);
    const auto module = readAt<IoModule>(v, [&](OutStream &out) { writeModule(out, v, QString(), {key}); });
    QCOMPARE(module->configuration.templates.at(key)[0].properties[0].flag, flag);
    // The editor comes before the flag in the stream, so its state shows that the property was
    // read correctly up to that point.
    QVERIFY(module->configuration.templates.at(key)[0].properties[0].editor.state);
}

void tst_IoModule::editorItemForms_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("132: map") << 132;
    QTest::newRow("133: list of pairs") << 133;
    QTest::newRow("274: list of pairs") << 274;
    QTest::newRow("275: counted pairs") << 275;
}

// Stores the same two pairs, a with 1 and b with 2, in the three encodings of the item list, and
// expects the same items from each apart from their order.
void tst_IoModule::editorItemForms()
{
    QFETCH(int, version);
    const quint16 v = quint16(version);
    IoMPropertyEditorTemplate editor;
    OldStreams::readValueAt(
        v,
        [&](OutStream &out) {
            out << quint8(0);
            // The map form puts keys and values directly one after another, with no tags around a
            // pair.
            if (v < 133) {
                out.writeOpeningTag(8, true);
                out << quint32(2) << QStringLiteral("a") << QVariant(1) << QStringLiteral("b") << QVariant(2);
                out.writeClosingTag(8);
            } else if (v < 275) {
                // Here the list has a tag and every pair has its own tag 16. The label b goes
                // first, so that stored order and key order can be told apart.
                out.writeOpeningTag(7, true);
                out << quint32(2);
                for (const char *label : {"b", "a"}) {
                    out.writeOpeningTag(16, true);
                    out << QString::fromLatin1(label) << QVariant(label[0] == 'a' ? 1 : 2);
                    out.writeClosingTag(16);
                }
                out.writeClosingTag(7);
            } else {
                // From 275 on there are no tags, just the count followed by the pairs.
                out << quint32(2) << QStringLiteral("b") << QVariant(2) << QStringLiteral("a") << QVariant(1);
            }
            // This number follows the items in all three forms, so reading it back as 1 shows that
            // the list was consumed exactly.
            out << qint32(1);
        },
        [&](InStream &in) { editor.load(in); });
    QCOMPARE(int(editor.items.size()), 2);
    // The map form lists its entries in key order; the others keep the stored order.
    QCOMPARE(editor.items[0].first, v < 133 ? QStringLiteral("a") : QStringLiteral("b"));
    QCOMPARE(editor.selected, 1);
}

void tst_IoModule::editorKinds_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("kind");
    QTest::newRow("168, kind 1: no second text") << 168 << 1;
    QTest::newRow("169, kind 1") << 169 << 1;
    QTest::newRow("168, kind 2") << 168 << 2;
    QTest::newRow("169, kind 2") << 169 << 2;
    QTest::newRow("kind 5") << 275 << 5;
    QTest::newRow("kind 9") << 275 << 9;
}

void tst_IoModule::editorKinds()
{
    QFETCH(int, version);
    QFETCH(int, kind);
    const quint16 v = quint16(version);
    IoMPropertyEditorTemplate editor;
    OldStreams::readValueAt(
        v,
        [&](OutStream &out) {
            // The kind byte decides which fields follow. For kind 9 nothing else is written, and
            // the loader must still keep the number 9.
            out << quint8(kind);
            if (kind == 1)
                out << qint32(-5) << qint32(5) << qint32(2) << QStringLiteral("t") << qint32(1);
            // The first three literals are doubles, whereas kind 1 stores 32-bit integers in the
            // same places.
            if (kind == 2)
                out << -1.5 << 1.5 << 0.5 << QStringLiteral("t") << qint32(3);
            // Kinds 1 and 2 share this threshold: at 168 the second text is absent and must load
            // empty.
            if ((kind == 1 || kind == 2) && v >= 169)
                out << QStringLiteral("u");
            if (kind == 5)
                out << QStringLiteral("x") << QStringLiteral("y") << QStringLiteral("z");
        },
        [&](InStream &in) { editor.load(in); });
    QCOMPARE(int(editor.kind()), kind);
    if (kind == 1) {
        QCOMPARE(editor.intMinimum, -5);
        QCOMPARE(editor.intStep, 2);
    }
    if (kind == 2) {
        QCOMPARE(editor.minimum, -1.5);
        QCOMPARE(editor.decimals, 3);
    }
    if (kind == 1 || kind == 2)
        QCOMPARE(editor.text2, v >= 169 ? QStringLiteral("u") : QString());
    if (kind == 5)
        QCOMPARE(editor.text3, QStringLiteral("z"));
    editor.setKind(2);
    // Kind 2 is left out, since setting the kind it already has is not a change.
    if (kind != 2)
        QCOMPARE(editor.maximum, 1.0); // a new kind starts from its defaults
}

void tst_IoModule::instanceGate_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("141") << 141;
    QTest::newRow("142") << 142;
}

// At 141 the second id is missing from the stream and must load as -4, not as 0. At 142 the stored
// 8 is used.
void tst_IoModule::instanceGate()
{
    QFETCH(int, version);
    const auto instance = readAt<IoMInstance>(quint16(version), [&](OutStream &out) {
        out << quint32(7);
        if (version >= 142)
            out << quint32(8);
        out.writeOpeningTag(8, true);
        // A registered type inside a variant has to load from old streams too; its default high of
        // 255 is checked below.
        out << quint32(1) << QStringLiteral("k") << QVariant::fromValue(SerialResource());
        out.writeClosingTag(8);
        out << QStringLiteral("t") << quint16(3);
    });
    QCOMPARE(instance->id1, 7);
    QCOMPARE(instance->id2, version >= 142 ? 8 : -4);
    QCOMPARE(instance->values.at(QStringLiteral("k")).value<SerialResource>().data().high, quint8(255));
    QCOMPARE(instance->number, quint16(3));
    const auto again = OldStreams::roundTrip(*instance, false);
    // The substituted -4 must also survive being saved and loaded again.
    QCOMPARE(again->id2, instance->id2);
}

// A new tracker starts with the arrays 16, 17 and 18, each with 32768 bits that are all set.
void tst_IoModule::trackerDefaults()
{
    IoMTypeTracker tracker;
    QCOMPARE(int(tracker.arrayBits.size()), 3);
    for (quint32 array : {16u, 17u, 18u}) {
        QCOMPARE(int(tracker.arrayBits.at(array).size()), 32768);
        QVERIFY(tracker.arrayBits.at(array).all());
    }
    // Here last keeps its default id of -1. Plain signed order would put it before id 1, so the
    // check on begin() shows that the key order is different.
    IoMTypeKey last, first;
    first.id = 1;
    tracker.typeValues[last] = 1;
    tracker.typeValues[first] = 2;
    QCOMPARE(tracker.typeValues.begin()->first.id, 1); // -1 sorts last
    const auto loaded = OldStreams::roundTrip(tracker, true);
    QVERIFY(loaded->arrayBits == tracker.arrayBits);
    QVERIFY(loaded->typeValues == tracker.typeValues);
}

// At version 121 a table keyed by uuid stands before the bit arrays. Its entry is not checked
// itself, but the loader must read past it to reach the bits.
void tst_IoModule::trackerOldTable()
{
    const auto tracker = readAt<IoMTypeTracker>(121, [](OutStream &out) {
        OldStreams::writeEmptyContainer(out, 8);
        out.writeOpeningTag(8, true);
        out << quint32(1) << QUuid::createUuid() << quint32(4);
        out.writeClosingTag(8);
        out.writeOpeningTag(8, true);
        out << quint32(1) << quint32(16);
        bitvector bits(8);
        bits.set(2);
        out.writeBitvector(bits);
        out.writeClosingTag(8);
    });
    // Loading replaces the three default arrays: only the stored array 16 is left.
    QCOMPARE(int(tracker->arrayBits.size()), 1);
    QVERIFY(tracker->arrayBits.at(16).test(2));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_IoModule)
#include "tst_iomodule.moc"
