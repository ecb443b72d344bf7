/*
 * Streams an IO module instance, registering the metatypes first because its values are QVariants
 * that may hold them.
 */
#include "lx_objects/iominstance.h"

#include "lx_objects/iomodulemetatypes.h"
#include "lx_objects/recordstreaming.h"

quint32 IoMInstance::typeId() const
{
    return TypeCode;
}

IoMInstance *IoMInstance::clone() const
{
    return new IoMInstance(*this);
}

void IoMInstance::load(InStream &in)
{
    registerIoModuleMetaTypes();
    quint32 stored = 0;
    in >> stored;
    id1 = qint32(stored);
    // Stays -4 for streams before version 142. Saved as quint32 it becomes 4294967292, which the
    // cast turns back.
    id2 = -4;
    if (in.version() >= 142) {
        in >> stored;
        id2 = qint32(stored);
    }
    Archive::readElement(in, values);
    in >> text >> number;
}

void IoMInstance::save(OutStream &out)
{
    registerIoModuleMetaTypes();
    out << quint32(id1) << quint32(id2);
    Archive::writeElement(out, values);
    out << text << number;
}
