#pragma once

#include <QtGlobal>

#include <array>

class InStream;
class OutStream;

// A ten-byte device address of trigger events, conditions and actions and of cue macros:
// two address numbers, an addressing kind (0-9; 255 unset), a sub-address (0-15; 255 none) and
// up to six extension bytes, as many as the kind uses. Old projects stored it packed in one or
// two integers; fromPacked32/fromPacked64/fromPacked decode those forms.
struct DeviceAddress
{
    // Registered under the name "DaliMacro"; no other record uses the code.
    static constexpr quint32 TypeCode = 403;
    static constexpr quint8 Unset = 255;

    quint8 number = Unset;
    quint8 index = Unset;
    quint8 kind = Unset;
    quint8 subAddress = Unset;
    std::array<quint8, 6> extension{{Unset, 0, 0, 0, 0, 0}};

    DeviceAddress() = default;
    DeviceAddress(const DeviceAddress &other) = default;
    // Copies the four leading bytes and only the extension bytes the source's kind uses.
    DeviceAddress &operator=(const DeviceAddress &other);
    // Copies all ten bytes.
    void setAll(const DeviceAddress &other);

    // The number of extension bytes a kind uses.
    static int extensionCount(quint8 kind);

    // The body between the tags 403, in the form of the stream's version.
    void read(InStream &in);
    void write(OutStream &out) const;

    static DeviceAddress fromPacked32(quint32 word);
    static DeviceAddress fromPacked64(quint64 word);
    static DeviceAddress fromPacked(quint32 word, quint64 extensionWord);

    friend bool operator==(const DeviceAddress &a, const DeviceAddress &b)
    {
        return a.number == b.number && a.index == b.index && a.kind == b.kind && a.subAddress == b.subAddress
               && a.extension == b.extension;
    }
};

// An address as trigger records embed it: by version a packed word (below 120), a 64-bit word
// (120-176), a word and an extension word (177-254), or the body between tags 403. The address
// starts from the unset value.
void readEmbeddedDeviceAddress(InStream &in, DeviceAddress &address);
void writeEmbeddedDeviceAddress(OutStream &out, const DeviceAddress &address);
