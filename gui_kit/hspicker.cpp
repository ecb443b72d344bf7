/*
 * Paints a hue and saturation disc with a marker and turns mouse drags into colour values.
 * paintEvent() rebuilds the cached disc when the even side changes and sets the radius that
 * pointFor() and pick() rely on, so both need a first paint to be useful. Press and move go
 * through pick(), which stores the marker, reports it and repaints; release reports the stored
 * marker once more.
 */
#include "gui_kit/hspicker.h"

#include "gui_kit/colourvalues.h"
#include "gui_kit/cursorposition.h"
#include "gui_kit/screenscaling.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

} // namespace

HSPicker::HSPicker(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

HSPicker::~HSPicker() = default;

void HSPicker::setHueSaturation(uint hue, uint sat)
{
    // Stored as fractions: 180 becomes 0.5, and 450 is cut to 360 and becomes 1.
    m_hue = float(std::min(hue, 360u)) / 360;
    m_saturation = float(std::min(sat, 255u)) / 255;
    repaint();
}

void HSPicker::clearMarker()
{
    // -1 lies outside the 0 to 1 range of real hues and stands for "no marker"; the saturation is
    // left as it was.
    m_hue = -1;
    update();
}

void HSPicker::addOverlay(HSPickerOverlay *overlay)
{
    m_overlays.append(overlay);
    connect(overlay, &HSPickerOverlay::changed, this, qOverload<>(&QWidget::update));
    update();
}

// The angle runs clockwise from the top, hence sine for x and minus cosine for y. In a 200 by 200
// widget with radius 100, hue 0.25 at saturation 1 gives (200, 100).
QPoint HSPicker::pointFor(float hue, float saturation) const
{
    // In float, as the hue arrives: a full turn then lands on the top pixel column, not left of it.
    const float angle = 2 * float(pi) * hue;
    const float reach = saturation * float(m_radius);
    return QPoint(int(std::sin(angle) * reach + float(width() / 2)), int(float(height() / 2) - std::cos(angle) * reach));
}

QRgb HSPicker::wheelColour(float hue, uint saturation)
{
    float red = 0;
    float green = 0;
    float blue = 0;
    hsvToRgb(hue / 6, float(saturation) / 255, 1, red, green, blue);
    return qRgb(int(red * 255), int(green * 255), int(blue * 255));
}

QSize HSPicker::sizeHint() const
{
    const int side = int(dpiScaled(200));
    return QSize(side, side);
}

QSize HSPicker::minimumSizeHint() const
{
    const int side = int(dpiScaled(100));
    return QSize(side, side);
}

bool HSPicker::hasHeightForWidth() const
{
    return true;
}

int HSPicker::heightForWidth(int width) const
{
    return width;
}

// side may be odd, size is side rounded down to even. A side below 2 gives radius 0, which draws
// nothing and makes pick() ignore the mouse.
void HSPicker::rebuildWheel(int side, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int r = side / 2;
    m_radius = r;
    // One eighth of the disc (0 <= j <= i) is computed and mirrored into the other seven; the
    // centre lies between pixels r - 1 and r.
    for (int i = 0; i < r; ++i) {
        for (int j = 0; j <= i; ++j) {
            // Pixels outside the circle stay transparent.
            if (i * i + j * j > r * r)
                continue;
            // i is 0 only together with j, where the division would be 0 by 0.
            const double a = i == 0 ? 0.0 : std::atan(double(j) / i);
            // Angle to sixths of a turn: the eighth ends at pi / 4, which gives 0.75. The mirrored
            // pixels count from the quarter turns 1.5 (right), 3 (down), 4.5 (left) and 6 (up
            // again).
            const float u = float(a / pi * 3);
            const uint s = uint(std::sqrt(double(i * i + j * j)) / r * 255);
            image.setPixel(r + j, r - 1 - i, wheelColour(u, s));
            image.setPixel(r + i, r - 1 - j, wheelColour(1.5f - u, s));
            image.setPixel(r + i, r + j, wheelColour(1.5f + u, s));
            image.setPixel(r + j, r + i, wheelColour(3 - u, s));
            image.setPixel(r - 1 - j, r + i, wheelColour(3 + u, s));
            image.setPixel(r - 1 - i, r + j, wheelColour(4.5f - u, s));
            image.setPixel(r - 1 - i, r - 1 - j, wheelColour(4.5f + u, s));
            image.setPixel(r - 1 - j, r - 1 - i, wheelColour(6 - u, s));
        }
    }
    m_wheel = QPixmap::fromImage(image);
}

void HSPicker::paintEvent(QPaintEvent *)
{
    // setHueSaturation() repaints at once, so an overlay that calls it while painting would
    // otherwise come back in here.
    if (m_painting)
        return;
    m_painting = true;
    const int side = std::min(width(), height());
    // Clears the lowest bit, 201 to 200, so that the centre falls between two pixels.
    const int size = side & ~1;
    if (m_wheel.isNull() || m_wheel.width() != size)
        rebuildWheel(side, size);

    QPainter painter(this);
    painter.drawPixmap((width() - m_wheel.width()) / 2, (height() - m_wheel.height()) / 2, m_wheel);
    if (m_hue != -1) {
        const double diameter = dpiScaled(9);
        const QPointF centre = pointFor(m_hue, m_saturation);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter));
    }
    for (const QPointer<HSPickerOverlay> &overlay : qAsConst(m_overlays)) {
        if (overlay)
            overlay->paint(&painter, this);
    }
    m_painting = false;
}

