/*
 * Streams the DALI settings as number, keyed bytes, seven fixed bytes and a flag. Streams before
 * version 166 hold a single value instead of the keyed list, and it goes under key 1.
 */
#include "lx_objects/dalifixtureproperties.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <stdexcept>

void DaliFixtureProperties::load(InStream &in)
{
    quint32 number = 0;
    in >> number;
    daliNumber = qint32(number);
    daliKeyedBytes.clear();
    if (in.version() >= 166) {
        quint8 count = 0;
        in >> count;
        for (int i = 0; i < count; ++i) {
            quint32 key = 0;
            quint8 value = 0;
            in >> key >> value;
            daliKeyedBytes[qint32(key)] = value;
        }
    } else {
        quint8 value = 0;
        in >> value;
        daliKeyedBytes[1] = value;
    }
    // These bytes are stored without a count, so their number and order are part of the form.
    for (quint8 &byte : daliBytes)
        in >> byte;
    in >> daliFlag;
}

void DaliFixtureProperties::save(OutStream &out) const
{
    // The count is written as one byte, where 256 entries would be stored as 0.
    if (daliKeyedBytes.size() > size_t(MaxKeyedBytes))
        throw std::runtime_error("Too many DALI fixture values");
    out << quint32(daliNumber) << quint8(daliKeyedBytes.size());
    for (const auto &[key, value] : daliKeyedBytes)
        out << quint32(key) << value;
    for (quint8 byte : daliBytes)
        out << byte;
    out << daliFlag;
}
