/*
 * Streams an IO module as its name, package, configuration, two index maps and property values, in
 * the same order both ways. Load and save register the metatypes first, since the values are
 * QVariants that may hold them.
 */
#include "lx_objects/iomodule.h"

#include "lx_objects/iomodulemetatypes.h"
#include "lx_objects/recordstreaming.h"

quint32 IoModule::typeId() const
{
    return TypeCode;
}

IoModule *IoModule::clone() const
{
    return new IoModule(*this);
}

void IoModule::load(InStream &in)
{
    registerIoModuleMetaTypes();
    const quint16 v = in.version();
    in >> name;
    // The name is read even when it is dropped, because the stream must move past it to reach the
    // package.
    if (v < 139)
        name.clear(); // older names were not the module's own
    Archive::readRecord(in, package);
    Archive::readRecord(in, configuration);
    Archive::readElement(in, typeIndexMap);
    Archive::readElement(in, indexRemap);
    values.clear();
    if (v >= 150)
        Archive::readElement(in, values);
}

void IoModule::save(OutStream &out)
{
    registerIoModuleMetaTypes();
    out << name;
    Archive::writeRecord(out, package);
    Archive::writeRecord(out, configuration);
    Archive::writeElement(out, typeIndexMap);
    Archive::writeElement(out, indexRemap);
    Archive::writeElement(out, values);
}
