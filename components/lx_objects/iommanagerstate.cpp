/*
 * Passes loading and saving of the tabs straight to AbstractTabBarState, adding only its own type
 * code and a clone of its own type.
 */
#include "lx_objects/iommanagerstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 IoMManagerState::typeId() const
{
    return TypeCode;
}

IoMManagerState *IoMManagerState::clone() const
{
    return new IoMManagerState(*this);
}

void IoMManagerState::load(InStream &in)
{
    AbstractTabBarState::load(in);
}

void IoMManagerState::save(OutStream &out)
{
    AbstractTabBarState::save(out);
}
