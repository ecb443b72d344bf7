/*
 * Lets an offset be typed freely and reads it only when the typing ends. While a typing session is
 * active, validate lets every text stand; takeTypedText then parses it, checks the range and
 * either sets the value or records a refusal. Key presses and loss of focus both lead there.
 */
#include "schedules/offsetspinbox.h"

#include "gui_kit/fieldrefusal.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

OffsetSpinBox::OffsetSpinBox(QWidget *parent) : QSpinBox(parent)
{
}

OffsetSpinBox::~OffsetSpinBox() = default;

bool OffsetSpinBox::parse(const QString &text, const QString &suffix, int &minutes)
{
    QString t = text.simplified();
    // The box keeps its suffix on the text while it is typed over, so a typed "45 min" reads
    // "45 min min".
    const QString unit = suffix.trimmed();
    // Chops the suffix at most twice, once for the box's own and once for a typed one: "45 min
    // min" becomes "45". This precedes toLower because the suffix is compared in its own case.
    for (int chopped = 0; chopped < 2 && !unit.isEmpty() && t.endsWith(unit); ++chopped)
        t = t.chopped(unit.size()).trimmed();
    t = t.toLower();
    t.remove(QLatin1Char(' '));
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d{1,4})$"));
    static const QRegularExpression clock(QStringLiteral("^([+-]?)(\\d{1,2}):(\\d\\d)$"));
    static const QRegularExpression units(QStringLiteral("^([+-]?)(?:(\\d{1,2})h)?(?:(\\d{1,4})m)?$"));
    QRegularExpressionMatch match = plain.match(t);
    qint64 value = -1;
    if (match.hasMatch()) {
        value = match.captured(2).toInt();
    } else if ((match = clock.match(t)).hasMatch()) {
        // Only the clock form limits its minutes: "1:75" is refused, while "1h75m" gives 135.
        if (match.captured(3).toInt() > 59)
            return false;
        value = match.captured(2).toInt() * 60 + match.captured(3).toInt();
    } else if ((match = units.match(t)).hasMatch() && t.size() > match.captured(1).size()) {
        // Every part of this pattern is optional, so it also matches an empty text or a lone sign;
        // the size test turns those away. A missing part counts as 0.
        value = match.captured(2).toInt() * 60 + match.captured(3).toInt();
    } else {
        return false;
    }
    // The sign applies to the whole sum, so "-1:30" is -90 and not -30.
    minutes = int(match.captured(1) == QLatin1String("-") ? -value : value);
    return true;
}

QValidator::State OffsetSpinBox::validate(QString &text, int &pos) const
{
    return m_typing.active() ? QValidator::Intermediate : QSpinBox::validate(text, pos);
}

bool OffsetSpinBox::takeTypedText()
{
    // A refused text still standing in the field is not taken later either.
    if (!m_typing.active())
        return FieldRefusal::reason(this).isEmpty();
    const QString text = lineEdit()->text();
    m_typing.end();
    int minutes = 0;
    QString refusal;
    if (!parse(text, suffix(), minutes))
        refusal = tr("\"%1\" is not a number of minutes.").arg(text);
    else if (minutes < minimum() || minutes > maximum())
        refusal = tr("The offset is at most %1 minutes either way.").arg(maximum());
    m_refusal = refusal;
    if (refusal.isEmpty()) {
        const int old = value();
        setValue(minutes);
        // The same value shows its own text again.
        if (value() == old)
            lineEdit()->setText(textFromValue(old) + suffix());
    }
    if (TypingSession::report(this, refusal))
        return true;
    Q_EMIT typingRefused(refusal);
    return false;
}

void OffsetSpinBox::keyPressEvent(QKeyEvent *event)
{
    const bool wasTyping = m_typing.active();
    if (!m_typing.handle(this, lineEdit(), event, [this] { return takeTypedText(); }, [this] { lineEdit()->setText(textFromValue(value()) + suffix()); }))
        QSpinBox::keyPressEvent(event);
    // Compares the state before and after the key, so the signal comes once per typing session and
    // not with each key.
    if (!wasTyping && m_typing.active())
        Q_EMIT typingStarted();
}

void OffsetSpinBox::focusOutEvent(QFocusEvent *event)
{
    // The text is taken while the arguments are evaluated, so before the spin box handles the loss
    // of focus itself.
    FieldRefusal::leaveKeepingRefusedText(lineEdit(), takeTypedText(), [&] { QSpinBox::focusOutEvent(event); });
}
