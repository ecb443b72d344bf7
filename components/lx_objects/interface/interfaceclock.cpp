/*
 * Streams a clock element as the common part, three values and the caption alignment, and draws it
 * by passing itself to the renderer.
 */
#include "interfaceclock.h"

#include "interfacerenderer.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 InterfaceClock::typeId() const
{
    return TypeCode;
}

InterfaceClock *InterfaceClock::clone() const
{
    return new InterfaceClock(*this);
}

void InterfaceClock::render(InterfaceRenderer &renderer)
{
    renderer.renderClock(*this);
}

void InterfaceClock::load(InStream &in)
{
    loadCommon(in);
    in >> setting2 >> captionFontSize >> spacing;
    loadAlignment(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceClock::save(OutStream &out)
{
    saveCommon(out);
    // Must match the order in load, or the fields behind a mismatch would be read wrongly.
    out << setting2 << captionFontSize << spacing;
    saveAlignment(out, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}
