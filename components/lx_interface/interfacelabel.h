/*
 * Declares the text label control, which adds a font size, word wrap and caption alignment to
 * InterfaceControl.
 */
#pragma once

#include "lx_interface/interfacecontrol.h"

// A text label on an interface page.
class InterfaceLabel : public InterfaceControl
{
public:
    static constexpr quint32 TypeCode = 142;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceLabel *clone() const override;
    // Answers with a constant, so code holding just an InterfaceControl can tell the kind without
    // a cast.
    ControlType controlType() const override { return ControlType::Label; }
    void render(InterfaceRenderer &renderer) override;
    void applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme) override;

    // A label starts at size 16, centred and without wrapping, until load() or a theme changes it.
    quint32 fontSize = 16;
    bool wordWrap = false;
    qint32 captionTextHorizontalAlignment = CentreHorizontally;
    qint32 captionTextVerticalAlignment = CentreVertically;
};
