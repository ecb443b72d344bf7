#pragma once

#include "lx_objects/datetimemask.h"
#include "lx_objects/deviceaddress.h"
#include "lx_objects/iomtriggerdata.h"
#include "lx_objects/midimessage.h"
#include "lx_objects/payloadfields.h"
#include "lx_objects/rdkey.h"
#include "lx_objects/serialstring.h"

#include <QString>

#include <array>
#include <vector>

// What the typed records of triggers (events, conditions, actions) may hold beside their type:
// numbered values p1, p2 ... and members that some types use. Each type's stored form is a list
// of items (triggerpayload.cpp helpers, tables in the record classes); the record keeps every
// value exactly as read and interprets none.
class TriggerPayload
{
public:
    static constexpr int ValueCount = 20;

    enum class Member : quint8 {
        Value,        // a numbered value of the item's op
        Remote,       // `remote` between tags 162
        RemoteNumber, // the number of `remote` alone
        Serial,       // `serial` between tags 164
        DateMask,     // `dateMask` between tags 161
        Midi,         // `midi`, a vector of tag-163 records
        Address,      // `address`, by version as embedded addresses are
        Text,         // the record's text
        IoModule,     // the IO-module part, without tags
        DropU16,      // a uint16 of old versions, read and dropped
        DropU32,      // a uint32 of old versions, read and dropped
        DropSerial,   // a serial string of old versions, read and dropped
    };

    struct Item
    {
        Member member;
        Payload::Op op = Payload::Op::U8;
        quint8 slot = 0;
        quint16 from = 0;
        quint16 upTo = 0xFFFF;
        quint32 fallback = 0; // for an absent value; absent members stay as they were
    };
    using Items = std::vector<Item>;

    // Item builders for the tables.
    static Item value(Payload::Op op, quint8 slot) { return {Member::Value, op, slot}; }
    static Item valueFrom(Payload::Op op, quint8 slot, quint16 from, quint32 fallback)
    {
        return {Member::Value, op, slot, from, 0xFFFF, fallback};
    }
    static Item member(Member m) { return {m}; }
    static Item memberFrom(Member m, quint16 from) { return {m, Payload::Op::U8, 0, from}; }
    static Item dropped(Member m, quint16 from, quint16 upTo) { return {m, Payload::Op::U8, 0, from, upTo}; }
    // Values of one op in consecutive slots.
    static Items values(Payload::Op op, quint8 first, int count);

    void readItems(InStream &in, const Items &items);
    // The current form: items of old versions only are left out.
    void writeItems(OutStream &out, const Items &items) const;

    std::array<quint32, ValueCount> p{};
    DateTimeMask dateMask;
    SerialString serial;
    QString text;
    std::vector<MidiMessage> midi;
    RDKey remote;
    DeviceAddress address;
    IoMTriggerDataPtr ioModule;

protected:
    // Drops or makes the IO-module part when the type moves off or onto the IO-module type.
    void changeIoModuleType(bool wasIoModule, bool isIoModule);
};
