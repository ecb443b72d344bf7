/*
 * Stores and reads back compositions, content targets, output masks, adjustments, RGB data and
 * colour gradients, and compares the results field by field. Some tests send a filled object
 * through the current writer and reader; others write the fields by hand in the layout of an older
 * stream version and check what the reader makes of them. Data functions supply the versions on
 * both sides of a layout change, so a gate that is off by one fails a row. The helpers at the top
 * build sample masks, copy pixels for comparison and write one target in the layout of a given
 * version.
 */
#include "lx_objects/adjustment.h"
#include "lx_objects/colourgradient.h"
#include "lx_objects/composition.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/rgbdatastream.h"

#include "oldstreams.h"
#include "streamfiletesthelpers.h"

#include <QtTest>

#include <cstring>

using OldStreams::readAt;

namespace {

// Kinds 1 and 2 carry an image and kind 2 also a uuid and a name; with other kinds the image stays
// null. The two parameters differ (3 and 4), so a reader that swaps them is noticed.
OutputMask maskOfKind(quint8 kind, const QSize &size)
{
    OutputMask mask;
    mask.maskKind = kind;
    mask.maskFlag = true;
    mask.maskParamA = 3;
    mask.maskParamB = 4;
    if (kind == 2) {
        mask.maskImageUuid = QUuid::createUuid();
        mask.maskImageName = QStringLiteral("mask.png");
    }
    if (kind == 1 || kind == 2) {
        mask.image = Image(size.width(), size.height(), Image::FormatGrayscale8);
        // The pattern runs over the whole buffer and wraps at 256: byte 1 is 7, byte 36 is 252 and
        // byte 37 is 259 - 256 = 3. Neighbouring bytes always differ, which makes shifted pixels
        // show up in a comparison.
        for (int i = 0; i < mask.image.byteCount(); ++i)
            mask.image.data()[i] = quint8(i * 7);
    }
    return mask;
}

// Returns a deep copy, so a result taken earlier keeps its bytes when the image is changed later;
// cloneOwnsItsMaskPixels() depends on that. A null image gives an empty array, which lets masks
// without an image go through the same comparison.
QByteArray pixels(const Image &image)
{
    return image.isNull() ? QByteArray()
                          : QByteArray(reinterpret_cast<const char *>(image.data()), image.byteCount());
}

// A content target in the layout of version v, with a kind-0 mask and one instance.
void writeTarget(OutStream &out, quint16 v, QSize size, qint32 rotation, QPointF position)
{
    out << size << rotation << position;
    // The reader must expect these two booleans from version 120 on. The first one ends up in
    // targetFlagA, which is why the row for 119 expects false and the later rows true.
    if (v >= 120)
        out << true << false;
    // Expected in targetValue. Below 176 nothing is written here and the field must stay 0.
    if (v >= 176)
        out << quint32(9);
    // From 174 the target holds its mask as a record of its own. Kind 0 has neither parameters nor
    // pixels, so kind and flag are the whole content.
    if (v >= 174) {
        out.writeOpeningTag(402, true);
        out << quint8(0) << false;
        out.writeClosingTag(402);
    }
    // The instance map: a count of 1, then the key 2, then the record with position and value. The
    // value 6 under key 2 is the last thing checked in targetRotationAndCentre(), so it also shows
    // that the fields before it were read in the right widths.
    out.writeOpeningTag(8, true);
    out << quint32(1) << quint8(2);
    out.writeOpeningTag(257, true);
    out << QPointF(0.25, 0.5) << quint8(6);
    out.writeClosingTag(257);
    out.writeClosingTag(8);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data runs before its
// namesake and fills the rows that the test reads with QFETCH.
class tst_Composition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void compositionRoundTrip_data();
    void compositionRoundTrip();
    void compositionWithoutTargets();
    void targetRotationAndCentre_data();
    void targetRotationAndCentre();
    void maskForms_data();
    void maskForms();
    void maskPixelsMustBeInTheStream();
    void maskWrittenInItsOwnersSize();
    void cloneOwnsItsMaskPixels();
    void adjustmentRoundTrip_data();
    void adjustmentRoundTrip();
    void legacyAdjustmentMask_data();
    void legacyAdjustmentMask();
    void legacyAdjustmentMaskTooLargeIsDamage();
    void addInstance();
    void rgbDataMask_data();
    void rgbDataMask();
    void gradient_data();
    void gradient();
};

void tst_Composition::initTestCase()
{
    // Qt Test calls initTestCase() once before the first test, so the classes are registered
    // before anything is read from a stream.
    registerLxObjectClasses();
}

void tst_Composition::compositionRoundTrip_data()
{
    // The shared helper has to supply the bool column "binary", because the test fetches it by
    // that name.
    OldStreams::addFormRows();
}

void tst_Composition::compositionRoundTrip()
{
    QFETCH(bool, binary);
    Composition c;
    c.name = QStringLiteral("Show");
    c.number = 4;
    // This reference is still used after more targets have been inserted, so contentTargets must
    // be a container that keeps references valid on insertion.
    ContentTarget &primary = c.contentTargets[0];
    primary.size = QSize(5, 3);
    primary.rotation = -720;
    primary.position = QPointF(0.5, -1.25);
    primary.targetFlagB = true;
    primary.targetValue = 77;
    primary.mask = maskOfKind(1, primary.size);
    // Keys 0 and 7 leave a gap, so the keys themselves must be stored and not just the order of
    // the instances. The value 255 is the largest the byte can hold.
    primary.instances[0] = {QPointF(1, 2), 3};
    primary.instances[7] = {QPointF(-1, 0), 255};
    ContentTarget &all = c.contentTargets[255];
    all.size = QSize(3, 2);
    all.mask = maskOfKind(2, all.size);
    c.contentTargets[1].size = QSize(); // invalid size, kind-0 mask
    const auto loaded = OldStreams::roundTrip(c, binary);
    QCOMPARE(loaded->name, c.name);
    QCOMPARE(loaded->number, 4u);
    // The test never sets compositionValue, so this is the default of a new composition after a
    // trip through the stream.
    QCOMPARE(loaded->compositionValue, 0xFFFFFFFFu);
    QCOMPARE(int(loaded->contentTargets.size()), 3);
    // contentTarget() returns a null pointer for a key that is not there, hence the check before
    // the pointer is used.
    const ContentTarget *p = loaded->contentTarget(0);
    QVERIFY(p);
    QCOMPARE(p->size, QSize(5, 3));
    QCOMPARE(p->rotation, -720);
    QCOMPARE(p->position, QPointF(0.5, -1.25));
    QVERIFY(p->targetFlagB);
    QCOMPARE(p->targetValue, 77u);
    QCOMPARE(p->mask.maskKind, quint8(1));
    QCOMPARE(p->mask.maskParamB, quint8(4));
    QCOMPARE(pixels(p->mask.image), pixels(primary.mask.image));
    QCOMPARE(p->instances.at(7).instanceValue, quint8(255));
    QCOMPARE(p->instances.at(0).instancePosition, QPointF(1, 2));
    const ContentTarget *a = loaded->contentTarget(255);
    QCOMPARE(a->mask.maskImageUuid, all.mask.maskImageUuid);
    QCOMPARE(a->mask.maskImageName, all.mask.maskImageName);
    QCOMPARE(pixels(a->mask.image), pixels(all.mask.image));
    // A target with an invalid size is still an entry after loading; it must not be dropped or
    // confused with a key that was never there, such as 2.
    QVERIFY(loaded->hasContentTarget(1));
    QVERIFY(!loaded->hasContentTarget(2));
    QVERIFY(loaded->contentTarget(2) == nullptr);
}

void tst_Composition::compositionWithoutTargets()
{
    // At version 61 a composition ends after the name, the number and the value. A reader that
    // looked for a target map here would run past the end of the stream.
    const auto c = readAt<Composition>(61, [](OutStream &out) {
        out << QStringLiteral("Old") << quint32(2) << quint32(5);
    });
    QCOMPARE(c->compositionValue, 5u);
    QVERIFY(c->contentTargets.empty());
}

// Each row stores the same rotation 2 and position (50, 25) for a target of 100 x 50; only the
// version differs. Up to 149 the rotation is multiplied by 360, so 2 becomes 720. Up to 174 the
// position is converted: 0.5 - 100 / 2 + 50 = 0.5 and 0.5 - 50 / 2 + 25 = 0.5. From 175 it stays
// as stored.
void tst_Composition::targetRotationAndCentre_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<bool>("flagA");
    QTest::addColumn<quint32>("value");
    QTest::newRow("119: degrees, centre") << 119 << 720 << QPointF(0.5, 0.5) << false << 0u;
    QTest::newRow("149: degrees, centre") << 149 << 720 << QPointF(0.5, 0.5) << true << 0u;
    QTest::newRow("150: centre") << 150 << 2 << QPointF(0.5, 0.5) << true << 0u;
    QTest::newRow("174: centre, mask") << 174 << 2 << QPointF(0.5, 0.5) << true << 0u;
    QTest::newRow("175: corner") << 175 << 2 << QPointF(50, 25) << true << 0u;
    QTest::newRow("176: value") << 176 << 2 << QPointF(50, 25) << true << 9u;
}

