/*
 * Defines the colour picker kind of interface control: its type code, its overrides, and the
 * fields it streams after the common ones. The defaults of the colour and the alignments matter on
 * load, as older streams lack those fields and leave the members untouched.
 */
#pragma once

#include "lx_interface/interfacecontrol.h"

// A colour picker on an interface page; its colour is kept as text.
class InterfaceColourPicker : public InterfaceControl
{
public:
    static constexpr quint32 TypeCode = 140;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceColourPicker *clone() const override;
    ControlType controlType() const override { return ControlType::ColourPicker; }
    void render(InterfaceRenderer &renderer) override;
    void applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme) override;

    QString text4;
    QString colour = QStringLiteral("#ffffff");
    quint32 captionFontSize = 11;
    bool wordWrap = false;
    quint32 spacing = 6;
    qint32 captionTextHorizontalAlignment = CentreHorizontally;
    qint32 captionTextVerticalAlignment = CentreVertically;
};
