/*
 * Streams a power supply as a flat run of fields, accepting an older, shorter beginning and
 * writing the newer one.
 */
#include "lx_objects/kinetpowersupply.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 KinetPowerSupply::typeId() const
{
    return TypeCode;
}

KinetPowerSupply *KinetPowerSupply::clone() const
{
    return new KinetPowerSupply(*this);
}

void KinetPowerSupply::load(InStream &in)
{
    // These fields are missing below version 100, so an object that is loaded again must not keep
    // its former values.
    name.clear();
    value1 = 0;
    value2 = 0;
    flag = false;
    if (in.version() >= 100) {
        in >> name >> value1 >> value2 >> flag;
    } else {
        // One 32-bit number takes their place there; skipping it brings the stream to ipAddress.
        quint32 dropped = 0;
        in >> dropped;
    }
    in >> ipAddress >> value3 >> text1 >> text2;
}

void KinetPowerSupply::save(OutStream &out)
{
    out << name << value1 << value2 << flag << ipAddress << value3 << text1 << text2;
}
