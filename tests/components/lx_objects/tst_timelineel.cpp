/*
 * Checks how TimelineEl, its part and its payload are stored, in the current form and in older
 * versions. populated fills an element, bytesOf writes it and readCurrent loads it; comparing the
 * bytes of a second save also covers members that are not compared by name. For older versions
 * readOldElement combines a payload written by hand with a version number, and the tests look at
 * the converted values. Payload values sit in numbered slots, and a slot keeps its position
 * whichever version is read. The last tests cover the category tables and kindClass, which need no
 * stream.
 */
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/timeline.h"
#include "lx_objects/timelineel.h"

#include "oldelements.h"
#include "oldstreams.h"

#include "streams/streamcontainers.h"

#include <QtTest>

#include <cstring>

using OldStreams::Current;
using OldStreams::writtenBytes;

namespace {

using Payload::Op;
using OldElements::Bytes;
using OldElements::PayloadWriter;
using OldElements::writeOldElement;
// The payload writer must produce exactly the fields that version v expects for this kind, since
// the reader goes on from wherever it stops. Null is passed by the tests for kinds 0 and 13.
TimelineEl readOldElement(quint16 v, quint32 kind, const PayloadWriter &payload,
                          const std::vector<RGBData> &colours = {}, const std::vector<Bytes> &targets = {})
{
    TimelineEl el;
    // The first function writes and the second reads, both under version v, so the two sides agree
    // on which fields exist.
    OldStreams::readValueAt(
        v, [&](OutStream &out) { writeOldElement(out, v, kind, targets, colours, payload); },
        [&](InStream &in) { Archive::readRecord(in, el); });
    return el;
}

TimelineEl readCurrent(const QByteArray &bytes)
{
    TimelineEl el;
    OldStreams::readBytes(bytes, [&](InStream &in) { Archive::readRecord(in, el); });
    return el;
}

QByteArray bytesOf(const TimelineEl &el)
{
    return writtenBytes([&](OutStream &out) { Archive::writeRecord(out, el); });
}

// Distinct values that survive their stored width.
quint32 sampleValue(Op op, int slot)
{
    // Unsigned multiplication wraps, and the odd factor gives different slots different seeds.
    // Adding 1 keeps slot 0 from yielding zero.
    const quint32 seed = 0x9E3779B9u * quint32(slot + 1);
    switch (op) {
    case Op::Bool: return 1;
    case Op::U8: return (seed >> 8) & 0xFF;
    case Op::U16: return (seed >> 4) & 0xFFFF;
    // Signed values are held sign-extended in 32 bits. Slot 1 has the seed 0x3C6EF372, whose lower
    // half 0xF372 is negative, so the sample is 0xFFFFF372; without the extension it would differ
    // from what a load returns.
    case Op::I16: return quint32(qint32(qint16(seed)));
    // Floats are kept as their bit pattern. A quarter is exact in binary, so the comparison needs
    // no tolerance.
    case Op::F32: return Payload::fromFloat(float(slot) + 0.25f);
    case Op::U32:
    case Op::I32: return seed;
    }
    return 0;
}

// An element of the kind with every payload value and member set away from its default.
TimelineEl populated(qint32 kind)
{
    TimelineEl el;
    el.targets.insert(FixOrGroupKey{{{7, 0, 3, 2, 0, 0, 0, 0}}});
    el.targets.insert(FixOrGroupKey{{{3, 0, 9, 0, 0, 0, 0, 0}}});
    el.param1 = -5;
    el.param4 = 77;
    el.composition = 12;
    el.part.colours = {RGBData{1, 2, 3, 4, 5, 31}, RGBData{9, 8, 7, 6, 5, 1}};
    // setKind has to come before payload(), because it creates the payload that belongs to the
    // kind.
    el.part.setKind(kind);
    TimelineElPayload *p = el.part.payload();
    // Kinds such as -1 and 250 have no payload; for them only the common members above are filled.
    if (!p)
        return el;
    int slot = 0;
    for (const TimelineElPayload::Item &item : *TimelineElPayload::itemsOf(kind)) {
        // Only items of the Value sort take a slot. The others stand for members such as the
        // gradient or the text, so slot falls behind the position in the item list.
        if (item.member == TimelineElPayload::Member::Value) {
            p->values[size_t(slot)] = sampleValue(item.op, slot);
            ++slot;
        }
    }
    // The named members are filled for each kind alike, whether or not its item list mentions
    // them.
    ColourGradient::Stop stop;
    stop.stopIndex = 4;
    stop.stopColour = RGBData{10, 20, 30, 40, 50, 31};
    p->gradient.setStop(2, stop);
    p->colour = RGBData{5, 6, 7, 8, 9, 3};
    p->contour.type = 2;
    p->contour.values = {{7, quint32(qint32(-3)), 70000, 9}};
    p->namedValues = {{QStringLiteral("speed"), 4}};
    PresetValue value;
    value.setValueType(1);
    value.ints = {{1, -2, 3, -4}};
    p->parameters.values[QStringLiteral("p")] = value;
    p->text.text = QStringLiteral("Hello");
    p->text.parts = {{2, QStringLiteral("clock")}};
    p->textProperties.value2 = 200;
    p->particles.value4 = 8;
    p->particles.image.width = 2;
    p->particles.image.height = 2;
    p->particles.image.format = Image::FormatGrayscale8;
    p->particles.image.pixels = Image(2, 2, Image::FormatGrayscale8);
    // A row of this image takes four bytes, so byte 5 is the second pixel of the second row.
    p->particles.image.pixels.data()[5] = 99;
    p->particles.point2 = QPointF(1.5, -2);
    return el;
}

// Kinds are found by asking itemsOf, so a new kind below 400 joins the round trip tests by itself;
// one from 400 up would need a higher bound.
QList<qint32> payloadKinds()
{
    QList<qint32> kinds;
    for (qint32 kind = 0; kind < 400; ++kind) {
        if (TimelineElPayload::itemsOf(kind))
            kinds.append(kind);
    }
    return kinds;
}

} // namespace

