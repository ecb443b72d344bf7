/*
 * Streams a project's history as one map of records, in which each software version travels as a
 * byte array.
 */
#include "lx_objects/projectprovenance.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void ProvenanceRecord::load(InStream &in)
{
    // The stream holds the version as bytes, so they land in a temporary and are converted after
    // the remaining fields are read.
    QByteArray bytes;
    in >> bytes >> textA >> value >> textB;
    version = SoftwareVersion::fromByteArray(bytes);
}

void ProvenanceRecord::save(OutStream &out) const
{
    out << version.toByteArray() << textA << value << textB;
}

quint32 ProjectProvenance::typeId() const
{
    return TypeCode;
}

ProjectProvenance *ProjectProvenance::clone() const
{
    return new ProjectProvenance(*this);
}

void ProjectProvenance::load(InStream &in)
{
    Archive::readElement(in, entries);
}

void ProjectProvenance::save(OutStream &out)
{
    Archive::writeElement(out, entries);
}
