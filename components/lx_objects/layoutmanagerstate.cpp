/*
 * Gives the plan state inherited from AbstractPlanState its own type code and clone; load and save
 * delegate to the base and add nothing to the stored form.
 */
#include "lx_objects/layoutmanagerstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 LayoutManagerState::typeId() const
{
    return TypeCode;
}

LayoutManagerState *LayoutManagerState::clone() const
{
    return new LayoutManagerState(*this);
}

void LayoutManagerState::load(InStream &in)
{
    AbstractPlanState::load(in);
}

void LayoutManagerState::save(OutStream &out)
{
    AbstractPlanState::save(out);
}