void tst_Composition::targetRotationAndCentre()
{
    QFETCH(int, version);
    QFETCH(int, rotation);
    QFETCH(QPointF, position);
    QFETCH(bool, flagA);
    QFETCH(quint32, value);
    const quint16 v = quint16(version);
    const auto c = readAt<Composition>(v, [&](OutStream &out) {
        // Name, number and value come first, then the target map with one entry under key 0. The
        // target's own fields stand between the tags 253, and writeTarget() must get the version
        // that readAt() reads with.
        out << QStringLiteral("C") << quint32(1) << quint32(0);
        out.writeOpeningTag(8, true);
        out << quint32(1) << quint8(0);
        out.writeOpeningTag(253, true);
        writeTarget(out, v, QSize(100, 50), 2, QPointF(50, 25));
        out.writeClosingTag(253);
        out.writeClosingTag(8);
    });
    const ContentTarget *t = c->contentTarget(0);
    QVERIFY(t);
    QCOMPARE(t->rotation, rotation);
    QCOMPARE(t->position, position);
    QCOMPARE(t->targetFlagA, flagA);
    QCOMPARE(t->targetValue, value);
    QCOMPARE(t->instances.at(2).instanceValue, quint8(6));
}

void tst_Composition::maskForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("bytesAfterKindAndFlag");
    // A 4 x 2 one-byte image has lines of 4 bytes: 8 bytes of pixels.
    QTest::newRow("kind 0") << 275 << 0 << 0;
    QTest::newRow("kind 1") << 275 << 1 << 2 + 8;
    QTest::newRow("kind 3 has no image") << 275 << 3 << 0;
    // The name takes a 4-byte length and two bytes for each of its 8 characters, followed by 8
    // pixel bytes: 28 in all. At 177 no uuid is stored, so it has to stay null after reading.
    QTest::newRow("kind 2 without uuid") << 177 << 2 << 4 + 2 * 8 + 8;
}

