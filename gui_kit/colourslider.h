#pragma once

#include <QColor>
#include <QGradient>
#include <QWidget>

// A thin gradient bar that edits one component of a colour as a level in [0, 1]. The gradient
// shows the component's range given the other components of a reference colour; two small
// triangles mark the level (none while the level is -1). Knows nothing of RGBData: the owner
// converts. levelChanged comes only from the user (mouse, wheel), never from setLevel.
class ColourSlider : public QWidget
{
    Q_OBJECT

public:
    // Shared by sliders, spin boxes and the picker; the values are fixed.
    enum Component {
        Red = 0,
        Green = 1,
        Blue = 2,
        Hue = 3,
        Saturation = 4,
        Intensity = 5,
        Cyan = 6,
        Magenta = 7,
        Yellow = 8,
        Alpha = 9,
        Temperature = 10
    };
    Q_ENUM(Component)

    ColourSlider(Component component, Qt::Orientation orientation, QWidget *parent = nullptr);

    Component component() const { return m_component; }
    float level() const { return m_level; }
    Qt::Orientation orientation() const { return m_orientation; }
    QColor referenceColour() const { return m_referenceColour; }
    QGradientStops gradient() const { return m_stops; }

    void setComponent(Component component);
    void setReferenceColour(const QColor &colour);
    // Only the temperature slider takes a gradient from outside; the others build their own.
    void setGradient(const QGradientStops &stops);
    void setLevel(float level);
    void clearLevel();
    // Hue moves 1/360 per step, every other component 1/255; a slider without a level goes to 0.
    void stepLevel(float steps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void pressed();
    void released();
    void levelChanged(float level);
    void levelChanged(ColourSlider::Component component, float level);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuildGradient();
    void setLevelFromPosition(const QPoint &position);
    void emitLevel();
    QSize hintAlong(double length) const;

    Component m_component;
    float m_level = -1;
    Qt::Orientation m_orientation;
    QColor m_referenceColour;
    QGradientStops m_stops;
};
