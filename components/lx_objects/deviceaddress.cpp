/*
 * Decodes device addresses from the packed integer forms and the byte-wise form into one record,
 * and writes the byte-wise form only. The stream version picks the form: packed words are split by
 * shared bit helpers, while later streams hold single bytes, with as many extension bytes as the
 * kind uses. Packed results are copied with setAll, because plain assignment leaves the extension
 * bytes beyond the kind's count as they were in the target.
 */
#include "lx_objects/deviceaddress.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace {

quint8 bitsAt(quint64 word, int first)
{
    return quint8((word >> first) & 0xFF);
}

// The part every packed form shares: number, kind, sub-address and index.
DeviceAddress commonLowPart(quint32 word)
{
    DeviceAddress address;
    address.extension.fill(0);
    address.number = quint8(word & 0xFF);
    address.kind = quint8((word >> 8) & 0x7);
    // Bit 11 tells whether bits 12 to 15 hold a sub-address. The word 0x5A03 gives number 3, kind
    // 2 and sub-address 5; with bit 11 clear the sub-address would be Unset.
    address.subAddress = (word & 0x800) ? quint8((word >> 12) & 0xF) : DeviceAddress::Unset;
    address.index = quint8((word >> 16) & 0xFF);
    return address;
}

constexpr quint8 SelectableKind = 7;

// Extension byte 0 from bits 0-7; a kind-7 address takes its selector from bits 0-3: 0 keeps
// kind 7 with three bytes, 1 makes kind 8 with two, 2 (where the form has room) kind 9 with six.
void applyExtensionWord(DeviceAddress &address, quint64 word, bool allowsKind9)
{
    address.extension[0] = bitsAt(word, 0);
    if (address.kind != SelectableKind)
        return;
    const int selector = int(word & 0xF);
    if (selector == 0) {
        // Above the selector the bytes lie highest first: 0xAABBCC0 gives 0xAA, 0xBB, 0xCC. Kind 9
        // follows the same order with six bytes.
        address.extension[0] = bitsAt(word, 20);
        address.extension[1] = bitsAt(word, 12);
        address.extension[2] = bitsAt(word, 4);
    } else if (selector == 1) {
        address.kind = 8;
        // Here the order is the other way round, lowest byte first: 0x12341 gives 0x34, then 0x12.
        address.extension[0] = bitsAt(word, 4);
        address.extension[1] = bitsAt(word, 12);
    } else if (selector == 2 && allowsKind9) {
        address.kind = 9;
        const int firsts[6] = {44, 36, 28, 20, 12, 4};
        for (int i = 0; i < 6; ++i)
            address.extension[size_t(i)] = bitsAt(word, firsts[i]);
    }
}

} // namespace

int DeviceAddress::extensionCount(quint8 kind)
{
    if (kind <= 6)
        return 1;
    if (kind == 7 || kind == 9)
        return 6;
    if (kind == 8)
        return 2;
    // An unset kind of 255 ends here, so such an address is stored as its four leading bytes
    // alone.
    return 0;
}

DeviceAddress &DeviceAddress::operator=(const DeviceAddress &other)
{
    number = other.number;
    kind = other.kind;
    subAddress = other.subAddress;
    index = other.index;
    for (int i = 0; i < extensionCount(other.kind); ++i)
        extension[size_t(i)] = other.extension[size_t(i)];
    return *this;
}

void DeviceAddress::setAll(const DeviceAddress &other)
{
    number = other.number;
    index = other.index;
    kind = other.kind;
    subAddress = other.subAddress;
    extension = other.extension;
}

void DeviceAddress::read(InStream &in)
{
    const quint16 v = in.version();
    if (v <= 254) {
        quint32 word = 0;
        quint64 extensionWord = 0;
        in >> word >> extensionWord;
        setAll(fromPacked(word, extensionWord));
        return;
    }
    in >> number >> kind >> subAddress >> index;
    int count = extensionCount(kind);
    if (kind == SelectableKind && v < 260)
        count = 3; // versions 255-259 carried half of it
    for (int i = 0; i < count; ++i)
        in >> extension[size_t(i)];
}

void DeviceAddress::write(OutStream &out) const
{
    out << number << kind << subAddress << index;
    for (int i = 0; i < extensionCount(kind); ++i)
        out << extension[size_t(i)];
}

DeviceAddress DeviceAddress::fromPacked32(quint32 word)
{
    DeviceAddress address = commonLowPart(word);
    // This form has room for one extension byte, in its top eight bits; the other five stay 0, for
    // kind 7 as well.
    address.extension[0] = bitsAt(word, 24);
    return address;
}

DeviceAddress DeviceAddress::fromPacked64(quint64 word)
{
    // The upper word is the extension word of the two-word form, which it preceded; it had no
    // room for kind 9.
    DeviceAddress address = commonLowPart(quint32(word & 0xFFFFFF));
    applyExtensionWord(address, word >> 32, false);
    return address;
}

DeviceAddress DeviceAddress::fromPacked(quint32 word, quint64 extensionWord)
{
    DeviceAddress address = commonLowPart(word & 0xFFFFFF);
    applyExtensionWord(address, extensionWord, true);
    return address;
}

void readEmbeddedDeviceAddress(InStream &in, DeviceAddress &address)
{
    const quint16 v = in.version();
    if (v < 120) {
        quint32 word = 0;
        in >> word;
        address.setAll(DeviceAddress::fromPacked32(word));
    } else if (v <= 176) {
        quint64 word = 0;
        in >> word;
        address.setAll(DeviceAddress::fromPacked64(word));
    } else if (v <= 254) {
        quint32 word = 0;
        quint64 extensionWord = 0;
        in >> word >> extensionWord;
        address.setAll(DeviceAddress::fromPacked(word, extensionWord));
    } else {
        // The reset is needed because read fills only the extension bytes the kind uses; without
        // it the others would keep the target's earlier values.
        address.setAll(DeviceAddress());
        in.readOpeningTag(DeviceAddress::TypeCode);
        address.read(in);
        in.readClosingTag(DeviceAddress::TypeCode);
    }
}

void writeEmbeddedDeviceAddress(OutStream &out, const DeviceAddress &address)
{
    out.writeOpeningTag(DeviceAddress::TypeCode, true);
    address.write(out);
    out.writeClosingTag(DeviceAddress::TypeCode);
}
