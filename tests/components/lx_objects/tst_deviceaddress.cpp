/*
 * Checks how device addresses and date and time masks are unpacked, read, written and copied.
 * bytesOf() and addressOf() turn an address into a flat list of ten numbers and back, so that a
 * data row can spell out every byte. The packed tests call the bit decoders directly, while the
 * embedded and byte-wise tests go through a stream, where the version picks the form. In nearly
 * all of these the kind decides how many extension bytes count, which is why targets are often
 * filled with a marker value first.
 */
#include "lx_objects/datetimemask.h"
#include "lx_objects/deviceaddress.h"
#include "lx_objects/lxobjectsregistry.h"

#include "oldstreams.h"
#include "streamfiletesthelpers.h"

#include "streams/registry.h"

#include <QtTest>

namespace {

using Bytes = QList<int>; // number, index, kind, subAddress, extension 0-5

// Compares every byte, including extension bytes that the kind does not use.
Bytes bytesOf(const DeviceAddress &a)
{
    Bytes bytes = {a.number, a.index, a.kind, a.subAddress};
    for (quint8 e : a.extension)
        bytes.append(e);
    return bytes;
}

// Expects ten entries, since the loop reads up to index 9. Values are cut to one byte.
DeviceAddress addressOf(const Bytes &bytes)
{
    DeviceAddress a;
    a.number = quint8(bytes[0]);
    a.index = quint8(bytes[1]);
    a.kind = quint8(bytes[2]);
    a.subAddress = quint8(bytes[3]);
    for (int i = 0; i < 6; ++i)
        a.extension[size_t(i)] = quint8(bytes[4 + i]);
    return a;
}

} // namespace

class tst_DeviceAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void unsetAddress();
    void packed32_data();
    void packed32();
    void packed64_data();
    void packed64();
    void packed_data();
    void packed();
    void embeddedForms_data();
    void embeddedForms();
    void byteWiseForms_data();
    void byteWiseForms();
    void packedBodyInsideTags();
    void addressesWithoutExtension();
    void roundTrip_data();
    void roundTrip();
    void copyTakesTheSourcesExtension_data();
    void copyTakesTheSourcesExtension();
    void maskBits_data();
    void maskBits();
    void maskRoundTrip();
};

void tst_DeviceAddress::initTestCase()
{
    registerLxObjectClasses();
}

void tst_DeviceAddress::unsetAddress()
{
    // Unset is not simply all 255: the first extension byte is 255 and the other five are zero.
    QCOMPARE(bytesOf(DeviceAddress()), (Bytes{255, 255, 255, 255, 255, 0, 0, 0, 0, 0}));
    // The registered name of code 403 differs from the class it creates, so a lookup by name has
    // to use the registered one.
    QCOMPARE(Archive::Registry::nameForCode(403), QStringLiteral("DaliMacro"));
    std::unique_ptr<DeviceAddress> made = Archive::Registry::makeAs<DeviceAddress>(403);
    QVERIFY(*made == DeviceAddress());
    std::unique_ptr<DateTimeMask> mask = Archive::Registry::makeAs<DateTimeMask>(161);
    QVERIFY(*mask == DateTimeMask());
}

// From the low end: number in bits 0-7, kind in 8-10, bit 11 as the mark for a sub-address, the
// sub-address in 12-15, index in 16-23 and the first extension byte in 24-31. In 0x2A03BA05 the
// byte BA gives kind 2, the mark set and sub-address 11. With the mark clear the sub-address is
// 255, whatever bits 12-15 hold.
void tst_DeviceAddress::packed32_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<Bytes>("bytes");
    QTest::newRow("sub-address set") << 0x2A03BA05u << Bytes{5, 3, 2, 11, 42, 0, 0, 0, 0, 0};
    QTest::newRow("no sub-address") << 0x104u << Bytes{4, 0, 1, 255, 0, 0, 0, 0, 0, 0};
    QTest::newRow("bit 11 clear ignores 12-15") << 0xF104u << Bytes{4, 0, 1, 255, 0, 0, 0, 0, 0, 0};
}

void tst_DeviceAddress::packed32()
{
    QFETCH(quint32, word);
    QFETCH(Bytes, bytes);
    QCOMPARE(bytesOf(DeviceAddress::fromPacked32(word)), bytes);
}