// QtTest passes column values through QVariant, which needs the type declared. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(PayloadWriter)

class tst_TimelineEl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void freshElement();
    void everyKindRoundTrips_data();
    void everyKindRoundTrips();
    void textFormKeepsEveryKind();
    void kindZeroBecomesKind11_data();
    void kindZeroBecomesKind11();
    void setKind();
    void copiesAreDeep();
    void oldFixtureTargets();
    void oldDefaultTarget_data();
    void oldDefaultTarget();
    void scaledValue_data();
    void scaledValue();
    void kindsWithoutPayload_data();
    void kindsWithoutPayload();
    void oldKind8();
    void oldKind203();
    void oldKind208_data();
    void oldKind208();
    void payloadGates_data();
    void payloadGates();
    void kind200Words();
    void periodFromDivisor_data();
    void periodFromDivisor();
    void contours_data();
    void contours();
    void namedValues();
    void particleImages_data();
    void particleImages();
    void damagedParticleImage();
    void presetValues();
    void categories();
    void kindClasses();
};

void tst_TimelineEl::initTestCase()
{
    registerLxObjectClasses();
}

// An element without a kind has no payload but can still be saved. Its defaults, -1 for the kind
// and the composition and 1 for param4, must survive the trip.
void tst_TimelineEl::freshElement()
{
    TimelineEl el;
    QCOMPARE(el.part.kind(), -1);
    QVERIFY(!el.part.payload());
    const QByteArray bytes = bytesOf(el);
    const TimelineEl loaded = readCurrent(bytes);
    QCOMPARE(loaded.part.kind(), -1);
    QVERIFY(loaded.part.colours.empty());
    QCOMPARE(loaded.composition, -1);
    QCOMPARE(loaded.param4, 1);
    QCOMPARE(bytesOf(loaded), bytes);
}

void tst_TimelineEl::everyKindRoundTrips_data()
{
    QTest::addColumn<qint32>("kind");
    for (qint32 kind : payloadKinds())
        QTest::addRow("kind %d", kind) << kind;
}

void tst_TimelineEl::everyKindRoundTrips()
{
    QFETCH(qint32, kind);
    const TimelineEl el = populated(kind);
    const QByteArray bytes = bytesOf(el);
    const TimelineEl loaded = readCurrent(bytes);
    QCOMPARE(loaded.part.kind(), kind);
    QCOMPARE(loaded.part.payload()->values, el.part.payload()->values);
    QCOMPARE(loaded.composition, 12);
    QCOMPARE(loaded.param1, -5);
    QCOMPARE(loaded.targets, el.targets);
    // Equal bytes also cover the colours, gradient, text and other members of the kind that are
    // not compared one by one.
    QCOMPARE(bytesOf(loaded), bytes);
}

void tst_TimelineEl::textFormKeepsEveryKind()
{
    Timeline timeline;
    timeline.name = QStringLiteral("all kinds"); // the text form reads no null texts
    timeline.nextNumber();                       // a load gives an empty number list one
    // The fragments are inserted without ids and so fill the slots from 0 without gaps. Loading
    // then renumbers nothing, which the comparison of bytes below depends on. Kinds -1 and 250 add
    // the cases without a payload.
    for (qint32 kind : payloadKinds() + QList<qint32>{-1, 250}) {
        auto fragment = std::make_unique<TimelineFragment>();
        fragment->el = populated(kind);
        QVERIFY(timeline.insertFragment(fragment) >= 0);
    }
    const auto loaded = OldStreams::roundTrip(timeline, false);
    const auto save = [](Timeline &t) { return writtenBytes([&](OutStream &out) { out.writeObject(&t); }); };
    QCOMPARE(save(*loaded), save(timeline));
}

void tst_TimelineEl::kindZeroBecomesKind11_data()
{
    QTest::addColumn<int>("version");
    for (int v : {20, 99, 100, 275})
        QTest::addRow("version %d", v) << v;
}

// Kind 0 is turned into 11 in old and recent versions alike. No payload is written for it, so the
// nine values are filled in by the load and do not come from the stream.
void tst_TimelineEl::kindZeroBecomesKind11()
{
    QFETCH(int, version);
    const TimelineEl el = readOldElement(quint16(version), 0, nullptr);
    QCOMPARE(el.part.kind(), 11);
    QCOMPARE(el.part.payload()->values, (std::vector<quint32>{1, 1000, 0, 128, 128, 0, 0, 1, 1}));
}