// Reads a bare mask without an enclosing tag, then writes the same mask in the current form and
// compares the lengths.
void tst_Composition::maskForms()
{
    QFETCH(int, version);
    QFETCH(int, kind);
    QFETCH(int, bytesAfterKindAndFlag);
    const QSize size(4, 2);
    // The bytes run from 1 to 8, so a pixel left at 0 stands out.
    QByteArray image(8, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i + 1);
    OutputMask mask;
    qint64 written = 0;
    OldStreams::readValueAt(
        quint16(version),
        [&](OutStream &out) {
            out << quint8(kind) << true;
            if (kind == 1)
                out << quint8(8) << quint8(9);
            if (kind == 2)
                out << QStringLiteral("maskname");
            if (kind == 1 || kind == 2)
                out.writeRaw(image.constData(), image.size());
            // The expected length comes from the row and is not measured: one byte each for kind
            // and flag plus the rest. For kind 1 that is 2 + 2 + 8 = 12.
            written = 2 + bytesAfterKindAndFlag;
        },
        [&](InStream &in) {
            // The mask record holds no dimensions. The owner passes its size through this context
            // slot, and it has to be set before the mask is read, since the number of pixel bytes
            // follows from it.
            in.setContextValue(OutputMask::SizeContextSlot, size);
            readOutputMask(in, mask);
        });
    QCOMPARE(int(mask.maskKind), kind);
    QVERIFY(mask.maskFlag);
    // Kind 3 must stay without an image even though the context holds a valid size: the kind
    // decides, not the size.
    QCOMPARE(mask.hasImage(), kind == 1 || kind == 2);
    QCOMPARE(pixels(mask.image), mask.hasImage() ? image : QByteArray());
    if (kind == 1)
        QCOMPARE(mask.maskParamB, quint8(9));
    if (kind == 2) {
        QCOMPARE(mask.maskImageName, QStringLiteral("maskname"));
        QVERIFY(mask.maskImageUuid.isNull());
    }
    // What the writer puts out for the same mask: kind, flag, parameters, pixels.
    const QByteArray bytes = OldStreams::writtenBytes([&](OutStream &out) { writeOutputMask(out, mask, size); });
    if (kind != 2) // the current form adds the uuid
        QCOMPARE(qint64(bytes.size()), written);
}

