/*
 * Keeps a wrapped text editor's height and top in step with its text. Each setter stores its value
 * and calls fit(), as do text changes and resizes, so limits and anchor may arrive in any order.
 * fit() does nothing until auto-fit is on and the top limit lies above the bottom one.
 */
#include "gui_kit/multilineedit.h"

#include <QKeyEvent>

#include <algorithm>

MultiLineEdit::MultiLineEdit(const QString &text, QWidget *parent) : QPlainTextEdit(text, parent)
{
    setWordWrapMode(QTextOption::WrapAnywhere);
    setFrameShape(QFrame::Box);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineEdit::fit);
}

MultiLineEdit::MultiLineEdit(QWidget *parent) : MultiLineEdit(QString(), parent)
{
}

void MultiLineEdit::setAnchorTop(int top)
{
    m_anchorTop = top;
    fit();
}

void MultiLineEdit::setTopLimit(int top)
{
    m_topLimit = top;
    fit();
}

void MultiLineEdit::setBottomLimit(int bottom)
{
    m_bottomLimit = bottom;
    fit();
}

void MultiLineEdit::setAutoFit(bool autoFit)
{
    m_autoFit = autoFit;
    fit();
}

void MultiLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Only the main Return key finishes; keypad Enter is typed like any other key.
    if (event->key() == Qt::Key_Return) {
        // The base class would insert a line break for Return, so it is not called.
        event->accept();
        Q_EMIT editingFinished();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    Q_EMIT editingFinished();
}

void MultiLineEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fit();
}

void MultiLineEdit::fit()
{
    if (!m_autoFit || m_topLimit >= m_bottomLimit)
        return;
    const int frame = frameWidth();
    const QRect room(x(), m_topLimit, width() - 2 * frame, m_bottomLimit - 2 * frame - m_topLimit);
    const QRect textRect =
        fontMetrics().boundingRect(room, Qt::TextWrapAnywhere | Qt::AlignTop | Qt::AlignHCenter, toPlainText());
    QRect geometry = this->geometry();
    // With limits 0 and 100, frame 1 and text 30 high, the height is 33; an anchor of 80 leaves
    // only 20 below it, so the top becomes 67.
    geometry.setHeight(std::min(m_bottomLimit - m_topLimit, textRect.height() + 3 * frame));
    if (m_anchorTop < m_topLimit)
        geometry.moveTop(m_topLimit);
    else if (m_anchorTop > m_bottomLimit || textRect.height() >= m_bottomLimit - m_anchorTop)
        geometry.moveTop(m_bottomLimit - geometry.height()); // ends at the limit, not a pixel past it
    else
        geometry.moveTop(m_anchorTop);
    // A resize runs fit() again through resizeEvent; the width is unchanged, so that pass finds
    // the same geometry and the loop ends.
    setGeometry(geometry);
}
