/*
 * Streams a remote device whose payload layout depends on its type. Load reads the key first,
 * because key.type selects the form: a head of single values, a block of entry bytes and a tail.
 * Type 105 has no entries and picks its fields by a leading mode byte instead. Save goes through
 * the same tables, so changing a table changes both directions.
 */
#include "lx_objects/remotedevice.h"

#include "lx_objects/payloadfields.h"
#include "lx_objects/recordstreaming.h"

namespace {

using Payload::Field;
using Payload::Fields;
using Payload::Op;

// Describes one stored payload; the fields in head and tail name slots of RemoteDevice::values.
struct DeviceForm
{
    Fields head;      // before the entries
    int entryCount;   // entries of entryWidth bytes
    int entryWidth;
    Fields tail;      // after the entries
};

// Types 101 and 102; type 103 has the same form without p6, p7 and p8.
DeviceForm wideForm(bool withShorts)
{
    Fields tail;
    if (withShorts)
        tail = {{Op::U16, 5, 104, 0}, {Op::U16, 6, 104, 0}, {Op::Bool, 7, 93, 1}};
    tail.push_back({Op::Bool, 8});
    tail.push_back({Op::Bool, 9, 126, 1});
    tail.push_back({Op::Bool, 10, 126, 1});
    return {{{Op::U8, 0}, {Op::U32, 1}, {Op::U8, 2}, {Op::U8, 3}, {Op::U8, 4}}, 8, 3, tail};
}

DeviceForm formOf(quint8 type)
{
    switch (type) {
    case 101:
    case 102: return wideForm(true);
    case 103: return wideForm(false);
    case 104: return {{{Op::U8, 0}, {Op::U16, 1}, {Op::U16, 2}}, 8, 2, {}};
    case 107: return {{{Op::U8, 0}, {Op::U16, 1}, {Op::U16, 2}}, 16, 2, {}};
    case 106: return {{{Op::U32, 0}}, 0, 0, {}};
    case 109: return {{{Op::U8, 0, 269, 0}, {Op::U8, 1, 269, 0}}, 0, 0, {}};
    // A type not listed here has no payload, so its record ends after the names.
    default: return {{}, 0, 0, {}};
    }
}

constexpr quint8 ModedType = 105;

// Type 105 keeps its values in fixed places: mode 1 stores p2 first, mode 2 p3 first.
Fields modedFields(quint32 mode)
{
    // A mode other than 1 or 2 stores just the last field, slot 6.
    Fields fields;
    if (mode == 1)
        fields = Payload::run(Op::U8, 1, 5);
    else if (mode == 2)
        fields = {{Op::U8, 2}, {Op::U8, 1}};
    fields.push_back({Op::U8, 6});
    return fields;
}

} // namespace

quint32 RemoteDevice::typeId() const
{
    return TypeCode;
}

RemoteDevice *RemoteDevice::clone() const
{
    return new RemoteDevice(*this);
}

void RemoteDevice::load(InStream &in)
{
    Archive::readRecord(in, key);
    in >> reference;
    names.clear();
    if (in.version() >= 138) {
        Archive::readElement(in, names);
    } else {
        QString name;
        in >> name;
        // Streams below version 138 hold a single text, which becomes the entry for key 0.
        names[0] = name;
    }
    names.try_emplace(0);
    // Cleared because a layout fills only some of the slots; the others would keep values from an
    // earlier load.
    values.fill(0);
    entries.clear();
    if (key.type == ModedType) {
        // The mode must be read before the other fields, since it decides which of them follow.
        values[0] = Payload::readValue(in, Op::U8);
        Payload::read(in, modedFields(values[0]), values.data());
        return;
    }
    const DeviceForm form = formOf(key.type);
    Payload::read(in, form.head, values.data());
    // Type 101 gives 8 * 3 = 24 bytes, type 107 gives 16 * 2 = 32.
    entries.resize(size_t(form.entryCount * form.entryWidth));
    for (quint8 &byte : entries)
        in >> byte;
    Payload::read(in, form.tail, values.data());
}

void RemoteDevice::save(OutStream &out)
{
    Archive::writeRecord(out, key);
    out << reference;
    Archive::writeElement(out, names);
    if (key.type == ModedType) {
        Payload::writeValue(out, Op::U8, values[0]);
        Payload::write(out, modedFields(values[0]), values.data());
        return;
    }
    const DeviceForm form = formOf(key.type);
    Payload::write(out, form.head, values.data());
    // Entries the record lacks are written as 0, so the stored form keeps its length.
    for (size_t i = 0; i < size_t(form.entryCount * form.entryWidth); ++i)
        out << (i < entries.size() ? entries[i] : quint8(0));
    Payload::write(out, form.tail, values.data());
}
