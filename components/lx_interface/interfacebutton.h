#pragma once

#include "lx_interface/interfacecontrol.h"

// A button on an interface page: what it does is an action kind and the action fields that kind stores.
class InterfaceButton : public InterfaceControl
{
public:
    static constexpr quint32 TypeCode = 138;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceButton *clone() const override;
    ControlType controlType() const override { return ControlType::Button; }
    void render(InterfaceRenderer &renderer) override;
    void applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme) override;

    InterfaceButton *duplicate() const override;
    quint8 byteAttribute(int index) const override;
    void setByteAttribute(int index, quint8 value) override;

    quint32 setting2 = 0xFFFFFFFF;
    qint32 setting3 = 0; // stored as one byte
    quint32 setting4 = 500;
    quint32 setting5 = 200;
    qint32 actionKind = 0; // stored as one byte; selects the action fields stored
    quint32 actionWord = 0;
    qint32 actionByte = 0; // stored as one byte
    quint32 actionValue = 0;
    quint8 byteAttribute1 = NoAttribute;
    quint32 fontSize = 16;
    bool wordWrap = false;
    qint32 captionTextHorizontalAlignment = CentreHorizontally;
    qint32 captionTextVerticalAlignment = CentreVertically;

private:
    void loadAction(InStream &in);
    void saveAction(OutStream &out) const;
};
