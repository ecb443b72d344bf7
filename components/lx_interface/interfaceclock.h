/*
 * Defines the clock kind of interface control: its type code, its streaming, drawing and theming
 * overrides, and the fields it streams after the common ones. A new clock has its caption centred
 * both ways, which also serves streams without alignments.
 */
#pragma once

#include "lx_interface/interfacecontrol.h"

// A clock on an interface page.
class InterfaceClock : public InterfaceControl
{
public:
    static constexpr quint32 TypeCode = 143;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceClock *clone() const override;
    ControlType controlType() const override { return ControlType::Clock; }
    void render(InterfaceRenderer &renderer) override;
    void applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme) override;

    quint32 setting2 = 0;
    quint32 captionFontSize = 11;
    quint32 spacing = 6;
    qint32 captionTextHorizontalAlignment = CentreHorizontally;
    qint32 captionTextVerticalAlignment = CentreVertically;
};