// Setting the kind a part already has keeps its payload, so the 55 remains. Any change of kind, as
// tested here, replaces the payload with the defaults of the new kind; going to 216 and back to 7
// loses the 55. The colours belong to the part and outlive all changes.
void tst_TimelineEl::setKind()
{
    TimelineElPart part;
    part.colours = {RGBData{1, 1, 1, 1, 1, 1}};
    part.setKind(7);
    part.payload()->values[6] = 55;
    part.setKind(7);
    QCOMPARE(part.payload()->values[6], 55u);
    part.setKind(216);
    QCOMPARE(part.payload()->values, (std::vector<quint32>{0, 1, 20, 20, 20, 40, 0}));
    QCOMPARE(part.payload()->colour, (RGBData{0, 0, 0, 255, 128, 31}));
    part.setKind(7);
    QCOMPARE(part.payload()->values[6], 0u);
    part.setKind(13);
    // Kind 13 does have a payload object, though kindsWithoutPayload shows that it adds no bytes.
    // Kind 250 has none, but the number itself is kept.
    QVERIFY(part.payload());
    part.setKind(250);
    QVERIFY(!part.payload());
    QCOMPARE(part.kind(), 250);
    QCOMPARE(part.colours.size(), size_t(1));
}

// Both ways of copying are tested: construction for the text payload, and assignment to an element
// without a payload for the image. Changing the copy must leave the text, its parts and the pixels
// of the source alone.
void tst_TimelineEl::copiesAreDeep()
{
    TimelineEl first = populated(208);
    TimelineEl copy = first;
    copy.part.payload()->text.text = QStringLiteral("changed");
    copy.part.payload()->text.parts[0].partText = QStringLiteral("changed");
    QCOMPARE(first.part.payload()->text.text, QStringLiteral("Hello"));
    QCOMPARE(first.part.payload()->text.parts[0].partText, QStringLiteral("clock"));

    TimelineEl particles = populated(210);
    TimelineEl other;
    other = particles;
    other.part.payload()->particles.image.pixels.data()[5] = 1;
    QCOMPARE(particles.part.payload()->particles.image.pixels.data()[5], quint8(99));
}

// Up to version 36 a key starting with 7 carries two extra bytes after the first. They are removed
// and the rest moves up, so 7, 0x11, 0x22, 0xA, 0xB becomes 7, 0xA, 0xB with zeros behind. From 37
// the key is kept.
void tst_TimelineEl::oldFixtureTargets()
{
    const Bytes stored{{7, 0x11, 0x22, 0xA, 0xB, 0, 0, 0}};
    const TimelineEl old = readOldElement(36, 13, nullptr, {}, {stored});
    QCOMPARE(old.targets.begin()->bytes, (Bytes{{7, 0xA, 0xB, 0, 0, 0, 0, 0}}));
    const TimelineEl kept = readOldElement(37, 13, nullptr, {}, {stored});
    QCOMPARE(kept.targets.begin()->bytes, stored);
}

void tst_TimelineEl::oldDefaultTarget_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("198") << 198 << true;
    QTest::newRow("199") << 199 << false;
}

// Up to version 198 a key starting with 19, 0xFF, 0xFF is replaced by a fixed one, and its other
// bytes are lost. The second target shows that other keys stay as they are.
void tst_TimelineEl::oldDefaultTarget()
{
    QFETCH(int, version);
    QFETCH(bool, replaced);
    const Bytes stored{{19, 0xFF, 0xFF, 1, 2, 3, 4, 5}};
    const TimelineEl el = readOldElement(quint16(version), 13, nullptr, {}, {stored, Bytes{{3, 0, 1}}});
    QCOMPARE(el.targets.size(), size_t(2));
    const Bytes expected = replaced ? Bytes{{19, 0, 0x28, 0, 0, 0, 0, 0}} : stored;
    // The targets are ordered by their bytes, so the key starting with 19 comes after the one
    // starting with 3 and is found at the end.
    QCOMPARE(el.targets.rbegin()->bytes, expected);
}

void tst_TimelineEl::scaledValue_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("colours");
    QTest::addColumn<quint32>("value");
    QTest::newRow("57, five colours") << 57 << 6 << 5 << 1600u;
    QTest::newRow("57, one colour") << 57 << 6 << 1 << 1000u;
    QTest::newRow("57, no colour") << 57 << 6 << 0 << 1000u;
    QTest::newRow("62, three colours") << 62 << 6 << 3 << 1333u;
    QTest::newRow("58 keeps it") << 58 << 6 << 5 << 1000u;
    QTest::newRow("209 at 57") << 57 << 209 << 5 << 1600u;
}

// In versions 57 and 62 the value in slot 1 is scaled by the number of colours: five turn 1000
// into 1000 * 8 / 5 = 1600, three into 1000 * 4 / 3 = 1333 with the fraction cut off. One colour
// or none leaves it alone, which also avoids a division by zero. Version 58 does not scale, so the
// rule is not a plain upper limit.
void tst_TimelineEl::scaledValue()
{
    QFETCH(int, version);
    QFETCH(int, kind);
    QFETCH(int, colours);
    QFETCH(quint32, value);
    const std::vector<RGBData> list(size_t(colours), RGBData{1, 2, 3, 4, 5, 1});
    const TimelineEl el = readOldElement(quint16(version), quint32(kind), [&](OutStream &out) {
        // Both kinds begin with these two fields, so the value to be scaled is in slot 1 for
        // either.
        out << true << quint32(1000);
        if (kind == 6) {
            out << qint32(0) << quint32(0) << quint16(0) << quint16(0) << quint8(0) << quint8(2);
        } else {
            out << quint16(0) << qint32(0) << quint8(2);
            out.writeOpeningTag(ContourParameters::TypeCode, true);
            // A contour of type 9 consists of its type alone, so the closing tag can follow at
            // once.
            out << quint16(9);
            out.writeClosingTag(ContourParameters::TypeCode);
        }
    }, list);
    QCOMPARE(el.part.payload()->values[1], value);
}

