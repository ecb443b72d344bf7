#pragma once

#include "gui_kit/hspickeroverlay.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// A disc on which angle is hue and distance from the centre is saturation, at full intensity:
// hue 0 (red) points up and grows clockwise, saturation 0 at the centre and 1 on the rim. The
// user drags on it to pick; the owner shows the current values with setHueSaturation. The disc
// image is computed once per even square size and cached. Overlays (not owned) paint on top.
class HSPicker : public QWidget
{
    Q_OBJECT

public:
    explicit HSPicker(QWidget *parent = nullptr);
    ~HSPicker() override;

    // Hue in degrees (up to 360), saturation 0-255; larger values clamp. Repaints at once.
    virtual void setHueSaturation(uint hue, uint sat);
    void clearMarker();
    bool hasMarker() const { return m_hue != -1; }
    // The marker as a fraction of a turn and of the radius; meaningless without a marker.
    float markerHue() const { return m_hue; }
    float markerSaturation() const { return m_saturation; }
    void addOverlay(HSPickerOverlay *overlay);

    // Where a hue (fraction of a turn) and saturation (0-1) lie in widget coordinates.
    QPoint pointFor(float hue, float saturation) const;
    // The disc's colour at a hue given in sixths of a turn, full intensity.
    static QRgb wheelColour(float hue, uint saturation);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // Hue in degrees 0-360, saturation 0-255.
    void colourSelectInProgress(uint hue, uint sat);
    void colourSelectFinished(uint hue, uint sat);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rebuildWheel(int side, int size);
    void pick(QMouseEvent *event);

    QPixmap m_wheel;
    int m_radius = 0;
    bool m_painting = false;
    bool m_cursorWarped = false;
    float m_hue = -1;
    float m_saturation = 0;
    // Not owned; one destroyed before the wheel drops out.
    QList<QPointer<HSPickerOverlay>> m_overlays;
};
