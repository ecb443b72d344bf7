/*
 * Paints a translucent button whose opacity is an animated property. show() and hide() both start
 * fadeTo(), the animation drives setOpacity(), which repaints, and animationFinished() does the
 * real hiding once a fade-out is over. QWidget's show() and hide() are not virtual, so calls
 * through a base class pointer skip the fades.
 */
#include "gui_kit/viewtabbarpopupbutton.h"

#include "gui_kit/screenscaling.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

ViewTabBarPopupButton::ViewTabBarPopupButton(QWidget *parent)
    : QPushButton(parent), m_fadeAnimation(new QPropertyAnimation(this, "opacity", this)),
      m_icon(QStringLiteral("vlmr:/icons/popout.svg"))
{
    m_fadeAnimation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_fadeAnimation, &QPropertyAnimation::finished, this, &ViewTabBarPopupButton::animationFinished);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ViewTabBarPopupButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void ViewTabBarPopupButton::fadeTo(double opacity, int duration)
{
    m_fadeAnimation->stop();
    m_fadeAnimation->setDuration(duration);
    // Starting from the current opacity lets a fade turn round midway without a jump: hide() at
    // 0.4 runs from 0.4 to 0, still over the full 350 ms.
    m_fadeAnimation->setStartValue(m_opacity);
    m_fadeAnimation->setEndValue(opacity);
    m_fadeAnimation->start();
}

void ViewTabBarPopupButton::show()
{
    fadeTo(1.0, 200);
    QPushButton::show();
}

void ViewTabBarPopupButton::hide()
{
    fadeTo(0.0, 350);
}

void ViewTabBarPopupButton::animationFinished()
{
    // A finished fade-in lands here too, with opacity 1, and must leave the button visible.
    if (m_opacity == 0.0)
        QPushButton::hide();
}

void ViewTabBarPopupButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF r = rect();
    const double corner = 12;
    // Square on the tab's side, rounded on the side that points into the view.
    QPainterPath path(r.topLeft());
    path.lineTo(r.right() + 1 - corner, r.top());
    // arcTo() takes the box of the whole ellipse, so a box 12 wide rounds the corner with a radius
    // of 6.
    path.arcTo(QRectF(r.right() + 1 - corner, r.top(), corner, corner), 90, -90);
    path.lineTo(r.right() + 1, r.bottom() + 1 - corner);
    path.arcTo(QRectF(r.right() + 1 - corner, r.bottom() + 1 - corner, corner, corner), 0, -90);
    path.lineTo(r.left(), r.bottom() + 1);
    path.closeSubpath();
    QColor fill = palette().color(QPalette::AlternateBase);
    fill.setAlpha(192);
    painter.fillPath(path, fill);
    const int size = int(dpiScaled(32));
    const QPixmap picture = m_icon.pixmap(QSize(size, size), QIcon::Normal, QIcon::Off);
    painter.drawPixmap(QRect((width() - size) / 2, (height() - size) / 2, size, size), picture);
}
