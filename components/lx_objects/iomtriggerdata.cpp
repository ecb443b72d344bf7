/*
 * Streams the IO-module part of a trigger record as index, id and value map, with the IO-module
 * metatypes registered before the values pass through the stream.
 */
#include "lx_objects/iomtriggerdata.h"

#include "lx_objects/iomodulemetatypes.h"
#include "lx_objects/recordstreaming.h"

void IoMTriggerData::load(InStream &in)
{
    registerIoModuleMetaTypes();
    quint16 storedIndex = 0;
    quint32 storedId = 0;
    in >> storedIndex >> storedId;
    // The numbers are stored unsigned, so the default index -1 travels as 65535 and narrows back
    // to -1 here.
    index = qint16(storedIndex);
    id = qint32(storedId);
    Archive::readElement(in, values);
}

void IoMTriggerData::save(OutStream &out) const
{
    registerIoModuleMetaTypes();
    out << quint16(index) << quint32(id);
    Archive::writeElement(out, values);
}
