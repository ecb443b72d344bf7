#pragma once

#include <QSlider>
#include <QStyle>

// A slider with an optional default value: a line marks it, a double-click on the handle
// returns to it, and a dragged handle snaps to it within 5 px (96 dpi) unless Alt is held.
class StrellSlider : public QSlider
{
    Q_OBJECT

public:
    explicit StrellSlider(QWidget *parent = nullptr);

    // INT_MIN for none.
    void setDefaultValue(int value);
    int defaultValue() const;
    bool hasDefaultValue() const;
    // Pixel position of the handle's leading edge at the default; -1 when there is none.
    int defaultPixelPosition();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void sliderChange(SliderChange change) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Geometry
    {
        QRect groove;
        QRect handle;
        int sliderMin;
        int span;
        bool upsideDown;
    };
    Geometry geometry() const;
    int along(const QPoint &point) const;
    int valueAt(int position, bool snap);
    void applyStatusTip();

    int defaultValue_;
    QStyle::SubControl pressedControl = QStyle::SC_None;
    int clickOffset = 0;
    int defaultPosition = -1;
};