void tst_TimelineEl::kindsWithoutPayload_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("13") << 13;
    QTest::newRow("250") << 250;
}

void tst_TimelineEl::kindsWithoutPayload()
{
    QFETCH(int, kind);
    TimelineEl el;
    el.part.setKind(kind);
    el.part.colours = {RGBData{1, 2, 3, 4, 5, 31}};
    const QByteArray bytes = bytesOf(el);
    TimelineEl bare;
    bare.part.colours = el.part.colours;
    // Only the sizes can match, since the stored kinds differ. The bare element has kind -1 and no
    // payload, so an equal length means that this kind adds nothing.
    QCOMPARE(bytes.size(), bytesOf(bare).size()); // no payload bytes
    const TimelineEl loaded = readCurrent(bytes);
    QCOMPARE(loaded.part.kind(), kind);
    QCOMPARE(loaded.part.colours, el.part.colours);
    QCOMPARE(bytesOf(loaded), bytes);
}

// Up to version 110 kind 8 starts with two numbers that the current form no longer has. They are
// turned into a single colour that replaces the stored list, here two default entries. The rest
// supplies eight of the nine values, and slot 3 comes out as 128.
void tst_TimelineEl::oldKind8()
{
    const auto writeOld = [](quint16 a, quint16 b, quint16 e) {
        return [=](OutStream &out) {
            out << a << b << true << quint32(500) << e << quint16(6) << quint32(7) << quint8(8) << quint16(9)
                << quint16(10);
        };
    };
    // With e at 0 the first number scales the white colour down to 128. The second becomes the
    // fifth number of the colour and is limited to 255, hence 300 gives 255.
    const TimelineEl scaled = readOldElement(110, 8, writeOld(128, 300, 0), {RGBData{}, RGBData{}});
    QCOMPARE(scaled.part.kind(), 8);
    QCOMPARE(scaled.part.payload()->values, (std::vector<quint32>{1, 500, 0, 128, 6, 7, 8, 9, 10}));
    // s = 128 * 65536 / 255 = 32896; (32896 * 255 + 0x8000) >> 16 = 128
    QCOMPARE(scaled.part.colours, (std::vector<RGBData>{RGBData{128, 128, 128, 255, 255, 0x1F}}));
    // With e at 1 the white stays at 255 whatever the first number is, and 40 is within range and
    // kept.
    const TimelineEl unscaled = readOldElement(110, 8, writeOld(128, 40, 1));
    QCOMPARE(unscaled.part.colours, (std::vector<RGBData>{RGBData{255, 255, 255, 255, 40, 0x1F}}));
    // From 111 the current form.
    const TimelineEl current = readOldElement(111, 8, [](OutStream &out) {
        out << true << quint32(1) << quint16(2) << quint16(3) << quint16(4) << quint32(5) << quint8(6)
            << quint16(7) << quint16(8);
    });
    QCOMPARE(current.part.payload()->values, (std::vector<quint32>{1, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Old elements of kind 203 keep part of their settings in the colours. The fourth number of the
// second colour becomes the fraction in slot 4, 51 / 255 = 0.2, after which both colours get 255
// there. Slot 2 is not in the two-number payload and is filled with 12345.
void tst_TimelineEl::oldKind203()
{
    const auto payload = [](OutStream &out) { out << quint16(1) << quint16(2); };
    const TimelineEl el = readOldElement(85, 203, payload, {RGBData{0, 0, 0, 100, 0, 1}, RGBData{0, 0, 0, 51, 0, 0}});
    const TimelineElPayload &p = *el.part.payload();
    QCOMPARE(p.values[2], 12345u);
    QCOMPARE(p.values[3], 1u);
    QCOMPARE(p.floatValue(4), 0.2f);
    QCOMPARE(el.part.colours[0], (RGBData{0, 0, 0, 255, 0, 31}));
    QCOMPARE(el.part.colours[1], (RGBData{0, 0, 0, 255, 0, 8}));
    // Version 89 stores a third number. With no colours to draw on, slot 3 is 0 and the fraction
    // falls back to 1.0.
    const TimelineEl none = readOldElement(89, 203, [](OutStream &out) { out << quint16(1) << quint16(2) << quint16(3); });
    QCOMPARE(none.part.payload()->values[3], 0u);
    QCOMPARE(none.part.payload()->floatValue(4), 1.0f);
}

void tst_TimelineEl::oldKind208_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("colours");
    QTest::newRow("set, one colour") << 1 << 1;
    QTest::newRow("set, no colour") << 1 << 0;
    QTest::newRow("clear") << 0 << 1;
}

// At version 102 the flag byte decides how the colours are completed. When set, a copy of the
// first colour with its fourth number at 0 is put in front; when clear, a fixed second colour is
// appended. A set flag with no colours adds nothing, as there is none to copy. The last number of
// each colour becomes 31.
void tst_TimelineEl::oldKind208()
{
    QFETCH(int, flag);
    QFETCH(int, colours);
    const RGBData first{1, 2, 3, 200, 5, 1};
    const std::vector<RGBData> list(size_t(colours), first);
    const TimelineEl el = readOldElement(102, 208, [&](OutStream &out) {
        out << false << quint32(3) << quint16(4) << quint8(flag);
        out.writeOpeningTag(DynamicText::TypeCode, true);
        out << QStringLiteral("t");
        OldStreams::writeEmptyContainer(out, Archive::StreamCode::List);
        out.writeClosingTag(DynamicText::TypeCode);
        Archive::writeRecord(out, TextProperties());
    }, list);
    std::vector<RGBData> expected;
    if (flag && colours) {
        expected = {RGBData{1, 2, 3, 0, 5, 31}, RGBData{1, 2, 3, 200, 5, 31}};
    } else if (!flag) {
        expected = {RGBData{1, 2, 3, 200, 5, 31}, RGBData{0, 0, 0, 0, 128, 31}};
    }
    QCOMPARE(el.part.colours, expected);
    // The text follows the flag in the stream, so reading it correctly shows that the flag was
    // consumed at its proper width.
    QCOMPARE(el.part.payload()->text.text, QStringLiteral("t"));
}

// Most rows come in pairs around the version where a field enters the stream. The writers ask
// out.version(), so the bytes match what that version holds, and the older row expects the value
// filled in by the load. For kind 2, slot 8 is 1 at version 120 and the stored 9 at 121. The
// numbers written mostly equal their slot, which makes a shifted read easy to spot.
void tst_TimelineEl::payloadGates_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("kind");
    QTest::addColumn<PayloadWriter>("payload");
    QTest::addColumn<int>("slot");
    QTest::addColumn<quint32>("value");
    const PayloadWriter kind2 = [](OutStream &out) {
        out << true << quint32(1) << quint16(2) << qint32(3) << quint16(4) << quint16(5) << quint16(6) << quint16(7);
        if (out.version() >= 121)
            out << quint8(9);
    };
    QTest::newRow("kind 2 at 120") << 120 << 2 << kind2 << 8 << 1u;
    QTest::newRow("kind 2 at 121") << 121 << 2 << kind2 << 8 << 9u;
    const PayloadWriter kind3 = [](OutStream &out) {
        out << true << quint32(1) << quint32(2) << quint8(3) << quint16(4) << quint16(5) << quint8(6);
        if (out.version() >= 29)
            out << quint32(7);
    };
    QTest::newRow("kind 3 at 28") << 28 << 3 << kind3 << 7 << 65536u;
    QTest::newRow("kind 3 at 29") << 29 << 3 << kind3 << 7 << 7u;
    // A rate of 0 is replaced by 100 in old and new versions alike, while 5 is kept. The rule
    // belongs to loading: setKind leaves this slot at 0.
    const auto kind7 = [](quint16 rate) {
        return PayloadWriter([=](OutStream &out) {
            out << true << quint32(1) << quint16(2) << quint16(3) << quint16(4) << quint8(5) << rate << quint16(7)
                << quint8(8);
        });
    };
    QTest::newRow("kind 7 rate 0 at 20") << 20 << 7 << kind7(0) << 6 << 100u;
    QTest::newRow("kind 7 rate 0 at 275") << 275 << 7 << kind7(0) << 6 << 100u;
    QTest::newRow("kind 7 rate 5") << 275 << 7 << kind7(5) << 6 << 5u;
    // The gradient takes no slot, so the number 1 after it is slot 0 and the last byte is slot 7.
    // That byte is stored from version 57 on, except in 62, where the load has to supply 1 as for
    // 56.
    const PayloadWriter kind9 = [](OutStream &out) {
        Archive::writeRecord(out, ColourGradient());
        out << qint32(1) << quint16(2) << quint8(3) << quint16(4) << quint16(5) << quint16(6) << quint16(7);
        if (out.version() > 56 && out.version() != 62)
            out << quint8(0);
    };
    QTest::newRow("kind 9 at 56") << 56 << 9 << kind9 << 7 << 1u;
    QTest::newRow("kind 9 at 57") << 57 << 9 << kind9 << 7 << 0u;
    QTest::newRow("kind 9 at 62") << 62 << 9 << kind9 << 7 << 1u;
    QTest::newRow("kind 9 at 63") << 63 << 9 << kind9 << 7 << 0u;
    const auto kind204 = [](quint16 rate) {
        return PayloadWriter([=](OutStream &out) {
            out << true << quint32(1) << quint16(2);
            Archive::writeRecord(out, ContourParameters{9, {}});
            out << quint16(3) << rate << quint8(5) << quint8(6);
        });
    };
    QTest::newRow("kind 204 rate 0") << 150 << 204 << kind204(0) << 4 << 100u;
    // Up to version 83 a step count of 12 is read as 8; from 84 it is kept. The contours test
    // shows the same limit for types 4 and 5.
    const auto kind207 = [](quint16 steps) {
        return PayloadWriter([=](OutStream &out) {
            Archive::writeRecord(out, ColourGradient());
            out << true << quint32(1) << quint16(2) << quint16(3) << quint16(4) << steps << quint16(6) << quint16(7);
        });
    };
    QTest::newRow("kind 207 steps 12 at 83") << 83 << 207 << kind207(12) << 5 << 8u;
    QTest::newRow("kind 207 steps 12 at 84") << 84 << 207 << kind207(12) << 5 << 12u;
    // The last number joined the stream at 120, before the four in front of it at 123. At 122 it
    // directly follows the first two but still belongs in slot 6, so slot 2 must be 0 and not 7.
    const PayloadWriter kind205 = [](OutStream &out) {
        out << quint16(1) << quint16(2);
        if (out.version() >= 123)
            out << quint32(3) << quint32(4) << quint32(5) << quint32(6);
        if (out.version() >= 120)
            out << quint16(7);
    };
    QTest::newRow("kind 205 at 119") << 119 << 205 << kind205 << 6 << 0u;
    QTest::newRow("kind 205 at 120") << 120 << 205 << kind205 << 6 << 7u;
    QTest::newRow("kind 205 at 122") << 122 << 205 << kind205 << 2 << 0u;
    QTest::newRow("kind 205 at 123") << 123 << 205 << kind205 << 5 << 6u;
    const PayloadWriter kind209 = [](OutStream &out) {
        out << true << quint32(1) << quint16(2) << qint32(3) << quint8(4);
        Archive::writeRecord(out, ContourParameters{9, {}});
        if (out.version() >= 100)
            out << quint8(6);
    };
    QTest::newRow("kind 209 at 99") << 99 << 209 << kind209 << 5 << 0u;
    QTest::newRow("kind 209 at 100") << 100 << 209 << kind209 << 5 << 6u;
    // The style byte is stored from version 183, yet a 2 is turned into 0 up to 198 and accepted
    // from 199. The row at 182 checks slot 13, the last field before the style.
    const auto kind200 = [](quint8 style) {
        return PayloadWriter([=](OutStream &out) {
            out << quint32(1) << true << quint32(2) << qint32(3) << qint32(4) << quint8(5) << quint16(6) << quint8(7)
                << quint8(8) << quint32(9) << quint32(10) << quint32(11) << quint32(12) << quint16(13);
            if (out.version() >= 183)
                out << style;
        });
    };
    QTest::newRow("kind 200 style 2 at 198") << 198 << 200 << kind200(2) << 14 << 0u;
    QTest::newRow("kind 200 style 2 at 199") << 199 << 200 << kind200(2) << 14 << 2u;
    QTest::newRow("kind 200 at 182") << 182 << 200 << kind200(2) << 13 << 13u;
}

void tst_TimelineEl::payloadGates()
{
    QFETCH(int, version);
    QFETCH(int, kind);
    QFETCH(PayloadWriter, payload);
    QFETCH(int, slot);
    QFETCH(quint32, value);
    const TimelineEl el = readOldElement(quint16(version), quint32(kind), payload);
    // at() throws for a slot outside the vector, so a kind with too few values fails the test
    // instead of reading foreign memory.
    QCOMPARE(el.part.payload()->values.at(size_t(slot)), value);
}

// The nine fields of head fill slots 0 to 8. What follows depends on the version: nothing at 104;
// at 107 four words, of which the first goes to slot 9, the second to slot 11 and the last two
// nowhere; at 109 the second word goes to slot 10.
void tst_TimelineEl::kind200Words()
{
    const auto head = [](OutStream &out) {
        out << quint32(1) << true << quint32(2) << qint32(3) << qint32(4) << quint8(5) << quint16(6) << quint8(7)
            << quint8(8);
    };
    const TimelineEl old = readOldElement(107, 200, [&](OutStream &out) {
        head(out);
        out << quint32(21) << quint32(22) << quint32(23) << quint32(24);
    });
    const std::vector<quint32> &v = old.part.payload()->values;
    QCOMPARE((std::vector<quint32>{v[9], v[10], v[11], v[12], v[13], v[14]}),
             (std::vector<quint32>{21, 0, 22, 0, 0, 0}));
    const TimelineEl none = readOldElement(104, 200, head);
    QCOMPARE(none.part.payload()->values[9], 0u);
    const TimelineEl all = readOldElement(109, 200, [&](OutStream &out) {
        head(out);
        out << quint32(21) << quint32(22) << quint32(23) << quint32(24);
    });
    QCOMPARE(all.part.payload()->values[10], 22u);
}

void tst_TimelineEl::periodFromDivisor_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<float>("divisor");
    QTest::addColumn<quint32>("period");
    // Up to version 88 the period is computed from the divisor: 1.5 gives 2350, and a negative
    // divisor gives a negative period, held as its unsigned bits. Zero gives 0 instead of a
    // division.
    QTest::newRow("1.5 at 88") << 88 << 1.5f << 2350u;
    QTest::newRow("0 at 88") << 88 << 0.0f << 0u;
    QTest::newRow("-1.5 at 88") << 88 << -1.5f << quint32(-2350);
    // a damaged divisor must not overflow the conversion
    QTest::newRow("tiny at 88") << 88 << 1e-30f << 0xFFFFFFFFu;
    // A float beyond the range of the target integer makes the conversion undefined in C++, so the
    // result is limited first: at the largest quint32 for positive values, at the smallest qint32
    // for negative ones.
    QTest::newRow("tiny negative at 88") << 88 << -1e-30f << 0x80000000u;
    QTest::newRow("stored at 89") << 89 << 1.5f << 77u;
}

void tst_TimelineEl::periodFromDivisor()
{
    QFETCH(int, version);
    QFETCH(float, divisor);
    QFETCH(quint32, period);
    // The three kinds share one layout and one conversion. From version 89 the period is stored
    // after the divisor and is used as it stands, so 77 wins over the 2350 that 1.5 would give.
    for (quint32 kind : {211u, 212u, 213u}) {
        const TimelineEl el = readOldElement(quint16(version), kind, [&](OutStream &out) {
            out << true << quint32(1) << quint16(2) << 3.0f << divisor;
            if (out.version() >= 89)
                out << quint32(77);
            out << quint8(4) << quint16(5);
        });
        QCOMPARE(el.part.payload()->values[5], period);
        // Slot 7 is the last field written, so its value shows that the period was neither skipped
        // nor read where it does not exist.
        QCOMPARE(el.part.payload()->values[7], 5u);
    }
}

void tst_TimelineEl::contours_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint16>("type");
    QTest::addColumn<quint32>("count");
    QTest::newRow("type 4 at 83") << 83 << quint16(4) << 8u;
    QTest::newRow("type 5 at 83") << 83 << quint16(5) << 8u;
    QTest::newRow("type 4 at 84") << 84 << quint16(4) << 12u;
}

