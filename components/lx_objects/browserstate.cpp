/*
 * Reads and writes the open paths as one container; as a set ordered by the path comparison, it
 * keeps only one of several paths that compare equal.
 */
#include "lx_objects/browserstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 BrowserState::typeId() const
{
    return TypeCode;
}

BrowserState *BrowserState::clone() const
{
    return new BrowserState(*this);
}

void BrowserState::load(InStream &in)
{
    Archive::readElement(in, paths);
}

void BrowserState::save(OutStream &out)
{
    Archive::writeElement(out, paths);
}
