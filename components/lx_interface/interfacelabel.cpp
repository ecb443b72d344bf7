/*
 * Streams, copies, renders and themes a text label. The common control part comes first in the
 * stream, then the label's own fields, in an order that load() and save() must share.
 */
#include "lx_interface/interfacelabel.h"

#include "lx_interface/interfacerenderer.h"
#include "lx_interface/themeapplier.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 InterfaceLabel::typeId() const
{
    return TypeCode;
}

InterfaceLabel *InterfaceLabel::clone() const
{
    return new InterfaceLabel(*this);
}

void InterfaceLabel::render(InterfaceRenderer &renderer)
{
    renderer.renderLabel(*this);
}

void InterfaceLabel::load(InStream &in)
{
    loadCommon(in);
    in >> fontSize >> wordWrap;
    // The two alignments go through the shared helper, paired with saveAlignment() in save(), and
    // must be passed in the same order there: horizontal, then vertical.
    loadAlignment(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceLabel::save(OutStream &out)
{
    saveCommon(out);
    out << fontSize << wordWrap;
    saveAlignment(out, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceLabel::applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme)
{
    // All four fields that the label adds are offered to the theme, under keys equal to the field
    // names.
    ThemeApplier apply(newTheme, oldTheme, ThemeControlKind::Label);
    apply(QStringLiteral("fontSize"), fontSize);
    apply(QStringLiteral("captionTextHorizontalAlignment"), captionTextHorizontalAlignment);
    apply(QStringLiteral("captionTextVerticalAlignment"), captionTextVerticalAlignment);
    apply(QStringLiteral("wordWrap"), wordWrap);
}