// The low word is laid out as in packed32_data(), but its top byte is ignored and the extension
// sits in the upper word. For kind 7, bits 32-35 are a selector. 0 keeps kind 7 and reads three
// bytes from the top down, 1 turns it into kind 8 with two bytes from the bottom up, and any other
// value, such as the 2 in 0xA2, leaves kind 7 with bits 32-39 as one byte.
void tst_DeviceAddress::packed64_data()
{
    QTest::addColumn<quint64>("word");
    QTest::addColumn<Bytes>("bytes");
    const quint64 low = 0x30705;
    const quint64 ext = quint64(0x12) << 52 | quint64(0x34) << 44 | quint64(0x56) << 36;
    QTest::newRow("selector 0: kind 7") << (low | ext) << Bytes{5, 3, 7, 255, 0x12, 0x34, 0x56, 0, 0, 0};
    QTest::newRow("selector 1: kind 8")
        << (low | ext | quint64(1) << 32) << Bytes{5, 3, 8, 255, 0x56, 0x34, 0, 0, 0, 0};
    QTest::newRow("selector 2 stays kind 7") << (low | quint64(0xA2) << 32) << Bytes{5, 3, 7, 255, 0xA2, 0, 0, 0, 0, 0};
    QTest::newRow("bits 24-31 unused") << (quint64(0xFF000104) | quint64(9) << 32)
                                       << Bytes{4, 0, 1, 255, 9, 0, 0, 0, 0, 0};
}

void tst_DeviceAddress::packed64()
{
    QFETCH(quint64, word);
    QFETCH(Bytes, bytes);
    QCOMPARE(bytesOf(DeviceAddress::fromPacked64(word)), bytes);
}

// Here the extension has a word of its own, with the selector in its lowest four bits. Selector 2
// now means kind 9 with six bytes from the top down, whereas packed64_data() keeps kind 7 for it.
// 0x34561 has selector 1, so the kind is 8 and the bytes are 0x56 and 0x34. With selector 5, or
// with kind 2, the lowest byte is taken whole: 0x1235 gives 0x35.
void tst_DeviceAddress::packed_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<quint64>("extension");
    QTest::addColumn<Bytes>("bytes");
    const quint64 nine = quint64(0x11) << 44 | quint64(0x22) << 36 | quint64(0x33) << 28 | quint64(0x44) << 20
                         | quint64(0x55) << 12 | quint64(0x66) << 4 | 2;
    QTest::newRow("selector 2: kind 9") << 0x30705u << nine << Bytes{5, 3, 9, 255, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    QTest::newRow("selector 5: kind 7") << 0x30705u << quint64(0x1235) << Bytes{5, 3, 7, 255, 0x35, 0, 0, 0, 0, 0};
    QTest::newRow("selector 0") << 0x30705u << quint64(0x1234560) << Bytes{5, 3, 7, 255, 0x12, 0x34, 0x56, 0, 0, 0};
    QTest::newRow("selector 1") << 0x30705u << quint64(0x34561) << Bytes{5, 3, 8, 255, 0x56, 0x34, 0, 0, 0, 0};
    QTest::newRow("kind 2") << 0xFF00BA05u << quint64(0x2A) << Bytes{5, 0, 2, 11, 0x2A, 0, 0, 0, 0, 0};
}

void tst_DeviceAddress::packed()
{
    QFETCH(quint32, word);
    QFETCH(quint64, extension);
    QFETCH(Bytes, bytes);
    QCOMPARE(bytesOf(DeviceAddress::fromPacked(word, extension)), bytes);
}

// The rows sit on both sides of each change of form: one word below 120, a 64-bit word up to 176,
// two words up to 254, and single bytes between tags from 255.
void tst_DeviceAddress::embeddedForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<Bytes>("bytes");
    QTest::newRow("119: one word") << 119 << Bytes{5, 3, 2, 11, 42, 0, 0, 0, 0, 0};
    QTest::newRow("120: 64-bit word") << 120 << Bytes{5, 3, 7, 255, 0x12, 0x34, 0x56, 0, 0, 0};
    QTest::newRow("176: 64-bit word") << 176 << Bytes{5, 3, 7, 255, 0x12, 0x34, 0x56, 0, 0, 0};
    QTest::newRow("177: two words") << 177 << Bytes{5, 3, 8, 255, 0x56, 0x34, 0, 0, 0, 0};
    QTest::newRow("254: two words") << 254 << Bytes{5, 3, 8, 255, 0x56, 0x34, 0, 0, 0, 0};
    QTest::newRow("255: bytes in tags") << 255 << Bytes{1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
}