// For types 4 and 5 the third value is reduced from 12 to 8 up to version 83 and kept from 84.
void tst_TimelineEl::contours()
{
    QFETCH(int, version);
    QFETCH(quint16, type);
    QFETCH(quint32, count);
    ContourParameters contour;
    OldStreams::readValueAt(
        quint16(version), [&](OutStream &out) { out << type << quint16(1) << quint16(2) << quint16(12) << quint16(4); },
        [&](InStream &in) { contour.load(in); });
    QCOMPARE(contour.values[2], count);
    // Type 9 carries nothing more; type 3 a signed value.
    ContourParameters bare;
    // The stream holds only the two bytes of the type, so an attempt to read values would run past
    // its end.
    OldStreams::readValueAt(83, [](OutStream &out) { out << quint16(9); }, [&](InStream &in) { bare.load(in); });
    QCOMPARE(bare.type, quint16(9));
    ContourParameters plain{3, {{1, quint32(qint32(-7)), 3, 4}}};
    ContourParameters back;
    const QByteArray bytes = writtenBytes([&](OutStream &out) { plain.save(out); });
    // Twelve bytes in all: two for the type and ten for the four values. The -7 has to return as
    // the full 0xFFFFFFF9 to match.
    QCOMPARE(bytes.size(), 2 + 2 + 2 + 4 + 2);
    OldStreams::readBytes(bytes, [&](InStream &in) { back.load(in); });
    QCOMPARE(back.values, plain.values);
}

