/*
 * Mirrors a swatch's colours in a row of buttons, refreshed on each change signal, and turns a
 * button click into a colour selection.
 */
#include "gui_kit/colourswatchwidget.h"

#include "gui_kit/colourswatch.h"

ColourSwatchWidget::ColourSwatchWidget(QWidget *parent)
    : WidgetArray<ColourButton, QHBoxLayout>(
          [this](ColourButton *button) {
              // The colour is read at the click, not at creation, because refreshes give buttons
              // new colours.
              connect(button, &QPushButton::clicked, this,
                      [this, button] { Q_EMIT colourSelected(button->colour()); });
          },
          parent)
{
}

void ColourSwatchWidget::setSwatch(ColourSwatch *swatch)
{
    if (swatch == m_swatch)
        return;
    // Left connected, the previous swatch would go on triggering refreshes here.
    if (m_swatch)
        disconnect(m_swatch, &ColourSwatch::swatchChanged, this, &ColourSwatchWidget::onSwatchChanged);
    m_swatch = swatch;
    if (m_swatch)
        connect(m_swatch, &ColourSwatch::swatchChanged, this, &ColourSwatchWidget::onSwatchChanged);
    onSwatchChanged();
}

void ColourSwatchWidget::onSwatchChanged()
{
    if (!m_swatch) {
        setCount(0);
        return;
    }
    const QList<RGBData> colours = m_swatch->colours();
    setCount(colours.size());
    for (int i = 0; i < colours.size(); ++i)
        widgetAt(i)->setColour(colours[i]);
}
