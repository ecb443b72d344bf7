/*
 * Lets drawing code handle each kind of interface object without casts: render() on the object
 * calls back the operation for its own class.
 */
#pragma once

// Forward declarations are enough, because the operations take references; this also keeps the
// control headers from depending on one another through the renderer.
class InterfaceButton;
class InterfaceClock;
class InterfaceColourPicker;
class InterfaceConfiguration;
class InterfaceKeypad;
class InterfaceLabel;
class InterfacePage;
class InterfacePageSwitcher;
class InterfaceSlider;

// The visitor that interface objects call from render(), one operation per kind.
class InterfaceRenderer
{
public:
    virtual ~InterfaceRenderer() = default;
    // The operations are pure, so adding a kind obliges each concrete renderer to implement it.
    virtual void renderConfiguration(InterfaceConfiguration &configuration) = 0;
    virtual void renderPage(InterfacePage &page) = 0;
    virtual void renderButton(InterfaceButton &button) = 0;
    virtual void renderSlider(InterfaceSlider &slider) = 0;
    virtual void renderColourPicker(InterfaceColourPicker &picker) = 0;
    virtual void renderKeypad(InterfaceKeypad &keypad) = 0;
    virtual void renderLabel(InterfaceLabel &label) = 0;
    virtual void renderClock(InterfaceClock &clock) = 0;
    virtual void renderPageSwitcher(InterfacePageSwitcher &switcher) = 0;
};
