/*
 * Takes any text into the spin box and judges it only when typing ends. An edit sets m_typed;
 * Return and focus loss then run check(), which either clears the refusal or shows it and emits
 * typingRefused. A change of value, typed or set, resets both m_typed and the refusal.
 */
#include "gui_kit/boundedspinbox.h"

#include "gui_kit/fieldrefusal.h"

#include <QKeyEvent>
#include <QLineEdit>

BoundedSpinBox::BoundedSpinBox(QWidget *parent) : QSpinBox(parent)
{
    // With tracking on, each digit would emit valueChanged, and the handler below would clear
    // m_typed before the text was ever checked.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        m_typed = false;
        if (!m_refusal.isEmpty()) {
            m_refusal.clear();
            FieldRefusal::clear(this);
        }
    });
}

QValidator::State BoundedSpinBox::validate(QString &text, int &pos) const
{
    // Any text may be typed; what it says is read when the typing ends.
    const QValidator::State state = QSpinBox::validate(text, pos);
    // An Invalid state would make the line edit drop the key.
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

bool BoundedSpinBox::check()
{
    if (!m_typed)
        return m_refusal.isEmpty();
    const QString typed = cleanText().trimmed();
    // The locale's digits and group marks, or plain ones.
    bool number = false;
    // Read as 64 bits, so that 3000000000, too large for an int, still counts as a number and is
    // refused for its range.
    qlonglong value = locale().toLongLong(typed, &number);
    if (!number)
        value = QLocale::c().toLongLong(typed, &number);
    QString reason;
    if (typed.isEmpty() || (!specialValueText().isEmpty() && text() == specialValueText()))
        reason.clear();
    else if (!number)
        reason = tr("\"%1\" is not a whole number.").arg(typed);
    else if (value < minimum() || value > maximum())
        reason = m_rangeRefusal                ? m_rangeRefusal(minimum(), maximum())
                 : value > maximum()       ? tr("%1 is more than %2.").arg(typed, locale().toString(maximum()))
                                           : tr("%1 is less than %2.").arg(typed, locale().toString(minimum()));
    m_refusal = reason;
    if (reason.isEmpty()) {
        FieldRefusal::clear(this);
        return true;
    }
    FieldRefusal::show(this, reason);
    Q_EMIT typingRefused(reason);
    return false;
}

void BoundedSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (!FieldRefusal::spendsRefusedReturn(this, event, [this] { return check(); }))
        QSpinBox::keyPressEvent(event);
}

void BoundedSpinBox::focusOutEvent(QFocusEvent *event)
{
    FieldRefusal::leaveKeepingRefusedText(lineEdit(), check(), [&] { QSpinBox::focusOutEvent(event); });
}