void tst_Composition::maskPixelsMustBeInTheStream()
{
    // A huge owner size with a short stream is damage, not an allocation.
    OutputMask mask;
    // The stream ends after four bytes, while 30000 x 30000 one-byte pixels need 900,000,000. That
    // number still fits a 32-bit int, so it is the missing data and not an overflow that has to be
    // reported.
    const QString error = OldStreams::streamError([&] {
        OldStreams::readValueAt(
            275, [&](OutStream &out) { out << quint8(1) << false << quint8(0) << quint8(0); },
            [&](InStream &in) {
                in.setContextValue(OutputMask::SizeContextSlot, QSize(30000, 30000));
                readOutputMask(in, mask);
            });
    });
    QCOMPARE(error, QStringLiteral("Error reading from file"));
}

void tst_Composition::maskWrittenInItsOwnersSize()
{
    // A target resized after its mask was made still writes as many pixels as it reads back.
    Composition c;
    ContentTarget &t = c.contentTargets[0];
    t.mask = maskOfKind(1, QSize(2, 2));
    // Assigning the size leaves the mask image at 2 x 2, which creates the mismatch that the
    // writer must handle.
    t.size = QSize(6, 3);
    const auto loaded = OldStreams::roundTrip(c, true);
    const OutputMask &mask = loaded->contentTarget(0)->mask;
    QCOMPARE(mask.image.width(), 6);
    QCOMPARE(mask.image.height(), 3);
    // The old pixels 0, 7, 14 and 21 are neither scaled nor padded: the mask comes back at 6 x 3
    // with 255 in all its bytes.
    QCOMPARE(pixels(mask.image), QByteArray(mask.image.byteCount(), char(255)));
}

void tst_Composition::cloneOwnsItsMaskPixels()
{
    Composition c;
    c.contentTargets[0].size = QSize(4, 4);
    c.contentTargets[0].mask = maskOfKind(1, QSize(4, 4));
    std::unique_ptr<Composition> copy(c.clone());
    QCOMPARE(copy->objectId(), Archive::NoObject);
    const QByteArray before = pixels(c.contentTargets[0].mask.image);
    // The first byte of the pattern is 0, so writing 99 would show in the original if the two
    // shared one buffer.
    copy->contentTargets[0].mask.image.data()[0] = 99;
    QCOMPARE(pixels(c.contentTargets[0].mask.image), before);
}

void tst_Composition::adjustmentRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Composition::adjustmentRoundTrip()
{
    QFETCH(bool, binary);
    Adjustment a;
    a.number = 2;
    a.name = QStringLiteral("Left");
    a.controllerId = 5;
    a.position = QPointF(10, 20);
    // The size must be set before the mask is made, because the mask image takes its dimensions
    // from a.size.
    a.setSize(QSize(8, 4));
    a.rotation = 3600;
    a.offset = QPointF(-1, 1);
    a.mask = maskOfKind(1, a.size);
    // These values have an exact binary representation, so the comparison with == holds for the
    // text form too. They all differ, which catches factors read in the wrong order.
    a.factors = {0.5f, 1.f, 2.f, 0.f};
    const auto loaded = OldStreams::roundTrip(a, binary);
    QCOMPARE(loaded->number, 2u);
    QCOMPARE(loaded->name, a.name);
    QCOMPARE(loaded->controllerId, 5u);
    QCOMPARE(loaded->position, a.position);
    QCOMPARE(loaded->size, QSize(8, 4));
    QCOMPARE(loaded->rotation, 3600);
    QCOMPARE(loaded->offset, a.offset);
    QCOMPARE(pixels(loaded->mask.image), pixels(a.mask.image));
    QVERIFY(loaded->factors == a.factors);
    QVERIFY(Adjustment().factors == (std::array<float, 4>{1.f, 1.f, 1.f, 1.f}));
}

