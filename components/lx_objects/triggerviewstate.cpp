/*
 * Streams the trigger view's state: the base class's part first, then listA, then the editors by
 * id.
 */
#include "lx_objects/triggerviewstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 TriggerViewState::typeId() const
{
    return TypeCode;
}

TriggerViewState *TriggerViewState::clone() const
{
    return new TriggerViewState(*this);
}

void TriggerViewState::load(InStream &in)
{
    AbstractTabBarState::load(in);
    Archive::readElement(in, listA);
    // Cleared first, so loading a stream below version 101 into a used object leaves no old
    // editors behind.
    editors.clear();
    if (in.version() >= 101)
        Archive::readElement(in, editors);
}

void TriggerViewState::save(OutStream &out)
{
    AbstractTabBarState::save(out);
    Archive::writeElement(out, listA);
    Archive::writeElement(out, editors);
}
