#pragma once

#include "gui_kit/colourbutton.h"
#include "gui_kit/widgetarray.h"

#include <QHBoxLayout>
#include <QPointer>

class ColourSwatch;

// One colour button per colour of a swatch, in its order; a click on one reports its colour.
class ColourSwatchWidget : public WidgetArray<ColourButton, QHBoxLayout>
{
    Q_OBJECT

public:
    explicit ColourSwatchWidget(QWidget *parent = nullptr);

    ColourSwatch *swatch() const { return m_swatch; }
    void setSwatch(ColourSwatch *swatch);

Q_SIGNALS:
    void colourSelected(const RGBData &colour);

public Q_SLOTS:
    void onSwatchChanged();

private:
    QPointer<ColourSwatch> m_swatch;
};
