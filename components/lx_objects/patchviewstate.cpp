/*
 * Holds column widths in one map that is streamed as a single element. New objects start with
 * widths for columns 1, 3, 4, 6 and 7.
 */
#include "lx_objects/patchviewstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 PatchViewState::typeId() const
{
    return TypeCode;
}

PatchViewState *PatchViewState::clone() const
{
    return new PatchViewState(*this);
}

void PatchViewState::load(InStream &in)
{
    // A stored map replaces the defaults, even an empty one.
    Archive::readElement(in, columnWidths);
}

void PatchViewState::save(OutStream &out)
{
    Archive::writeElement(out, columnWidths);
}

// Columns 2 and 5 have no entry, so a lookup must allow for a missing width.
PatchViewState::PatchViewState() : columnWidths{{1, 150}, {3, 150}, {4, 150}, {6, 175}, {7, 150}} {}