// Before 174 an adjustment has two plain words in place of a mask record. If either is non-zero
// the mask becomes kind 1, otherwise kind 0. For the size 4 x 2 and the stored offset (3, 4), the
// conversion up to 174 gives (1.5, 4.5); from 175 the offset is taken as it is.
void tst_Composition::legacyAdjustmentMask_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("170: b set") << 170 << 0u << 3u << 1 << QPointF(0.5 - 2 + 3, 0.5 - 1 + 4);
    QTest::newRow("170: neither set") << 170 << 0u << 0u << 0 << QPointF(0.5 - 2 + 3, 0.5 - 1 + 4);
    // Only the low byte of a word survives: 0x1FF becomes 0xFF, which is 255.
    QTest::newRow("173: a set, low byte") << 173 << 0x1FFu << 0u << 1 << QPointF(0.5 - 2 + 3, 0.5 - 1 + 4);
    QTest::newRow("174: mask, centre") << 174 << 0u << 0u << 0 << QPointF(0.5 - 2 + 3, 0.5 - 1 + 4);
    QTest::newRow("175: mask, corner") << 175 << 0u << 0u << 0 << QPointF(3, 4);
}

void tst_Composition::legacyAdjustmentMask()
{
    QFETCH(int, version);
    QFETCH(quint32, a);
    QFETCH(quint32, b);
    QFETCH(int, kind);
    QFETCH(QPointF, offset);
    const quint16 v = quint16(version);
    const auto adj = readAt<Adjustment>(v, [&](OutStream &out) {
        out << quint32(1) << QStringLiteral("A") << quint32(2) << QPointF(0, 0) << QSize(4, 2) << qint32(0)
            << QPointF(3, 4);
        // The two words and the mask record exclude each other. Both stand between the offset and
        // the factors, so a wrong gate here would also spoil the factors.
        if (v < 174) {
            out << a << b;
        } else {
            out.writeOpeningTag(402, true);
            out << quint8(0) << false;
            out.writeClosingTag(402);
        }
        out << 1.f << 1.f << 1.f << 0.5f;
    });
    QCOMPARE(int(adj->mask.maskKind), kind);
    QCOMPARE(adj->offset, offset);
    QCOMPARE(adj->factors[3], 0.5f);
    if (kind == 1) {
        QCOMPARE(adj->mask.maskParamA, quint8(a));
        QCOMPARE(adj->mask.maskParamB, quint8(b));
        QVERIFY(adj->mask.maskImageUuid.isNull());
        // The old layout stores no pixels, so the reader has to make the image itself: 4 x 2
        // bytes, filled with 255.
        QCOMPARE(pixels(adj->mask.image), QByteArray(8, char(255)));
    } else {
        QVERIFY(adj->mask.image.isNull());
    }
}

void tst_Composition::legacyAdjustmentMaskTooLargeIsDamage()
{
    // The words 1 and 1 ask for a kind-1 mask, whose image would need 60000 x 60000 =
    // 3,600,000,000 bytes, more than a 32-bit int can hold. No field is missing from the stream,
    // yet the read must fail with the same error as a truncated one.
    const auto fields = [&](OutStream &out) {
        out << quint32(1) << QStringLiteral("A") << quint32(2) << QPointF(0, 0) << QSize(60000, 60000) << qint32(0)
            << QPointF(3, 4) << quint32(1) << quint32(1) << 1.f << 1.f << 1.f << 1.f;
    };
    const QString error = OldStreams::streamError([&] { readAt<Adjustment>(170, fields); });
    QCOMPARE(error, QStringLiteral("Error reading from file"));
}

void tst_Composition::addInstance()
{
    Composition c;
    // The result packs the target number above the low four bits and the instance key into them: 3
    // << 4 is 48, and the first key is 0.
    QCOMPARE(c.addInstance(3, QSize(640, 480), QPointF(1, 1)), (3 << 4) | 0);
    QCOMPARE(c.contentTarget(3)->size, QSize(640, 480));
    ContentTarget &t = c.contentTargets[3];
    t.instances.erase(0);
    for (quint8 key : {0, 1, 3})
        t.instances[key] = ContentTargetInstance();
    // With 0, 1 and 3 taken, the lowest free key is 2, so the result is 48 + 2 = 50.
    QCOMPARE(c.addInstance(3, QSize(1, 1), QPointF(2, 2)), (3 << 4) | 2);
    QCOMPARE(c.contentTarget(3)->size, QSize(640, 480)); // an existing target keeps its size
    QCOMPARE(c.contentTarget(3)->instances.at(2).instancePosition, QPointF(2, 2));
    // Four instances exist at this point, so four more reach the limit of eight. The next call
    // must return -1 and leave the map as it is.
    for (int i = 0; i < 4; ++i)
        QVERIFY(c.addInstance(3, QSize(), QPointF()) >= 0);
    QCOMPARE(c.addInstance(3, QSize(), QPointF(9, 9)), -1);
    QCOMPARE(int(c.contentTarget(3)->instances.size()), 8);
    QCOMPARE(c.addInstance(255, QSize(2, 2), QPointF()), (255 << 4) | 0);
}

