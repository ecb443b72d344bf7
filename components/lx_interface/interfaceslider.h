/*
 * Declares the slider control with its range, its byte attributes and separate text settings for
 * caption and value. The range mode, suffix and limits describe one thing together, and load()
 * brings them into line through a private step.
 */
#pragma once

#include "lx_interface/interfacecontrol.h"

// A slider on an interface page, with its range and the two byte attributes 2 and 3.
class InterfaceSlider : public InterfaceControl
{
public:
    static constexpr quint32 TypeCode = 139;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceSlider *clone() const override;
    ControlType controlType() const override { return ControlType::Slider; }
    void render(InterfaceRenderer &renderer) override;
    void applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme) override;

    // Differs from clone() in that the byte attributes of the result are reset to NoAttribute.
    InterfaceSlider *duplicate() const override;
    quint8 byteAttribute(int index) const override;
    void setByteAttribute(int index, quint8 value) override;

    // 0 free range, 1 plain 0-255, 2 percent 0-100
    enum RangeMode : qint32 { FreeRange = 0, PlainRange = 1, PercentRange = 2 };

    bool flag1 = false;
    // This default and the next three belong together: percent mode with suffix "%" and limits 0
    // and 100.
    qint32 rangeMode = PercentRange; // stored as one byte
    QString suffix = QStringLiteral("%");
    qint32 minimum = 0;
    qint32 maximum = 100;
    qint32 setting2 = 0;
    quint8 setting3 = 255;
    quint8 byteAttribute2 = NoAttribute;
    quint8 byteAttribute3 = NoAttribute;
    quint32 captionFontSize = 11;
    quint32 valueFontSize = 11;
    bool wordWrap = false;
    double handleSize = 0.2;
    quint32 spacing = 6;
    qint32 captionTextHorizontalAlignment = CentreHorizontally;
    qint32 captionTextVerticalAlignment = CentreVertically;
    qint32 valueTextHorizontalAlignment = CentreHorizontally;
    qint32 valueTextVerticalAlignment = CentreVertically;

private:
    // Expects the range fields to be loaded already; version is that of the stream they came from.
    void convertRangeMode(quint16 version);
};
