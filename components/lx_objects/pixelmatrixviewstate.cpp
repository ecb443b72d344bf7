/*
 * Gives the shared plan state its own type code and clone; loading and saving are passed straight
 * to the base and add nothing to the stream.
 */
#include "lx_objects/pixelmatrixviewstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 PixelMatrixViewState::typeId() const
{
    return TypeCode;
}

PixelMatrixViewState *PixelMatrixViewState::clone() const
{
    return new PixelMatrixViewState(*this);
}

void PixelMatrixViewState::load(InStream &in)
{
    AbstractPlanState::load(in);
}

void PixelMatrixViewState::save(OutStream &out)
{
    AbstractPlanState::save(out);
}
