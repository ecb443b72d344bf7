/*
 * Gives the tab bar state a type code and clone of its own; load and save pass straight to the
 * base class.
 */
#include "lx_objects/daliviewstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 DaliViewState::typeId() const
{
    return TypeCode;
}

DaliViewState *DaliViewState::clone() const
{
    return new DaliViewState(*this);
}

void DaliViewState::load(InStream &in)
{
    AbstractTabBarState::load(in);
}

void DaliViewState::save(OutStream &out)
{
    AbstractTabBarState::save(out);
}
