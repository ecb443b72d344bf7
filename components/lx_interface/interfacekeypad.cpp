/*
 * Streams a keypad, copies it, hands it to a renderer and offers its look to a theme. load() and
 * save() begin with the part that InterfaceControl handles, then go through the keypad's own
 * fields. The stream has no field names, so both must keep the same order.
 */
#include "lx_interface/interfacekeypad.h"

#include "lx_interface/interfacerenderer.h"
#include "lx_interface/themeapplier.h"
#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

using RecordStreaming::readByteAsInt;
using RecordStreaming::writeIntAsByte;

quint32 InterfaceKeypad::typeId() const
{
    return TypeCode;
}

InterfaceKeypad *InterfaceKeypad::clone() const
{
    return new InterfaceKeypad(*this);
}

void InterfaceKeypad::render(InterfaceRenderer &renderer)
{
    renderer.renderKeypad(*this);
}

void InterfaceKeypad::load(InStream &in)
{
    loadCommon(in);
    in >> setting2 >> flag1;
    // The two styles are ints in memory but one byte each in the stream, so a plain >> would read
    // the wrong width.
    displayTextStyle = readByteAsInt(in);
    buttonTextStyle = readByteAsInt(in);
    loadAlignment(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceKeypad::save(OutStream &out)
{
    saveCommon(out);
    out << setting2 << flag1;
    writeIntAsByte(out, displayTextStyle);
    writeIntAsByte(out, buttonTextStyle);
    saveAlignment(out, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceKeypad::applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme)
{
    // setting2 and flag1 are not offered here, so a change of theme leaves them alone.
    ThemeApplier apply(newTheme, oldTheme, ThemeControlKind::Keypad);
    apply(QStringLiteral("displayTextStyle"), displayTextStyle);
    apply(QStringLiteral("buttonTextStyle"), buttonTextStyle);
    apply(QStringLiteral("captionTextHorizontalAlignment"), captionTextHorizontalAlignment);
    apply(QStringLiteral("captionTextVerticalAlignment"), captionTextVerticalAlignment);
}