// Each entry starts with a flag that says whether a name and a value follow. The entry without a
// value is counted in the 3 but writes only its false flag, and loading drops it. The list
// therefore comes back with two entries, and "c" moves from index 2 to 1.
void tst_TimelineEl::namedValues()
{
    TimelineEl el;
    el.part.setKind(14);
    el.part.payload()->namedValues = {{QStringLiteral("a"), 1}, {QString(), std::nullopt}, {QStringLiteral("c"), -3}};
    const QByteArray payload = writtenBytes([&](OutStream &out) { el.part.payload()->save(out); });
    const QByteArray expected = writtenBytes([](OutStream &out) {
        out << quint16(3) << true << QStringLiteral("a") << quint32(1) << false << true << QStringLiteral("c")
            << quint32(0xFFFFFFFD);
    });
    QCOMPARE(payload, expected);
    const TimelineEl loaded = readCurrent(bytesOf(el));
    QCOMPARE(loaded.part.payload()->namedValues.size(), size_t(2));
    QCOMPARE(*loaded.part.payload()->namedValues[1].value, -3);
}

void tst_TimelineEl::particleImages_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("storedBytes");
    QTest::addColumn<int>("savedBytes");
    QTest::newRow("longer array is cut") << int(Image::FormatGrayscale8) << 20 << 8;
    QTest::newRow("shorter array fills the start") << int(Image::FormatGrayscale8) << 3 << 8;
    QTest::newRow("no pixels for other formats") << 77 << 5 << 0;
}