void tst_DeviceAddress::embeddedForms()
{
    QFETCH(int, version);
    QFETCH(Bytes, bytes);
    const quint16 v = quint16(version);
    // The nines show that nothing of the old address survives. The 255 row stores one extension
    // byte, yet expects zeros after it and not nines.
    DeviceAddress address = addressOf({9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    OldStreams::readValueAt(
        v,
        [&](OutStream &out) {
            if (v < 120) {
                out << quint32(0x2A03BA05);
            } else if (v <= 176) {
                out << (quint64(0x30705) | quint64(0x12) << 52 | quint64(0x34) << 44 | quint64(0x56) << 36);
            } else if (v <= 254) {
                out << quint32(0x30705) << quint64(0x34561);
            } else {
                out.writeOpeningTag(403, true);
                // The stream order is number, kind, sub-address, index, then extension, unlike the
                // order in Bytes. That is why 1, 3, 4, 2, 5 is read as 1, 2, 3, 4, 5.
                out << quint8(1) << quint8(3) << quint8(4) << quint8(2) << quint8(5);
                out.writeClosingTag(403);
            }
        },
        [&](InStream &in) { readEmbeddedDeviceAddress(in, address); });
    QCOMPARE(bytesOf(address), bytes);
}

// The kind sets the number of extension bytes in the stream. For kind 7 the version matters as
// well: three bytes up to 259, six from 260.
void tst_DeviceAddress::byteWiseForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("extensionBytes");
    QTest::newRow("259, kind 7: three") << 259 << 7 << 3;
    QTest::newRow("260, kind 7: six") << 260 << 7 << 6;
    QTest::newRow("kind 0: one") << 275 << 0 << 1;
    QTest::newRow("kind 8: two") << 275 << 8 << 2;
    QTest::newRow("kind 9: six") << 275 << 9 << 6;
    QTest::newRow("kind 10: none") << 275 << 10 << 0;
    QTest::newRow("kind 255: none") << 275 << 255 << 0;
}

void tst_DeviceAddress::byteWiseForms()
{
    QFETCH(int, version);
    QFETCH(int, kind);
    QFETCH(int, extensionBytes);
    DeviceAddress address = addressOf({0, 0, 0, 0, 7, 7, 7, 7, 7, 7});
    OldStreams::readValueAt(
        quint16(version),
        [&](OutStream &out) {
            out << quint8(1) << quint8(kind) << quint8(2) << quint8(3);
            for (int i = 0; i < extensionBytes; ++i)
                out << quint8(0x40 + i);
        },
        [&](InStream &in) { address.read(in); });
    QCOMPARE(int(address.kind), kind);
    QCOMPARE(address.index, quint8(3));
    // Unlike readEmbeddedDeviceAddress(), read() leaves extension bytes it does not load as they
    // were: kind 8 yields 0x40, 0x41 and then four sevens. A caller that reuses an address has to
    // reset it first.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(int(address.extension[size_t(i)]), i < extensionBytes ? 0x40 + i : 7);
}

void tst_DeviceAddress::packedBodyInsideTags()
{
    // Up to 254 the body between the tags is the two-word packed form, never the bytes.
    DeviceAddress address;
    OldStreams::readValueAt(
        254,
        [](OutStream &out) {
            out.writeOpeningTag(403, true);
            out << quint32(0x30705) << quint64(0x34561);
            out.writeClosingTag(403);
        },
        [&](InStream &in) {
            in.readOpeningTag(403);
            // The tags are consumed by the caller here, so read() itself has to choose the packed
            // form from the stream's version.
            address.read(in);
            in.readClosingTag(403);
        });
    QCOMPARE(bytesOf(address), (Bytes{5, 3, 8, 255, 0x56, 0x34, 0, 0, 0, 0}));
}

// For these kinds just number, kind, sub-address and index are written. The extension values 4 to
// 9 are dropped without an error.
void tst_DeviceAddress::addressesWithoutExtension()
{
    for (int kind : {10, 254, 255}) {
        const DeviceAddress address = addressOf({1, 2, kind, 3, 4, 5, 6, 7, 8, 9});
        QCOMPARE(OldStreams::writtenBytes([&](OutStream &out) { address.write(out); }).size(), 4);
    }
}

void tst_DeviceAddress::roundTrip_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<Bytes>("bytes");
    for (bool binary : {true, false}) {
        const char *form = binary ? "binary" : "text";
        QTest::addRow("%s kind 7", form) << binary << Bytes{1, 2, 7, 3, 4, 5, 6, 7, 8, 9};
        // Kind 2 stores one extension byte, so the rest of this row must be zero to come back
        // equal. The unset row gets its 255 in the extension from the default address, as kind 255
        // stores none.
        QTest::addRow("%s kind 2", form) << binary << Bytes{1, 2, 2, 255, 4, 0, 0, 0, 0, 0};
        QTest::addRow("%s unset", form) << binary << Bytes{255, 255, 255, 255, 255, 0, 0, 0, 0, 0};
    }
}

void tst_DeviceAddress::roundTrip()
{
    QFETCH(bool, binary);
    QFETCH(Bytes, bytes);
    const DeviceAddress address = addressOf(bytes);
    DeviceAddress read;
    QTemporaryDir dir;
    const QString path = dir.filePath(binary ? QStringLiteral("a.tolm") : QStringLiteral("a.tolmt"));
    const auto write = [&](OutStream &out) { writeEmbeddedDeviceAddress(out, address); };
    const auto load = [&](InStream &in) { readEmbeddedDeviceAddress(in, read); };
    if (binary)
        StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(path, write, load);
    else
        StreamFileTest::writeThenRead<StreamFileTest::TextForm>(path, write, load);
    QCOMPARE(bytesOf(read), bytes);
}

