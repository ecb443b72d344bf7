/*
 * Builds, streams, renders and themes the navigation bar of an interface. A new switcher gets its
 * gradient and font family from the constructor and its other defaults from the member
 * initialisers. load() then replaces what the stream's version provides, and save() writes the
 * newest layout. applyTheme() offers the fields that make up the look, leaving the identity and
 * the page list alone.
 */
#include "lx_interface/interfacepageswitcher.h"

#include "lx_interface/defaultfontfamily.h"
#include "lx_interface/interfacerenderer.h"
#include "lx_interface/themeapplier.h"
#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

using RecordStreaming::readByteAsInt;
using RecordStreaming::writeIntAsByte;

namespace {

// Gives an opaque-looking name to nothing more than a grey: the same level goes to red, green and
// blue, so 0x3F becomes 63, 63, 63, with the mask covering all components.
RGBData stopColour(quint8 grey)
{
    RGBData colour;
    colour.r = colour.g = colour.b = grey;
    colour.temperature = 0x80;
    colour.mask = RGBData::AllComponents;
    return colour;
}

} // namespace

const Gradient &InterfacePageSwitcher::defaultBackground()
{
    // Built once, on first use, and thread-safe as a local static. The stops are black at 0.0,
    // grey 63 at 0.3 and black at 1.0, so the brightest point lies nearer the start.
    static const Gradient gradient(QString(), {{0.0, stopColour(0)}, {0.3, stopColour(0x3F)}, {1.0, stopColour(0)}});
    return gradient;
}

// The font family set here is what a fresh switcher keeps when its stream is older than version
// 76.
InterfacePageSwitcher::InterfacePageSwitcher()
    : backgroundGradient(defaultBackground()), fontFamily(defaultFontFamily())
{
}

quint32 InterfacePageSwitcher::typeId() const
{
    return TypeCode;
}

InterfacePageSwitcher *InterfacePageSwitcher::clone() const
{
    return new InterfacePageSwitcher(*this);
}

void InterfacePageSwitcher::render(InterfaceRenderer &renderer)
{
    renderer.renderPageSwitcher(*this);
}

void InterfacePageSwitcher::load(InStream &in)
{
    // Three thresholds shape the layout. Version 3 has no name or number, carries one obsolete
    // integer after the page ids and has no font family; version 20 adds the name and number and
    // drops the integer; version 76 adds the font family.
    const quint16 v = in.version();
    if (v >= 14)
        in >> name >> number;
    setting1 = readByteAsInt(in);
    setting2 = readByteAsInt(in);
    Archive::readElement(in, pageIds);
    if (v < 4) {
        // Consumed just to reach configurationId at the right position.
        quint32 obsolete = 0;
        in >> obsolete;
    }
    in >> configurationId >> backgroundGradient >> backgroundOpacity >> buttonFontSize;
    if (v >= 76)
        in >> fontFamily;
    in >> buttonTextColour >> buttonHighlight >> buttonHighlightOpacity >> showPageNames >> showTime >> showDate
        >> timeFormat >> dateFormat >> dateTimeAtEnd >> dateTimeFontSize;
}

void InterfacePageSwitcher::save(OutStream &out)
{
    out << name << number;
    writeIntAsByte(out, setting1);
    writeIntAsByte(out, setting2);
    Archive::writeElement(out, pageIds);
    out << configurationId << backgroundGradient << backgroundOpacity << buttonFontSize << fontFamily
        << buttonTextColour << buttonHighlight << buttonHighlightOpacity << showPageNames << showTime << showDate
        << timeFormat << dateFormat << dateTimeAtEnd << dateTimeFontSize;
}

void InterfacePageSwitcher::applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme)
{
    // fontFamily is not among the offered fields, so it survives a change of theme.
    ThemeApplier apply(newTheme, oldTheme, ThemeControlKind::PageSwitcher);
    apply(QStringLiteral("backgroundGradient"), backgroundGradient);
    apply(QStringLiteral("buttonTextColour"), buttonTextColour);
    apply(QStringLiteral("buttonHighlight"), buttonHighlight);
    apply(QStringLiteral("backgroundOpacity"), backgroundOpacity);
    apply(QStringLiteral("buttonFontSize"), buttonFontSize);
    apply(QStringLiteral("buttonHighlightOpacity"), buttonHighlightOpacity);
    apply(QStringLiteral("showPageNames"), showPageNames);
    apply(QStringLiteral("showTime"), showTime);
    apply(QStringLiteral("showDate"), showDate);
    apply(QStringLiteral("timeFormat"), timeFormat);
    apply(QStringLiteral("dateFormat"), dateFormat);
    apply(QStringLiteral("dateTimeAtEnd"), dateTimeAtEnd);
    apply(QStringLiteral("dateTimeFontSize"), dateTimeFontSize);
}
