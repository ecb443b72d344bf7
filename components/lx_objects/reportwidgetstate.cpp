/*
 * Streams the list of tables as a single container element, so a change to the Table type also
 * changes the stored form.
 */
#include "lx_objects/reportwidgetstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 ReportWidgetState::typeId() const
{
    return TypeCode;
}

ReportWidgetState *ReportWidgetState::clone() const
{
    return new ReportWidgetState(*this);
}

void ReportWidgetState::load(InStream &in)
{
    Archive::readElement(in, tables);
}

void ReportWidgetState::save(OutStream &out)
{
    Archive::writeElement(out, tables);
}
