#pragma once

#include "lx_interface/renderableinterfaceobject.h"

#include "archive/objectbase.h"

#include <QRect>
#include <QString>

// A control on an interface page, array 26 "interface_control": the fields every kind streams
// first, and what the six kinds (button, slider, colour picker, keypad, label, clock) answer
// about themselves. Each kind streams its own fields after these.
class InterfaceControl : public Archive::ObjectBase, public ThemedInterfaceObject
{
public:
    static constexpr quint32 TypeCode = 137;
    static constexpr qint32 CentreHorizontally = 4;
    static constexpr qint32 CentreVertically = 128;
    static constexpr quint8 NoAttribute = 255;

    enum class ControlType { Button = 1, Slider, ColourPicker, Keypad, Label, Clock };

    InterfaceControl *clone() const override = 0;
    // A copy for pasting: as clone, with the kind's byte attributes unset.
    virtual InterfaceControl *duplicate() const;
    virtual ControlType controlType() const = 0;
    // "control" and the object id.
    virtual QString objectName() const;
    // The byte attributes some kinds carry; 255 for any other index or kind.
    virtual quint8 byteAttribute(int index) const;
    virtual void setByteAttribute(int index, quint8 value);

    quint32 setting1 = 0xFFFFFFFF;
    QRect geometry;
    QString text1;
    QString text2;
    QString text3;

protected:
    void loadCommon(InStream &in);
    void saveCommon(OutStream &out) const;
    // The word-wrap flag of buttons and sliders: one byte up to version 50 (0 and 2 false, 1
    // true, others leave it).
    static void loadWordWrap(InStream &in, bool &wordWrap);
    // The two alignments, stored from version 79.
    static void loadAlignment(InStream &in, qint32 &horizontal, qint32 &vertical);
    static void saveAlignment(OutStream &out, qint32 horizontal, qint32 vertical);
};
