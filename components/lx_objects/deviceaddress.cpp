#include "deviceaddress.h"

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
    address.subAddress = (word & 0x800) ? quint8((word >> 12) & 0xF) : DeviceAddress::Unset;
    address.index = quint8((word >> 16) & 0xFF);
    return address;
}

constexpr quint8 SelectableKind = 7;

} // namespace

int DeviceAddress::extensionCount(quint8 kind)
{
    if (kind <= 6)
        return 1;
    if (kind == 7 || kind == 9)
        return 6;
    if (kind == 8)
        return 2;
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
    address.extension[0] = bitsAt(word, 24);
    return address;
}

DeviceAddress DeviceAddress::fromPacked64(quint64 word)
{
    DeviceAddress address = commonLowPart(quint32(word & 0xFFFFFF));
    address.extension[0] = bitsAt(word, 32);
    if (address.kind != SelectableKind)
        return address;
    const int selector = int((word >> 32) & 0xF);
    if (selector == 0) {
        address.extension[0] = bitsAt(word, 52);
        address.extension[1] = bitsAt(word, 44);
        address.extension[2] = bitsAt(word, 36);
    } else if (selector == 1) {
        address.kind = 8;
        address.extension[0] = bitsAt(word, 36);
        address.extension[1] = bitsAt(word, 44);
    }
    return address;
}

DeviceAddress DeviceAddress::fromPacked(quint32 word, quint64 extensionWord)
{
    DeviceAddress address = commonLowPart(word & 0xFFFFFF);
    address.extension[0] = bitsAt(extensionWord, 0);
    if (address.kind != SelectableKind)
        return address;
    const int selector = int(extensionWord & 0xF);
    if (selector == 0) {
        address.extension[0] = bitsAt(extensionWord, 20);
        address.extension[1] = bitsAt(extensionWord, 12);
        address.extension[2] = bitsAt(extensionWord, 4);
    } else if (selector == 1) {
        address.kind = 8;
        address.extension[0] = bitsAt(extensionWord, 4);
        address.extension[1] = bitsAt(extensionWord, 12);
    } else if (selector == 2) {
        address.kind = 9;
        const int firsts[6] = {44, 36, 28, 20, 12, 4};
        for (int i = 0; i < 6; ++i)
            address.extension[size_t(i)] = bitsAt(extensionWord, firsts[i]);
    }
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
