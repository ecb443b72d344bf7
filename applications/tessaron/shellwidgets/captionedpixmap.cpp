/*
 * Paints a pixmap at its logical size, and tells both the layout and the painter when it is
 * replaced.
 */
#include "shellwidgets/captionedpixmap.h"

#include <QPainter>

CaptionedPixmap::CaptionedPixmap(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CaptionedPixmap::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    updateGeometry();
    update();
}

QSize CaptionedPixmap::sizeHint() const
{
    const qreal ratio = m_pixmap.devicePixelRatio();
    // A 200 x 100 pixmap with ratio 2 asks for 100 x 50.
    return QSize(qRound(m_pixmap.width() / ratio), qRound(m_pixmap.height() / ratio));
}

void CaptionedPixmap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}
