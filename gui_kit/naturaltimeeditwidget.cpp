#include "naturaltimeeditwidget.h"

#include <QStyle>
#include <QStyleOptionFrame>

NaturalTimeEditWidget::NaturalTimeEditWidget(QWidget *parent)
    : NaturalTimeEditWidget(0, 2, parent)
{
}

NaturalTimeEditWidget::NaturalTimeEditWidget(millisecs time, int precision, QWidget *parent)
    : QLineEdit(parent)
    , time_(time)
    , emittedTime_(time)
    , precision_(precision)
    , validator_(new NaturalTimeValidator(this))
{
    // Queued connections and signal spies need the alias known by name.
    static const int registered = qRegisterMetaType<millisecs>("millisecs");
    Q_UNUSED(registered)
    validator_->setCompact(compact_);
    setValidator(validator_);
    writeDisplayText();
    connect(this, &QLineEdit::textEdited, this, &NaturalTimeEditWidget::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &NaturalTimeEditWidget::onEditingFinished);
}

void NaturalTimeEditWidget::setCompact(bool compact)
{
    compact_ = compact;
    validator_->setCompact(compact);
    if (!editing_)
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
    time_ = noTime;
    emittedTime_ = noTime;
}

void NaturalTimeEditWidget::setTime(millisecs newTime)
{
    time_ = newTime;
    emittedTime_ = newTime;
    if (!editing_)
        writeDisplayText();
}

void NaturalTimeEditWidget::setText(const QString &)
{
}

void NaturalTimeEditWidget::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    selectAllOnRelease_ = true;
}

void NaturalTimeEditWidget::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emittedTime_ = time_;
    if (!editing_)
        writeDisplayText();
}

void NaturalTimeEditWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (selectAllOnRelease_) {
        selectAllOnRelease_ = false;
        selectAll();
    }
}

void NaturalTimeEditWidget::onTextEdited()
{
    editing_ = true;
    time_ = validator_->time();
    if (time_ != emittedTime_) {
        emittedTime_ = time_;
        Q_EMIT timeChanged(time_);
    }
}

void NaturalTimeEditWidget::onEditingFinished()
{
    editing_ = false;
    writeDisplayText();
}

void NaturalTimeEditWidget::writeDisplayText()
{
    if (time_ == noTime)
        QLineEdit::setText(QString());
    else
        QLineEdit::setText(NaturalTimeValidator::display(time_, precision_, compact_));
}
