#include "gui_kit/naturaltimeeditwidget.h"

#include <QStyle>
#include <QStyleOptionFrame>

NaturalTimeEditWidget::NaturalTimeEditWidget(QWidget *parent)
    : NaturalTimeEditWidget(0, 2, parent)
{
}

NaturalTimeEditWidget::NaturalTimeEditWidget(millisecs time, int precision, QWidget *parent)
    : QLineEdit(parent)
    , m_time(time)
    , m_emittedTime(time)
    , m_precision(precision)
    , m_validator(new NaturalTimeValidator(this))
{
    // Queued connections and signal spies need the alias known by name.
    static const int registered = qRegisterMetaType<millisecs>("millisecs");
    Q_UNUSED(registered)
    m_validator->setCompact(m_compact);
    setValidator(m_validator);
    writeDisplayText();
    connect(this, &QLineEdit::textEdited, this, &NaturalTimeEditWidget::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &NaturalTimeEditWidget::onEditingFinished);
}

void NaturalTimeEditWidget::setCompact(bool compact)
{
    m_compact = compact;
    m_validator->setCompact(compact);
    if (!m_editing)
        writeDisplayText();
}

QSize NaturalTimeEditWidget::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm(font());
    const QMargins contents = contentsMargins();
    const QMargins text = textMargins();
    const int width = contents.left() + contents.right()
                      + fm.horizontalAdvance(QStringLiteral("00:00:00.000")) + text.left()
                      + text.right() + 4;
    const int height = qMax(fm.height(), 14) + contents.top() + contents.bottom() + text.top()
                       + text.bottom() + 2;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The global strut is gone from this Qt (deprecated, always empty): nothing to expand to.
    const QSize size(width, height);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, size, this);
}

void NaturalTimeEditWidget::clear()
{
    QLineEdit::clear();
    m_time = noTime;
    m_emittedTime = noTime;
}

void NaturalTimeEditWidget::setTime(millisecs newTime)
{
    m_time = newTime;
    m_emittedTime = newTime;
    if (!m_editing)
        writeDisplayText();
}

void NaturalTimeEditWidget::setText(const QString &)
{
}

void NaturalTimeEditWidget::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_selectAllOnRelease = true;
}

void NaturalTimeEditWidget::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_emittedTime = m_time;
    if (!m_editing)
        writeDisplayText();
}

void NaturalTimeEditWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectAllOnRelease) {
        m_selectAllOnRelease = false;
        selectAll();
    }
}

void NaturalTimeEditWidget::onTextEdited()
{
    m_editing = true;
    m_time = m_validator->time();
    if (m_time != m_emittedTime) {
        m_emittedTime = m_time;
        Q_EMIT timeChanged(m_time);
    }
}

void NaturalTimeEditWidget::onEditingFinished()
{
    m_editing = false;
    writeDisplayText();
}

void NaturalTimeEditWidget::writeDisplayText()
{
    if (m_time == noTime)
        QLineEdit::setText(QString());
    else
        QLineEdit::setText(NaturalTimeValidator::display(m_time, m_precision, m_compact));
}
