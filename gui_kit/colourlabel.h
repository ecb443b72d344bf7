#pragma once

#include "gui_kit/checkerboardbrush.h"
#include "values/rgbdata.h"

#include <QFrame>

// A sunken field showing a colour over the checkerboard; an incomplete colour shows the
// checkerboard alone. A click on a complete colour reports it.
class ColourLabel : public QFrame
{
    Q_OBJECT

public:
    explicit ColourLabel(QWidget *parent = nullptr);

    RGBData colour() const { return m_colour; }
    void setColour(const RGBData &colour);

Q_SIGNALS:
    void clicked(const RGBData &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    RGBData m_colour;
    CheckerboardBrush m_checkerboard{10};
};
