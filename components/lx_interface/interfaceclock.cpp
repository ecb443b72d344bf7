/*
 * Streams, copies, draws and themes a clock control. Loading and saving run the common control
 * fields first, then the clock's own, in the same order. Drawing is passed to the renderer, and
 * theming offers the caption font size, the alignments and the spacing to a ThemeApplier by name.
 */
#include "lx_interface/interfaceclock.h"

#include "lx_interface/interfacerenderer.h"
#include "lx_interface/themeapplier.h"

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
    // Streams before version 79 hold no alignments, so both members keep their values, which are
    // centred in a new clock.
    loadAlignment(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceClock::save(OutStream &out)
{
    saveCommon(out);
    out << setting2 << captionFontSize << spacing;
    saveAlignment(out, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceClock::applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme)
{
    ThemeApplier apply(newTheme, oldTheme, ThemeControlKind::Clock);
    apply(QStringLiteral("captionFontSize"), captionFontSize);
    apply(QStringLiteral("captionTextHorizontalAlignment"), captionTextHorizontalAlignment);
    apply(QStringLiteral("captionTextVerticalAlignment"), captionTextVerticalAlignment);
    apply(QStringLiteral("spacing"), spacing);
}
