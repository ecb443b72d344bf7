/*
 * Keeps one picker widget alive across popovers and sends each edit to whoever opened it last.
 * showPopover drops the former owner's callbacks, loads the options and colour, and then installs
 * the new callbacks; edits from the picker or the swatch row go into m_colour and out through
 * m_onChanged and colourChanged. Hiding ends the session: a colour changed in the picker is
 * recorded as recent, and m_onFinished gets the final one.
 */
#include "gui_kit/colourpickerwidget.h"

#include "gui_kit/colourbutton.h"
#include "gui_kit/colourpicker.h"
#include "gui_kit/colourswatch.h"
#include "gui_kit/colourswatchwidget.h"
#include "gui_kit/colourvalues.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

ColourPickerWidget *sharedInstance = nullptr;
QPointer<ColourSwatch> recentColours;

} // namespace

ColourPickerWidget::ColourPickerWidget(QWidget *parent)
    : QWidget(parent), m_picker(new ColourPicker(this)), m_swatchWidget(new ColourSwatchWidget(this)),
      m_colour(blankColour())
{
    auto *layout = new QVBoxLayout(this);
    m_picker->setMinimumWidth(340);
    layout->addWidget(m_picker, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_swatchWidget);
    row->addStretch(1);
    layout->addLayout(row);
    m_swatchWidget->setCount(0);
    connect(m_picker, &ColourPicker::colourChanged, this, &ColourPickerWidget::onPickerColourChanged);
    connect(m_swatchWidget, &ColourSwatchWidget::colourSelected, this, &ColourPickerWidget::onSwatchColourSelected);
}

ColourPickerWidget *ColourPickerWidget::instance()
{
    return sharedInstance;
}

void ColourPickerWidget::setRecentColours(ColourSwatch *swatch)
{
    recentColours = swatch;
}

Popover::Handle ColourPickerWidget::showPopover(ColourButton *button, int edge, Callback onChanged,
                                                Callback onFinished, bool temperature, bool alpha)
{
    if (!onChanged) {
        // The picker can outlive the button, so the fallback holds it weakly; once the button is
        // deleted, edits do nothing here.
        QPointer<ColourButton> target(button);
        onChanged = [target](const RGBData &colour) {
            if (target)
                target->setColour(colour);
        };
    }
    return showPopover(button->colour(), button->parentWidget(), button->geometry(), edge, std::move(onChanged),
                       std::move(onFinished), temperature, alpha);
}

Popover::Handle ColourPickerWidget::showPopover(const RGBData &colour, QWidget *anchor, const QRect &rect, int edge,
                                                Callback onChanged, Callback onFinished, bool temperature,
                                                bool alpha)
{
    if (sharedInstance) {
        // Both callbacks stay empty until the new colour is loaded, so whatever loading it sets
        // off reaches neither owner.
        sharedInstance->m_onChanged = nullptr;
        sharedInstance->m_onFinished = nullptr;
    } else {
        sharedInstance = new ColourPickerWidget;
    }
    sharedInstance->m_picker->setOptionEnabled(ColourPicker::TemperatureOption, temperature);
    sharedInstance->m_picker->setOptionEnabled(ColourPicker::AlphaOption, alpha);
    sharedInstance->setColour(colour);
    sharedInstance->m_onChanged = std::move(onChanged);
    sharedInstance->m_onFinished = std::move(onFinished);
    return Popover::showPopover(sharedInstance, anchor, rect, edge, true, Popover::defaultWidgetDelegate());
}

void ColourPickerWidget::record(const RGBData &colour)
{
    if (recentColours)
        recentColours->recordColour(colour);
}

void ColourPickerWidget::setColour(const RGBData &colour)
{
    if (colour == m_colour)
        return;
    // An edit not yet recorded is saved before its colour is overwritten. An equal colour has
    // returned above, which leaves the flag set for hideEvent.
    if (m_changedHere && isComplete(m_colour))
        record(m_colour);
    m_changedHere = false;
    m_colour = colour;
    m_picker->setColour(colour);
}

void ColourPickerWidget::onPickerColourChanged(const RGBData &colour)
{
    m_colour = colour;
    // Only a flag is set here, so a drag through many colours records one at the end, not each
    // step.
    m_changedHere = true;
    if (m_onChanged)
        m_onChanged(colour);
    Q_EMIT colourChanged(colour);
}

// Bypasses setColour, which would record the pending edit and does not call m_onChanged itself.
// m_changedHere is not touched here.
void ColourPickerWidget::onSwatchColourSelected(const RGBData &colour)
{
    m_colour = colour;
    m_picker->setColour(colour);
    if (m_onChanged)
        m_onChanged(colour);
    Q_EMIT colourChanged(colour);
}

void ColourPickerWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read at every showing, so a swatch installed later appears at the next one.
    if (recentColours)
        m_swatchWidget->setSwatch(recentColours);
}

void ColourPickerWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // An incomplete colour is neither recorded nor passed to m_onFinished.
    if (!isComplete(m_colour))
        return;
    if (m_changedHere) {
        record(m_colour);
        m_changedHere = false;
    }
    // A copy: the owner may open another popover from inside its callback.
    const Callback onFinished = m_onFinished;
    if (onFinished)
        onFinished(m_colour);
}
