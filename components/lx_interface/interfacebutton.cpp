/*
 * Streams, copies and themes a button. The action kind decides which action fields are in the
 * stream, so it is read and written before them, and loadAction and saveAction must branch alike.
 * Older streams differ in word wrap and alignment, which the base class helpers settle on load;
 * saving uses the newest form only.
 */
#include "lx_interface/interfacebutton.h"

#include "lx_interface/interfacerenderer.h"
#include "lx_interface/themeapplier.h"
#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

using RecordStreaming::readByteAsInt;
using RecordStreaming::writeIntAsByte;

quint32 InterfaceButton::typeId() const
{
    return TypeCode;
}

InterfaceButton *InterfaceButton::clone() const
{
    return new InterfaceButton(*this);
}

void InterfaceButton::render(InterfaceRenderer &renderer)
{
    renderer.renderButton(*this);
}

void InterfaceButton::load(InStream &in)
{
    loadCommon(in);
    in >> setting2;
    setting3 = readByteAsInt(in);
    in >> setting4 >> setting5;
    actionKind = readByteAsInt(in);
    // Needs actionKind from the line above: a wrong kind would read a different number of fields
    // and shift all that follows.
    loadAction(in);
    in >> byteAttribute1 >> fontSize;
    loadWordWrap(in, wordWrap);
    loadAlignment(in, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

void InterfaceButton::save(OutStream &out)
{
    saveCommon(out);
    out << setting2;
    writeIntAsByte(out, setting3);
    out << setting4 << setting5;
    writeIntAsByte(out, actionKind);
    saveAction(out);
    // Word wrap goes out as a bool, the form loadWordWrap expects from streams after version 50.
    out << byteAttribute1 << fontSize << wordWrap;
    saveAlignment(out, captionTextHorizontalAlignment, captionTextVerticalAlignment);
}

namespace {

constexpr qint32 LevelAction = 6;
constexpr quint8 MaxLevel = 100;

bool hasByteAndValue(qint32 kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 7;
}

} // namespace

void InterfaceButton::loadAction(InStream &in)
{
    // Kind 3 stores the word, then the byte and the value; kinds 1, 2 and 7 store only the last
    // two, and kind 6 a single level byte. Other kinds store nothing and leave the action fields
    // as they were.
    if (actionKind == 3)
        in >> actionWord;
    if (hasByteAndValue(actionKind)) {
        actionByte = readByteAsInt(in);
        in >> actionValue;
    } else if (actionKind == LevelAction) {
        quint8 level = 0;
        in >> level;
        // Levels are capped on load: a stored 130 becomes 100, a stored 40 stays 40.
        actionWord = qMin(level, MaxLevel);
    }
}

void InterfaceButton::saveAction(OutStream &out) const
{
    if (actionKind == 3)
        out << actionWord;
    if (hasByteAndValue(actionKind)) {
        writeIntAsByte(out, actionByte);
        out << actionValue;
    } else if (actionKind == LevelAction) {
        // Goes out as one byte to match loadAction, though the member is wider.
        out << quint8(actionWord);
    }
}

InterfaceButton *InterfaceButton::duplicate() const
{
    InterfaceButton *copy = clone();
    copy->byteAttribute1 = NoAttribute;
    return copy;
}

quint8 InterfaceButton::byteAttribute(int index) const
{
    // Index 1 is the one attribute a button carries; setByteAttribute ignores other indexes.
    return index == 1 ? byteAttribute1 : NoAttribute;
}

void InterfaceButton::setByteAttribute(int index, quint8 value)
{
    if (index == 1)
        byteAttribute1 = value;
}

void InterfaceButton::applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme)
{
    ThemeApplier apply(newTheme, oldTheme, ThemeControlKind::Button);
    apply(QStringLiteral("fontSize"), fontSize);
    apply(QStringLiteral("captionTextHorizontalAlignment"), captionTextHorizontalAlignment);
    apply(QStringLiteral("captionTextVerticalAlignment"), captionTextVerticalAlignment);
    apply(QStringLiteral("wordWrap"), wordWrap);
}
