/*
 * Moves one map from numbers to string sets in and out of the stream; it is the whole body, with
 * no version branches.
 */
#include "lx_objects/exportwizardstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 ExportWizardState::typeId() const
{
    return TypeCode;
}

ExportWizardState *ExportWizardState::clone() const
{
    return new ExportWizardState(*this);
}

void ExportWizardState::load(InStream &in)
{
    Archive::readElement(in, selections);
}

void ExportWizardState::save(OutStream &out)
{
    Archive::writeElement(out, selections);
}
