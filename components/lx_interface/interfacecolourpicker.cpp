/*
 * Streams, copies, draws and themes a colour picker control. The common control fields come first
 * in the stream, then its own; saving writes the newest form whatever version was loaded. Theming
 * covers the caption and spacing fields, not the colour.
 */
#include "lx_interface/interfacecolourpicker.h"

#include "lx_interface/interfacerenderer.h"
#include "lx_interface/themeapplier.h"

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
    // Streams before version 53 have no colour here, so the member keeps its value, "#ffffff" in a
    // new object.
    if (in.version() >= 53)
        in >> colour;
    in >> captionFontSize >> wordWrap >> spacing;
    // Leaves both alignments as they were for streams before version 79.
    loadAlignment(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceColourPicker::save(OutStream &out)
{
    saveCommon(out);
    out << text4 << colour << captionFontSize << wordWrap << spacing;
    saveAlignment(out, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceColourPicker::applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme)
{
    ThemeApplier apply(newTheme, oldTheme, ThemeControlKind::ColourPicker);
    apply(QStringLiteral("captionFontSize"), captionFontSize);
    apply(QStringLiteral("captionTextHorizontalAlignment"), captionTextHorizontalAlignment);
    apply(QStringLiteral("captionTextVerticalAlignment"), captionTextVerticalAlignment);
    apply(QStringLiteral("wordWrap"), wordWrap);
    apply(QStringLiteral("spacing"), spacing);
}
