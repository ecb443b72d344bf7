/*
 * Packs an eight-byte key into one number and back, independent of the host's byte order.
 */
#include "lx_objects/fixorgroupkey.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <QtEndian>

FixOrGroupKey FixOrGroupKey::group(quint16 groupId)
{
    FixOrGroupKey key;
    key.bytes[0] = GroupKind;
    // Low byte first: group 258 gives bytes 3, 0, 2, 1.
    qToLittleEndian(groupId, key.bytes.data() + 2);
    return key;
}

void FixOrGroupKey::load(InStream &in)
{
    quint64 image = 0;
    in >> image;
    qToLittleEndian(image, bytes.data());
}

void FixOrGroupKey::save(OutStream &out) const
{
    out << qFromLittleEndian<quint64>(bytes.data());
}
