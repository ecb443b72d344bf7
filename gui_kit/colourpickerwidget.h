#pragma once

#include "gui_kit/popover.h"
#include "values/rgbdata.h"

#include <QWidget>

#include <functional>

class ColourButton;
class ColourPicker;
class ColourSwatch;
class ColourSwatchWidget;
class QRect;

// The one colour picker of the program, shown in a popover under whichever colour button opened
// it. Each opening hands it that button's colour and its owner's two callbacks: onChanged hears
// every edit at once, onFinished the final colour when the popover closes. The previous owner
// hears nothing more. Created on first use, never deleted. GUI thread only.
class ColourPickerWidget : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void(const RGBData &)>;

    // An empty onChanged recolours the button itself.
    static Popover::Handle showPopover(ColourButton *button, int edge, Callback onChanged, Callback onFinished,
                                       bool temperature, bool alpha);
    static Popover::Handle showPopover(const RGBData &colour, QWidget *anchor, const QRect &rect, int edge,
                                       Callback onChanged, Callback onFinished, bool temperature, bool alpha);
    // Null until the first popover.
    static ColourPickerWidget *instance();
    // The swatch of recent colours; none unless one is installed. Not owned.
    static void setRecentColours(ColourSwatch *swatch);

    RGBData colour() const { return m_colour; }
    bool changedHere() const { return m_changedHere; }
    ColourPicker *picker() const { return m_picker; }
    ColourSwatchWidget *swatchWidget() const { return m_swatchWidget; }

public Q_SLOTS:
    void setColour(const RGBData &colour);

Q_SIGNALS:
    void colourChanged(const RGBData &colour);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    explicit ColourPickerWidget(QWidget *parent = nullptr);
    void onPickerColourChanged(const RGBData &colour);
    void onSwatchColourSelected(const RGBData &colour);
    void record(const RGBData &colour);

    ColourPicker *m_picker;
    ColourSwatchWidget *m_swatchWidget;
    RGBData m_colour;
    bool m_changedHere = false;
    Callback m_onChanged;
    Callback m_onFinished;
};
