/*
 * Reads canvas settings in three version-dependent forms and writes the newest one.
 */
#include "lx_objects/layoutproperties.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void LayoutProperties::load(InStream &in)
{
    const quint16 v = in.version();
    in >> size >> valueA;
    // Up to version 61 a text or a number stands where the resource's uuid and name are now; it is
    // dropped and both stay empty.
    resourceUuid = QUuid();
    resourceName.clear();
    if (v <= 12) {
        QString dropped;
        in >> dropped;
    } else if (v <= 61) {
        quint32 dropped = 0;
        in >> dropped;
    } else {
        in >> resourceUuid >> resourceName;
    }
    in >> valueB >> flag >> colour >> valueC >> valueD;
    // A stored 0 becomes 1, not the default 24, which applies to a fresh object.
    if (valueC == 0)
        valueC = 1;
}

void LayoutProperties::save(OutStream &out) const
{
    out << size << valueA << resourceUuid << resourceName << valueB << flag << colour << valueC << valueD;
}
