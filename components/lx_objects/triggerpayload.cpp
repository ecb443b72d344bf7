/*
 * Carries out the item lists that the typed trigger records supply. Both walks go through a list
 * in order and move each item between the stream and p or a named member. Version bounds on an
 * item decide whether an old stream holds it, while writing knows the current form only. Derived
 * records report a change of type through changeIoModuleType, which keeps the optional IO-module
 * part in step.
 */
#include "lx_objects/triggerpayload.h"

#include "lx_objects/recordstreaming.h"

namespace {
constexpr quint16 CurrentVersion = 275;
constexpr quint8 FixedRemoteType = 105;
} // namespace

TriggerPayload::Items TriggerPayload::values(Payload::Op op, quint8 first, int count)
{
    Items items;
    // A first slot of 1 and a count of 3 give slots 1, 2 and 3. The caller must keep them below
    // ValueCount, since p is indexed without a check.
    for (int i = 0; i < count; ++i)
        items.push_back(value(op, quint8(first + i)));
    return items;
}

void TriggerPayload::changeIoModuleType(bool wasIoModule, bool isIoModule)
{
    // With neither flag set, as when a condition goes from type 2 to 4, the part is left
    // untouched.
    if (wasIoModule)
        ioModule.drop();
    if (isIoModule)
        ioModule.make();
}

void TriggerPayload::readItems(InStream &in, const Items &items)
{
    const quint16 v = in.version();
    for (const Item &item : items) {
        // Both bounds are inclusive: an item from 140 is present at version 140 and absent at 139.
        const bool present = v >= item.from && v <= item.upTo;
        if (!present) {
            // Too old for the value: its default. Beyond a legacy form: another item reads it.
            if (item.member == Member::Value && v < item.from)
                p[item.slot] = item.fallback;
            continue;
        }
        switch (item.member) {
        case Member::Value: p[item.slot] = Payload::readValue(in, item.op); break;
        case Member::Remote: Archive::readRecord(in, remote); break;
        case Member::RemoteNumber:
            // This form stores the number alone, so the type has to be filled in here.
            remote.type = FixedRemoteType;
            in >> remote.number;
            break;
        case Member::Serial: Archive::readRecord(in, serial); break;
        case Member::DateMask:
            in.readOpeningTag(DateTimeMask::TypeCode);
            dateMask.read(in);
            in.readClosingTag(DateTimeMask::TypeCode);
            break;
        case Member::Midi: Archive::readElement(in, midi); break;
        case Member::Address: readEmbeddedDeviceAddress(in, address); break;
        case Member::Text: in >> text; break;
        case Member::IoModule:
            // setType has already made the part when the type moved onto the IO-module type; the
            // check covers a record without one, as load needs an object.
            if (!ioModule)
                ioModule.make();
            ioModule->load(in);
            break;
        case Member::DropU16: Payload::readValue(in, Payload::Op::U16); break;
        case Member::DropU32: Payload::readValue(in, Payload::Op::U32); break;
        // Read into a local, so the stream moves past the record while serial keeps its value.
        case Member::DropSerial: {
            SerialString dropped;
            Archive::readRecord(in, dropped);
            break;
        }
        }
    }
}

void TriggerPayload::writeItems(OutStream &out, const Items &items) const
{
    for (const Item &item : items) {
        // An upTo of 274 or less leaves the item out; the default of 0xFFFF passes. The lower
        // bound plays no part in writing.
        if (item.upTo < CurrentVersion)
            continue; // a form of old versions only
        switch (item.member) {
        case Member::Value: Payload::writeValue(out, item.op, p[item.slot]); break;
        case Member::Remote: Archive::writeRecord(out, remote); break;
        case Member::RemoteNumber: out << remote.number; break;
        case Member::Serial: Archive::writeRecord(out, serial); break;
        case Member::DateMask:
            out.writeOpeningTag(DateTimeMask::TypeCode, true);
            dateMask.write(out);
            out.writeClosingTag(DateTimeMask::TypeCode);
            break;
        case Member::Midi: Archive::writeElement(out, midi); break;
        case Member::Address: writeEmbeddedDeviceAddress(out, address); break;
        case Member::Text: out << text; break;
        case Member::IoModule:
            // A missing part is written as a default one, because readItems expects its fields
            // whenever the list names it.
            if (ioModule)
                ioModule->save(out);
            else
                IoMTriggerData().save(out);
            break;
        // No member keeps a dropped value, so there is nothing to write even if the item's range
        // reaches the current version.
        case Member::DropU16:
        case Member::DropU32:
        case Member::DropSerial: break;
        }
    }
}