void HSPicker::pick(QMouseEvent *event)
{
    // Before the first paint there is no disc to pick on.
    if (!(event->buttons() & Qt::LeftButton) || m_radius == 0)
        return;
    const int cx = width() / 2;
    const int cy = height() / 2;
    int dx = event->pos().x() - cx;
    int dy = event->pos().y() - cy;
    int r2 = dx * dx + dy * dy;
    const int radius2 = m_radius * m_radius;
    // A press outside the disc is ignored, but a drag is scaled back to the rim: with radius 100,
    // (300, 400) has length 500 and becomes (60, 80).
    if (r2 > radius2) {
        if (event->type() == QEvent::MouseButtonPress)
            return;
        // Dragged out: hold the marker and the cursor on the rim.
        const int d = int(std::sqrt(double(r2)));
        dx = dx * m_radius / d;
        dy = dy * m_radius / d;
        CursorPosition::instance()->setPos(mapToGlobal(QPoint(cx + dx, cy + dy)));
        m_cursorWarped = true;
        r2 = radius2;
    }
    double angle;
    // Clockwise from the top, so the arguments are x and minus y. Straight right gives pi / 2 and
    // hue 90, straight left 270; the exact centre counts as right, with saturation 0.
    if (dy != 0)
        angle = std::atan2(double(dx), double(-dy));
    else
        angle = dx < 0 ? 3 * pi / 2 : pi / 2;
    while (angle < 0)
        angle += 2 * pi;
    m_hue = float(angle / (2 * pi));
    m_saturation = float(std::sqrt(double(r2)) / m_radius);
    Q_EMIT colourSelectInProgress(uint(m_hue * 360), uint(m_saturation * 255));
    repaint();
}

void HSPicker::mousePressEvent(QMouseEvent *event)
{
    pick(event);
    setCursor(Qt::BlankCursor);
}

void HSPicker::mouseMoveEvent(QMouseEvent *event)
{
    if (m_cursorWarped) {
        // The echo of our own cursor move.
        m_cursorWarped = false;
        return;
    }
    pick(event);
}

// Sends the stored marker, not the release position: hue 0.25 at full saturation goes out as 90
// and 255.
void HSPicker::mouseReleaseEvent(QMouseEvent *)
{
    // Without a marker the hue is -1: through int, so that the conversion stays defined.
    Q_EMIT colourSelectFinished(uint(int(m_hue * 360)), uint(int(m_saturation * 255)));
    unsetCursor();
}
