#pragma once

#include "gui_kit/translatablewidget.h"
#include "values/rgbdata.h"

#include <QPushButton>

// A push button painted with a colour, the way every colour property is shown in an editor. Its
// tooltip names the red, green and blue bytes. A click reports the colour first.
class ColourButton : public TranslatableWidget<QPushButton, Ui::NoForm>
{
    Q_OBJECT

public:
    explicit ColourButton(QWidget *parent = nullptr);

    RGBData colour() const { return m_colour; }
    int margin() const { return m_margin; }

public Q_SLOTS:
    void setColour(const RGBData &colour);

Q_SIGNALS:
    void clicked(const RGBData &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    void retranslate() override;

private:
    RGBData m_colour;
    int m_margin = 4;
};
