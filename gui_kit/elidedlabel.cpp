/*
 * Shows one line of text, shortened to the width available, with the full text as a tooltip while
 * it is shortened. The text is elided when set and again on resize, and painting draws the stored
 * result.
 */
#include "gui_kit/elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QFrame(parent), m_text(text)
{
    // May shrink below its hint but not grow beyond it, which is what makes eliding necessary.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(text);
    elide();
}

ElidedLabel::ElidedLabel(QWidget *parent) : ElidedLabel(QString(), parent)
{
}

void ElidedLabel::setText(const QString &text)
{
    m_text = text;
    // Whole, for a screen reader, however little of it is drawn.
    setAccessibleName(text);
    elide();
    // Cleared before updateGeometry, so that the layout asks for a freshly measured hint.
    m_cachedSizeHint = QSize();
    updateGeometry();
    update();
}

void ElidedLabel::elide()
{
    m_elidedText = fontMetrics().elidedText(m_text, m_elideMode, contentsRect().width());
    m_isElided = m_elidedText != m_text;
}

QSize ElidedLabel::sizeHint() const
{
    if (!m_cachedSizeHint.isValid()) {
        const QMargins margins = contentsMargins();
        // Measures the full text, not the elided one, so a shortened label still asks for the room
        // it needs.
        m_cachedSizeHint = QSize(fontMetrics().horizontalAdvance(m_text) + margins.left() + margins.right(),
                                 fontMetrics().height() + margins.top() + margins.bottom());
    }
    return m_cachedSizeHint;
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_isElided) {
        auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), m_text, this, rect());
        return true;
    }
    return QFrame::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(m_alignment), palette(), isEnabled(), m_elidedText,
                          foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A shortened text is elided again even when the label grows, so that it can regain its full
    // length.
    if (contentsRect().width() < sizeHint().width() || m_isElided)
        elide();
}
