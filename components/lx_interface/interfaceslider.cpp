/*
 * Streams, duplicates, renders and themes a slider. Loading reads the raw range fields and then
 * normalises them with convertRangeMode(), so that the mode, suffix and limits agree for the rest
 * of the program. The two byte attributes are reached by index, 2 or 3, and are cleared in a
 * duplicate but kept in a clone.
 */
#include "lx_interface/interfaceslider.h"

#include "lx_interface/interfacerenderer.h"
#include "lx_interface/themeapplier.h"
#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

using RecordStreaming::readByteAsInt;
using RecordStreaming::writeIntAsByte;

quint32 InterfaceSlider::typeId() const
{
    return TypeCode;
}

InterfaceSlider *InterfaceSlider::clone() const
{
    return new InterfaceSlider(*this);
}

void InterfaceSlider::render(InterfaceRenderer &renderer)
{
    renderer.renderSlider(*this);
}

void InterfaceSlider::load(InStream &in)
{
    loadCommon(in);
    in >> flag1;
    rangeMode = readByteAsInt(in);
    in >> suffix >> minimum >> maximum >> setting2;
    // Streams older than version 53 lack this field and get 0, not the 255 that a newly built
    // slider starts with.
    setting3 = 0;
    if (in.version() >= 53)
        in >> setting3;
    // Has to run after the mode, suffix, minimum and maximum have been read, as it compares all
    // four.
    convertRangeMode(in.version());
    in >> byteAttribute2 >> byteAttribute3 >> captionFontSize >> valueFontSize;
    loadWordWrap(in, wordWrap);
    in >> handleSize >> spacing;
    loadAlignment(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
    loadAlignment(in, valueTextHorizontalAlignment, valueTextVerticalAlignment);
}

void InterfaceSlider::save(OutStream &out)
{
    saveCommon(out);
    out << flag1;
    writeIntAsByte(out, rangeMode);
    // setting3 is written without a version test, matching what load() reads from version 53 on.
    out << suffix << minimum << maximum << setting2 << setting3 << byteAttribute2 << byteAttribute3
        << captionFontSize << valueFontSize << wordWrap << handleSize << spacing;
    saveAlignment(out, captionTextHorizontalAlignment, captionTextVerticalAlignment);
    saveAlignment(out, valueTextHorizontalAlignment, valueTextVerticalAlignment);
}

// Settles the mode after a load. A free range of 0 to 100 with suffix "%" becomes PercentRange,
// and 0 to 255 with no suffix becomes PlainRange. A range of 0 to 100 with an empty suffix, or one
// starting at 1, stays free.
void InterfaceSlider::convertRangeMode(quint16 version)
{
    // Before version 83 the suffix stored with a percent range is not relied on and is replaced by
    // "%".
    if (version < 83 && rangeMode == PercentRange)
        suffix = QStringLiteral("%");
    // A free range equal to a fixed one is that fixed range, in files of every version; a save
    // then writes the fixed mode.
    if (rangeMode != FreeRange || minimum != 0)
        return;
    if (maximum == 100 && suffix == QLatin1String("%"))
        rangeMode = PercentRange;
    else if (maximum == 255 && suffix.isEmpty())
        rangeMode = PlainRange;
}

// Clones the slider, then clears both byte attributes so that the copy does not share the
// original's assignments. The caller receives a new heap object and must take it over.
InterfaceSlider *InterfaceSlider::duplicate() const
{
    InterfaceSlider *copy = clone();
    copy->byteAttribute2 = NoAttribute;
    copy->byteAttribute3 = NoAttribute;
    return copy;
}

quint8 InterfaceSlider::byteAttribute(int index) const
{
    // An index other than 2 or 3 yields NoAttribute, and setByteAttribute() ignores such an index,
    // so callers can loop over indexes without knowing the kind of control.
    return index == 2 ? byteAttribute2 : index == 3 ? byteAttribute3 : NoAttribute;
}

void InterfaceSlider::setByteAttribute(int index, quint8 value)
{
    if (index == 2)
        byteAttribute2 = value;
    else if (index == 3)
        byteAttribute3 = value;
}

void InterfaceSlider::applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme)
{
    // The range, suffix and byte attributes are left out: they belong to the single slider, and a
    // theme must not alter them.
    ThemeApplier apply(newTheme, oldTheme, ThemeControlKind::Slider);
    apply(QStringLiteral("captionFontSize"), captionFontSize);
    apply(QStringLiteral("valueFontSize"), valueFontSize);
    apply(QStringLiteral("wordWrap"), wordWrap);
    apply(QStringLiteral("handleSize"), handleSize);
    apply(QStringLiteral("spacing"), spacing);
    apply(QStringLiteral("captionTextHorizontalAlignment"), captionTextHorizontalAlignment);
    apply(QStringLiteral("captionTextVerticalAlignment"), captionTextVerticalAlignment);
    apply(QStringLiteral("valueTextHorizontalAlignment"), valueTextHorizontalAlignment);
    apply(QStringLiteral("valueTextVerticalAlignment"), valueTextVerticalAlignment);
}