// Before 103 the sixth byte is a flag and not a mask. Only the value 1 turns into 31, which has
// the five low bits set; 2 gives 0 just as 0 does, so a plain test for non-zero would be wrong.
void tst_Composition::rgbDataMask_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("mask");
    QTest::newRow("102: flag 1") << 102 << 1 << 31;
    QTest::newRow("102: flag 2") << 102 << 2 << 0;
    QTest::newRow("102: flag 0") << 102 << 0 << 0;
    QTest::newRow("103: mask as stored") << 103 << 5 << 5;
}

void tst_Composition::rgbDataMask()
{
    QFETCH(int, version);
    QFETCH(int, stored);
    QFETCH(int, mask);
    RGBData colour;
    OldStreams::readValueAt(
        quint16(version),
        [&](OutStream &out) { out << quint8(1) << quint8(2) << quint8(3) << quint8(4) << quint8(5) << quint8(stored); },
        [&](InStream &in) { readRGBData(in, colour); });
    QCOMPARE(colour.b, quint8(3));
    QCOMPARE(colour.temperature, quint8(5));
    QCOMPARE(int(colour.mask), mask);
}

void tst_Composition::gradient_data()
{
    OldStreams::addFormRows();
}

void tst_Composition::gradient()
{
    QFETCH(bool, binary);
    // Between its own tags, as the records that hold a gradient write it.
    ColourGradient g;
    // The stops are added with the higher key first and the index 70000 does not fit 16 bits, so
    // the loaded index must be 70000 - 65536 = 4464.
    g.setStop(4, {70000, RGBData{1, 2, 3, 4, 5, 31}, -2});
    g.setStop(1, {0, RGBData{9, 9, 9, 0, 0, 7}, 0});
    g.cache[1] = RGBData();
    QTemporaryDir dir;
    const QString path = dir.filePath(binary ? QStringLiteral("g.tolm") : QStringLiteral("g.tolmt"));
    ColourGradient loaded;
    // Puts a stale entry into the target before loading. The final check thus covers two rules:
    // the cache of g is not stored, and load() clears what was there before.
    loaded.cache[5] = RGBData();
    const auto write = [&](OutStream &out) {
        out.writeOpeningTag(ColourGradient::TypeCode, true);
        g.save(out);
        out.writeClosingTag(ColourGradient::TypeCode);
    };
    const auto read = [&](InStream &in) {
        in.readOpeningTag(ColourGradient::TypeCode);
        loaded.load(in);
        in.readClosingTag(ColourGradient::TypeCode);
    };
    // The form is a template argument, so it has to be picked by a branch and cannot be passed on
    // as a value.
    if (binary)
        StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(path, write, read);
    else
        StreamFileTest::writeThenRead<StreamFileTest::TextForm>(path, write, read);
    QCOMPARE(int(loaded.stops().size()), 2);
    QCOMPARE(loaded.stops().at(4).stopIndex, 70000 & 0xFFFF); // written as 16 bits
    QVERIFY(loaded.stops().at(4).stopColour == (RGBData{1, 2, 3, 4, 5, 31}));
    QCOMPARE(loaded.stops().at(4).stopExtra, qint16(-2));
    // The lookup from index to key has to be rebuilt from the loaded stops: 4464 leads to key 4
    // and 0 to key 1.
    QCOMPARE(loaded.keysByIndex().at(70000 & 0xFFFF), quint16(4));
    QCOMPARE(loaded.keysByIndex().at(0), quint16(1));
    QVERIFY(loaded.cache.empty());
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// below it.
QTEST_GUILESS_MAIN(tst_Composition)
#include "tst_composition.moc"