// The size of the image decides how many pixel bytes are kept, not the length of the stored array.
// A width of 3 is padded to four bytes a line, so two lines need 8: an array of 20 is cut, and one
// of 3 leaves the other five bytes at 0. A format without pixel support, such as 77, keeps its
// number and sides but no bytes.
void tst_TimelineEl::particleImages()
{
    QFETCH(int, format);
    QFETCH(int, storedBytes);
    QFETCH(int, savedBytes);
    const QByteArray pixels(storedBytes, char(7));
    ParticleSystem particles;
    // Version 89: no flag between the last colour and the uint16.
    OldStreams::readValueAt(
        89,
        [&](OutStream &out) {
            out << quint32(1) << quint32(2) << quint32(3) << quint16(4) << 5.0f << qint32(3) << qint32(2)
                << quint32(format) << pixels;
            out << quint8(0) << quint8(0) << quint8(0) << quint8(0) << quint8(128) << quint8(1);
            out << QPointF(1, 2) << QPointF(3, 4);
            for (int i = 0; i < 4; ++i)
                out << 1.0f;
            out << QPointF(5, 6);
            for (int i = 0; i < 8; ++i)
                out << 2.0f;
            for (int i = 0; i < 12; ++i)
                out << quint8(i);
            out << quint16(6) << 0.5f << 0.5f << 0.5f;
        },
        [&](InStream &in) { particles.load(in); });
    QCOMPARE(particles.image.width, 3);
    QCOMPARE(particles.image.format, quint32(format));
    QVERIFY(!particles.flag);
    // These bytes come right after the colours, so the 6 is correct only if no flag was read
    // before it. The flag then keeps its default, false.
    QCOMPARE(particles.value29, quint16(6));
    QCOMPARE(particles.point3, QPointF(5, 6));
    QCOMPARE(particles.image.pixels.byteCount(), savedBytes); // two lines of four bytes
    for (int i = 0; i < savedBytes; ++i)
        QCOMPARE(particles.image.pixels.data()[i], quint8(i < storedBytes ? 7 : 0));
    ParticleSystem back;
    const QByteArray bytes = writtenBytes([&](OutStream &out) { particles.save(out); });
    OldStreams::readBytes(bytes, [&](InStream &in) { back.load(in); });
    QCOMPARE(back.image.height, 2);
    QCOMPARE(back.image.format, quint32(format));
    // The pixel array already has its proper length after the first load, so a second trip must
    // change nothing.
    QCOMPARE(writtenBytes([&](OutStream &out) { back.save(out); }), bytes);
}

