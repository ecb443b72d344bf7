/*
 * Paints a gradient bar with two level marks and turns mouse and wheel input into a level from 0
 * to 1. A new component or reference colour rebuilds the stops that paintEvent stretches over the
 * bar. User input writes m_level, repaints and then emits both levelChanged signals, while
 * setLevel and clearLevel only repaint, so an owner can push levels in without hearing them back.
 */
#include "gui_kit/colourslider.h"

#include "gui_kit/screenscaling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

ColourSlider::ColourSlider(Component component, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_component(component)
    , m_orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setFocusPolicy(Qt::WheelFocus);
}

void ColourSlider::setComponent(Component component)
{
    if (component == m_component)
        return;
    m_component = component;
    rebuildGradient();
    update();
}

void ColourSlider::setReferenceColour(const QColor &colour)
{
    if (colour == m_referenceColour)
        return;
    m_referenceColour = colour;
    rebuildGradient();
    // A hidden slider needs no immediate repaint; it is painted with the new stops when shown.
    if (isVisible())
        repaint();
}

void ColourSlider::setGradient(const QGradientStops &stops)
{
    if (m_component != Temperature)
        return;
    m_stops = stops;
    update();
}

void ColourSlider::setLevel(float level)
{
    if (level == m_level)
        return;
    m_level = level;
    repaint();
}

void ColourSlider::clearLevel()
{
    if (m_level == -1)
        return;
    m_level = -1;
    repaint();
}

void ColourSlider::stepLevel(float steps)
{
    // Without a level, a step in either direction lands on 0 and is reported. Otherwise the ends
    // stop the level, hue included: a step down from 0 changes nothing and emits nothing.
    float level = 0;
    if (m_level != -1) {
        const float stepSize = m_component == Hue ? 1.0f / 360 : 1.0f / 255;
        level = std::clamp(m_level + steps * stepSize, 0.0f, 1.0f);
    }
    if (level == m_level)
        return;
    m_level = level;
    repaint();
    emitLevel();
}

QSize ColourSlider::hintAlong(double length) const
{
    const int along = int(dpiScaled(length));
    const int across = fontMetrics().height();
    return m_orientation == Qt::Horizontal ? QSize(along, across) : QSize(across, along);
}

QSize ColourSlider::sizeHint() const
{
    return hintAlong(200);
}

QSize ColourSlider::minimumSizeHint() const
{
    return hintAlong(50);
}

void ColourSlider::rebuildGradient()
{
    // The temperature stops come from setGradient and must survive a new reference colour.
    if (m_component == Temperature)
        return;
    m_stops.clear();
    const QColor &c = m_referenceColour;
    const int r = c.red();
    const int g = c.green();
    const int b = c.blue();
    int h = 0;
    int s = 0;
    int v = 0;
    // A grey has no hue: getHsv then gives -1, which fromHsv accepts.
    c.getHsv(&h, &s, &v);
    auto ends = [this](const QColor &from, const QColor &to) {
        m_stops << QGradientStop(0, from) << QGradientStop(1, to);
    };
    switch (m_component) {
    case Red: ends(QColor(0, g, b), QColor(255, g, b)); break;
    case Green: ends(QColor(r, 0, b), QColor(r, 255, b)); break;
    case Blue: ends(QColor(r, g, 0), QColor(r, g, 255)); break;
    case Hue:
        // Six stops 60 degrees apart, such as hue 120 at 1/3. The closing stop uses hue 0 because
        // fromHsv takes no 360.
        for (int sixth = 0; sixth < 6; ++sixth)
            m_stops << QGradientStop(sixth / 6.0, QColor::fromHsv(sixth * 60, s, v));
        m_stops << QGradientStop(1, QColor::fromHsv(0, s, v));
        break;
    case Saturation: ends(QColor::fromHsv(h, 0, v), QColor::fromHsv(h, 255, v)); break;
    case Intensity: ends(QColor::fromHsv(h, s, 0), QColor::fromHsv(h, s, 255)); break;
    // Cyan, magenta and yellow are the complements of red, green and blue, so these ramps run from
    // 255 down to 0.
    case Cyan: ends(QColor(255, g, b), QColor(0, g, b)); break;
    case Magenta: ends(QColor(r, 255, b), QColor(r, 0, b)); break;
    case Yellow: ends(QColor(r, g, 255), QColor(r, g, 0)); break;
    case Alpha: ends(QColor(r, g, b, 0), c); break;
    case Temperature: break;
    }
}

void ColourSlider::paintEvent(QPaintEvent *)
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    // The coordinates are fractions of the bar, so the stops fit any size. A vertical bar starts
    // at the bottom, matching setLevelFromPosition.
    QLinearGradient gradient(horizontal ? QPointF(0, 0) : QPointF(0, 1), horizontal ? QPointF(1, 0) : QPointF(0, 0));
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setStops(m_stops);

    QPainter painter(this);
    const double m = dpiScaled(1);
    QRectF bar(rect());
    if (horizontal)
        bar.adjust(0, m, 0, -m);
    else
        bar.adjust(m, 0, -m, 0);
    painter.fillRect(bar, gradient);
    if (m_level == -1)
        return;

    const double t = dpiScaled(3);
    const int length = horizontal ? width() : height();
    // Level 1 falls on the last pixel, not past it: a width of 201 puts 0.5 at 100.
    const double p = (length - 1) * double(m_level);
    QPolygonF first;
    QPolygonF second;
    if (horizontal) {
        const double x = int(p);
        first << QPointF(x - t, m) << QPointF(x + t, m) << QPointF(x, m + t);
        second << QPointF(x - t, height() - m) << QPointF(x + t, height() - m) << QPointF(x, height() - m - t);
    } else {
        const double y = height() - int(p) - 1;
        first << QPointF(m, y - t) << QPointF(m, y + t) << QPointF(m + t, y);
        second << QPointF(width() - m, y - t) << QPointF(width() - m, y + t) << QPointF(width() - m - t, y);
    }
    // One mark is black and the other white, so one of them still shows on a very dark or very
    // light bar.
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(first);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    painter.drawPolygon(second);
}

void ColourSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    Q_EMIT pressed();
    setLevelFromPosition(event->pos());
}

void ColourSlider::mouseMoveEvent(QMouseEvent *event)
{
    // The comparison is exact: a drag with a second button held is ignored.
    if (event->buttons() == Qt::LeftButton)
        setLevelFromPosition(event->pos());
}

void ColourSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT released();
}

void ColourSlider::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A usual wheel notch is 120, so it makes one step; finer devices give fractions, such as 30
    // for a quarter step. Sideways movement counts only when there is no vertical one.
    stepLevel(float(delta.y() != 0 ? delta.y() : delta.x()) / 120);
    event->accept();
}

void ColourSlider::setLevelFromPosition(const QPoint &position)
{
    // A one-pixel bar has no range to divide; it reads as its start.
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int span = std::max(1, (horizontal ? width() : height()) - 1);
    const float fraction = std::clamp(float(horizontal ? position.x() : position.y()) / float(span), 0.0f, 1.0f);
    // Widget y grows downwards, so vertical bars flip: y 25 in a height of 101 gives 0.75. Unlike
    // stepLevel, this reports even an unchanged level.
    m_level = horizontal ? fraction : 1 - fraction;
    repaint();
    emitLevel();
}

void ColourSlider::emitLevel()
{
    Q_EMIT levelChanged(m_level);
    Q_EMIT levelChanged(m_component, m_level);
}
