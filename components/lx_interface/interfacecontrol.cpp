/*
 * Supplies what the control kinds share: the leading stream fields, default answers for kinds
 * without byte attributes, and helpers that hide the older stream forms of word wrap and
 * alignment.
 */
#include "lx_interface/interfacecontrol.h"

#include "streams/instream.h"
#include "streams/outstream.h"

InterfaceControl *InterfaceControl::duplicate() const
{
    return clone();
}

QString InterfaceControl::objectName() const
{
    return QStringLiteral("control%1").arg(objectId());
}

quint8 InterfaceControl::byteAttribute(int) const
{
    return NoAttribute;
}

void InterfaceControl::setByteAttribute(int, quint8)
{
}

void InterfaceControl::loadCommon(InStream &in)
{
    in >> setting1 >> geometry >> text1 >> text2 >> text3;
}

void InterfaceControl::saveCommon(OutStream &out) const
{
    out << setting1 << geometry << text1 << text2 << text3;
}

void InterfaceControl::loadWordWrap(InStream &in, bool &wordWrap)
{
    // The first form is a plain bool; the older byte is checked below before it may change the
    // flag.
    if (in.version() > 50) {
        in >> wordWrap;
        return;
    }
    quint8 stored = 0;
    in >> stored;
    if (stored <= 2)
        wordWrap = stored == 1;
}

void InterfaceControl::loadAlignment(InStream &in, qint32 &horizontal, qint32 &vertical)
{
    // Older streams leave both arguments untouched, so the caller's defaults stand.
    if (in.version() >= 79)
        in >> horizontal >> vertical;
}

void InterfaceControl::saveAlignment(OutStream &out, qint32 horizontal, qint32 vertical)
{
    out << horizontal << vertical;
}
