/*
 * Declares the keypad control: its streaming, its theming and the fields it adds to those of
 * InterfaceControl.
 */
#pragma once

#include "lx_interface/interfacecontrol.h"

// A keypad on an interface page.
class InterfaceKeypad : public InterfaceControl
{
public:
    static constexpr quint32 TypeCode = 141;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    // Returns a new heap object; the caller has to take ownership of it.
    InterfaceKeypad *clone() const override;
    ControlType controlType() const override { return ControlType::Keypad; }
    void render(InterfaceRenderer &renderer) override;
    void applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme) override;

    // These initialisers describe a keypad built in code; load() reads the stored values over
    // them.
    qint32 setting2 = 4;
    bool flag1 = true;
    qint32 displayTextStyle = 0; // stored as one byte
    qint32 buttonTextStyle = 0;  // stored as one byte
    qint32 captionTextHorizontalAlignment = CentreHorizontally;
    qint32 captionTextVerticalAlignment = CentreVertically;
};