// Assignment copies the four leading bytes and as many extension bytes as the source's kind uses;
// the target keeps the rest. After assigning a kind 8 address, the last four bytes are still the
// target's nines, so the two need not match byte for byte.
void tst_DeviceAddress::copyTakesTheSourcesExtension_data()
{
    QTest::addColumn<Bytes>("source");
    QTest::addColumn<Bytes>("result");
    const Bytes target = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    QTest::newRow("unset copies four bytes") << Bytes{255, 255, 255, 255, 255, 0, 0, 0, 0, 0}
                                             << Bytes{255, 255, 255, 255, 9, 9, 9, 9, 9, 9};
    QTest::newRow("kind 8 copies two") << Bytes{1, 2, 8, 3, 4, 5, 6, 7, 8, 9} << Bytes{1, 2, 8, 3, 4, 5, 9, 9, 9, 9};
    QTest::newRow("kind 9 copies six") << Bytes{1, 2, 9, 3, 4, 5, 6, 7, 8, 9} << Bytes{1, 2, 9, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("kind 1 copies one") << Bytes{1, 2, 1, 3, 4, 5, 6, 7, 8, 9} << Bytes{1, 2, 1, 3, 4, 9, 9, 9, 9, 9};
}

void tst_DeviceAddress::copyTakesTheSourcesExtension()
{
    QFETCH(Bytes, source);
    QFETCH(Bytes, result);
    DeviceAddress target = addressOf({9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    // This has to be an assignment to an existing object. Initialising target from the source
    // would not run the assignment operator under test.
    target = addressOf(source);
    QCOMPARE(bytesOf(target), result);
}

// Each row sets one byte of the 39-byte mask and gives the byte that must be written back. Seconds
// start at byte 0, so second 59 is bit 3 of byte 7, or 0x08. Years start at byte 26, so years
// 96-99 are the low half of byte 38. Bits beyond the end of a field are dropped on reading and
// written as zero.
void tst_DeviceAddress::maskBits_data()
{
    QTest::addColumn<int>("field"); // byte offset of the changed byte
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("written");
    QTest::newRow("weekdays 0xFF writes 0x7F") << 19 << 0xFF << 0x7F;
    QTest::newRow("years: bits 100-103 ignored") << 38 << 0xF0 << 0x00;
    QTest::newRow("years 96-99") << 38 << 0x0F << 0x0F;
    QTest::newRow("second 59") << 7 << 0x08 << 0x08;
    QTest::newRow("seconds beyond 59 ignored") << 7 << 0xF0 << 0x00;
}

void tst_DeviceAddress::maskBits()
{
    QFETCH(int, field);
    QFETCH(int, stored);
    QFETCH(int, written);
    QByteArray bytes(39, '\0');
    bytes[field] = char(stored);
    DateTimeMask mask;
    OldStreams::readValueAt(
        275, [&](OutStream &out) { out.writeRaw(bytes.constData(), bytes.size()); },
        [&](InStream &in) { mask.read(in); });
    if (field == 19)
        QCOMPARE(int(mask.weekdays.count()), 7);
    if (field == 38 && stored == 0x0F)
        QVERIFY(mask.years[96] && mask.years[99]);
    if (field == 7 && stored == 0x08)
        QVERIFY(mask.seconds[59]);
    const QByteArray bytesWritten = OldStreams::writtenBytes([&](OutStream &out) { mask.write(out); });
    QCOMPARE(bytesWritten.size(), 39);
    QByteArray expected(39, '\0');
    expected[field] = char(written);
    // The whole record is compared, so a bit that strays into a neighbouring field fails the row
    // too.
    QCOMPARE(bytesWritten, expected);
}

void tst_DeviceAddress::maskRoundTrip()
{
    DateTimeMask mask;
    // Low and high positions are mixed, so a text form that shifts or reverses the bits cannot
    // pass.
    mask.minutes[0] = true;
    mask.hours[23] = true;
    mask.days[30] = true;
    mask.months[11] = true;
    DateTimeMask read;
    QTemporaryDir dir;
    StreamFileTest::writeThenRead<StreamFileTest::TextForm>(
        dir.filePath(QStringLiteral("m.tolmt")), [&](OutStream &out) { mask.write(out); },
        [&](InStream &in) { read.read(in); });
    QVERIFY(read == mask);
}

QTEST_GUILESS_MAIN(tst_DeviceAddress)
#include "tst_deviceaddress.moc"
