/*
 * Streams a DALI interface with its patched addresses, groups and test settings, field by field in
 * a fixed order. Ids and values pass through unsigned words, so the -1 of an empty address is
 * stored as 0xFFFFFFFF and comes back as -1.
 */
#include "lx_objects/daliinterface.h"

#include "lx_objects/recordstreaming.h"

void DaliPatchRecord::load(InStream &in)
{
    quint32 id = 0, stored = 0;
    in >> id >> stored;
    objectId = qint32(id);
    value = qint32(stored);
}

void DaliPatchRecord::save(OutStream &out) const
{
    out << quint32(objectId) << quint32(value);
}

void DaliGroup::load(InStream &in)
{
    in >> name;
    Archive::readElement(in, members);
}

void DaliGroup::save(OutStream &out) const
{
    out << name;
    Archive::writeElement(out, members);
}

DaliInterface::DaliInterface() : addresses(AddressCount) {}

quint32 DaliInterface::typeId() const
{
    return TypeCode;
}

DaliInterface *DaliInterface::clone() const
{
    return new DaliInterface(*this);
}

void DaliInterface::load(InStream &in)
{
    in >> number >> name;
    if (in.version() >= 166) {
        Archive::readElement(in, addresses);
    } else {
        // Only the object ids then.
        std::vector<quint32> ids;
        Archive::readElement(in, ids);
        // Drops the 64 empty records from the constructor, so that the first id lands at index 0.
        // Each id gets the value 1, not the 256 of an empty record.
        addresses.clear();
        for (quint32 id : ids)
            addresses.push_back({qint32(id), 1});
    }
    Archive::readElement(in, groups);
    in >> flag;
    readDaliTestSettings(in, testSettings);
}

void DaliInterface::save(OutStream &out)
{
    out << number << name;
    Archive::writeElement(out, addresses);
    Archive::writeElement(out, groups);
    out << flag;
    writeDaliTestSettings(out, testSettings);
}
