/*
 * Streams a fixed table of source records behind a one-byte count. Loading reads the count only to
 * move past it, then fills the array in place; saving writes the array's own size.
 */
#include "lx_objects/ethernetsources.h"

#include "lx_objects/recordstreaming.h"

quint32 EthernetSources::typeId() const
{
    return TypeCode;
}

EthernetSources *EthernetSources::clone() const
{
    return new EthernetSources(*this);
}

void EthernetSources::load(InStream &in)
{
    // The stored count is not trusted: there are always five sources.
    quint8 count = 0;
    in >> count;
    for (Source &source : sources) {
        quint16 parameter = 0;
        source.sourceKind = RecordStreaming::readByteAsInt(in);
        in >> source.address >> parameter;
        // Stored unsigned, used signed: a stored 65535 becomes -1.
        source.sourceParameter = qint16(parameter);
    }
}

void EthernetSources::save(OutStream &out)
{
    out << quint8(SourceCount);
    for (const Source &source : sources) {
        RecordStreaming::writeIntAsByte(out, source.sourceKind);
        out << source.address << quint16(source.sourceParameter);
    }
}