// Taken at face value, 20000 by 20000 pixels of four bytes would ask for 1.6 billion bytes.
void tst_TimelineEl::damagedParticleImage()
{
    // A stored side beyond the sprite bound is damage, refused before anything is allocated.
    const QString error = OldStreams::streamError([] {
        ParticleSystem particles;
        OldStreams::readValueAt(
            275,
            [](OutStream &out) {
                out << quint32(1) << quint32(2) << quint32(3) << quint16(4) << 5.0f << qint32(20000) << qint32(20000)
                    << quint32(Image::FormatARGB32) << QByteArray();
            },
            [&](InStream &in) { particles.load(in); });
    });
    QCOMPARE(error, QStringLiteral("Error reading from file"));
}

void tst_TimelineEl::presetValues()
{
    PresetParameterMap map;
    PresetValue gradient;
    gradient.valueNumber = 3;
    // The type has to be set before gradient() is used, since a value of another type, such as 7
    // below, returns null there.
    gradient.setValueType(4);
    ColourGradient::Stop stop;
    stop.stopIndex = 1;
    gradient.gradient()->setStop(5, stop);
    map.values[QStringLiteral("g")] = gradient;
    PresetValue seven;
    seven.valueNumber = 9;
    seven.setValueType(7);
    map.values[QStringLiteral("s")] = seven;
    PresetValue doubles;
    doubles.setValueType(2);
    doubles.doubles = {{0.5, -1, 2}};
    doubles.ints[0] = 200;
    map.values[QStringLiteral("d")] = doubles;
    const QByteArray bytes = writtenBytes([&](OutStream &out) { map.save(out); });
    PresetParameterMap back;
    OldStreams::readBytes(bytes, [&](InStream &in) { back.load(in); });
    QCOMPARE(back.values.size(), size_t(3));
    QCOMPARE(back.values.at(QStringLiteral("g")).gradient()->stops().size(), size_t(1));
    QVERIFY(!back.values.at(QStringLiteral("s")).gradient());
    QCOMPARE(back.values.at(QStringLiteral("d")).doubles[1], -1.0);
    QCOMPARE(writtenBytes([&](OutStream &out) { back.save(out); }), bytes);
    // type 7 writes its number and type only
    QCOMPARE(writtenBytes([&](OutStream &out) { seven.save(out); }),
             writtenBytes([](OutStream &out) { out << quint16(9) << quint16(7); }));
    // copies own their gradient
    PresetValue copy = gradient;
    // The stop goes to an index the source does not use, so a shared gradient would show two stops
    // instead of one.
    copy.gradient()->setStop(6, stop);
    QCOMPARE(gradient.gradient()->stops().size(), size_t(1));
}

// The two tables are the same relation seen from either side: one holds a bit for each kind under
// a category, the other a bit for each category under a kind. A kind in several categories is
// counted once for each, and the total of 75 has to be adjusted whenever an assignment is added or
// removed.
void tst_TimelineEl::categories()
{
    const std::map<qint32, bitvector> byCategory = TimelineEl::categoryKinds();
    const std::map<qint32, bitvector> byKind = TimelineEl::kindCategories();
    size_t pairs = 0;
    for (const auto &[category, kinds] : byCategory)
        pairs += kinds.count();
    QCOMPARE(pairs, size_t(75));
    QCOMPARE(byCategory.size(), size_t(5));
    QVERIFY(byCategory.at(4).test(212));
    QVERIFY(!byCategory.at(1).test(212));
    QVERIFY(byKind.at(6).test(4));
    QVERIFY(!byKind.at(6).test(1));
    QVERIFY(byKind.at(303).test(3));
}

// The rows sit mostly at the edges of the ranges. 14 is still class 0 and 15 already 6, the class
// that 220 and 304 also get just past the end of their ranges. 206 has a class of its own between
// 201 and 219, which are both class 1.
void tst_TimelineEl::kindClasses()
{
    const QList<QPair<quint32, int>> rows = {{0, 0},   {14, 0},  {15, 6},  {100, 2}, {200, 3}, {201, 1},
                                             {206, 5}, {219, 1}, {220, 6}, {300, 4}, {303, 4}, {304, 6}};
    for (const auto &row : rows)
        QCOMPARE(TimelineEl::kindClass(row.first), row.second);
}

QTEST_GUILESS_MAIN(tst_TimelineEl)
#include "tst_timelineel.moc"
