/*
 * Streams a colour picker element and draws it by passing itself to the renderer. Loading depends
 * on the stream version, saving does not.
 */
#include "interfacecolourpicker.h"

#include "interfacerenderer.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 InterfaceColourPicker::typeId() const
{
    return TypeCode;
}

InterfaceColourPicker *InterfaceColourPicker::clone() const
{
    return new InterfaceColourPicker(*this);
}

void InterfaceColourPicker::render(InterfaceRenderer &renderer)
{
    renderer.renderColourPicker(*this);
}

void InterfaceColourPicker::load(InStream &in)
{
    loadCommon(in);
    in >> text4;
    // Older streams hold no colour, so the field keeps its current value.
    if (in.version() >= 53)
        in >> colour;
    in >> captionFontSize >> wordWrap >> spacing;
    loadAlignment(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceColourPicker::save(OutStream &out)
{
    saveCommon(out);
    // Colour is written without a gate, so reading it back needs version 53 or later.
    out << text4 << colour << captionFontSize << wordWrap << spacing;
    saveAlignment(out, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}
