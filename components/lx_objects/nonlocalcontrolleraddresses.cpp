/*
 * Loads and saves a set of address texts, converting the numbers found in streams before version
 * 31 to dotted text while loading, so that saving needs only the text form.
 */
#include "lx_objects/nonlocalcontrolleraddresses.h"

#include "lx_objects/recordstreaming.h"

quint32 NonLocalControllerAddresses::typeId() const
{
    return TypeCode;
}

NonLocalControllerAddresses *NonLocalControllerAddresses::clone() const
{
    return new NonLocalControllerAddresses(*this);
}

void NonLocalControllerAddresses::load(InStream &in)
{
    if (in.version() >= 31) {
        Archive::readElement(in, addresses);
        return;
    }
    // Old projects stored IPv4 addresses as numbers.
    addresses.clear();
    in.readOpeningTag(Archive::StreamCode::Set);
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        quint32 address = 0;
        in >> address;
        // The highest byte comes first: 0xC0A80105 becomes 192.168.1.5. A repeated address
        // collapses into one entry of the set.
        addresses.insert(QStringLiteral("%1.%2.%3.%4")
                             .arg(address >> 24)
                             .arg((address >> 16) & 0xFF)
                             .arg((address >> 8) & 0xFF)
                             .arg(address & 0xFF));
    }
    in.readClosingTag(Archive::StreamCode::Set);
}

void NonLocalControllerAddresses::save(OutStream &out)
{
    Archive::writeElement(out, addresses);
}
