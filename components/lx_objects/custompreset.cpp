/*
 * Streams a preset as name, text and parameter record. Streams before version 70 have a byte array
 * between text and parameters, which is read only to reach what follows and is not kept.
 */
#include "lx_objects/custompreset.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 CustomPreset::typeId() const
{
    return TypeCode;
}

CustomPreset *CustomPreset::clone() const
{
    return new CustomPreset(*this);
}

void CustomPreset::load(InStream &in)
{
    in >> name >> presetText;
    if (in.version() < 70) {
        QByteArray dropped;
        in >> dropped;
    }
    Archive::readRecord(in, parameters);
}

void CustomPreset::save(OutStream &out)
{
    out << name << presetText;
    Archive::writeRecord(out, parameters);
}
