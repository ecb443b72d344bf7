/*
 * Lets the user type a time freely over a QTimeEdit. Key presses go to the typing session first,
 * and the box's own validation is held back while a session is active. A finishing key or the loss
 * of focus leads to takeTypedText(), which runs the candidate texts through parse(), checks the
 * field's range, and either sets the new time or puts the old one back and emits typingRefused.
 */
#include "gui_kit/typedtimeedit.h"

#include "gui_kit/naturaltimevalidator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

constexpr qint64 DayMs = 86400000;

qint64 unitValue(const QString &number, qint64 unitMs)
{
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Adding 0.5 rounds to the nearest millisecond, because the cast alone cuts off the fraction.
    return ok ? qint64(value * double(unitMs) + 0.5) : -1;
}

} // namespace

TypedTimeEdit::TypedTimeEdit(Mode mode, QWidget *parent) : QTimeEdit(parent), m_mode(mode)
{
    setDisplayFormat(QStringLiteral("hh:mm:ss"));
    // In UTC no time of day is skipped or doubled by a daylight-saving change.
    setTimeSpec(Qt::UTC);
}

TypedTimeEdit::~TypedTimeEdit() = default;

// Normalises the text first (case folded, all spaces removed, am/pm put last), then tries the
// forms in turn: bare hour, 12-hour, colon, units. The first form that matches decides, even when
// its numbers are out of range.
int TypedTimeEdit::parse(const QString &text, Mode mode, const QLocale &locale)
{
    QString t = text.simplified().toCaseFolded();
    t.remove(QLatin1Char(' '));
    if (mode == Mode::Clock) {
        // The locale's words for am and pm, before or after the time ("上午6", "6 上午").
        for (const auto &[word, english] : {std::pair{locale.amText(), QStringLiteral("am")}, {locale.pmText(), QStringLiteral("pm")}}) {
            // Folded like the text itself, or the two would not compare equal. "上午6" becomes "6am"
            // here.
            QString folded = word.toCaseFolded();
            folded.remove(QLatin1Char(' '));
            if (folded.isEmpty() || folded == english)
                continue;
            if (t.startsWith(folded))
                t = t.mid(folded.size()) + english;
            else if (t.endsWith(folded))
                t = t.left(t.size() - folded.size()) + english;
        }
        // Turns "am6" into "6am"; the size check leaves a lone "am" as it is.
        if (t.size() > 2 && (t.startsWith(QLatin1String("am")) || t.startsWith(QLatin1String("pm"))))
            t = t.mid(2) + t.left(2);
        // In the clock mode "7" gives 25200000 and "24" gives -1. In the length mode bare digits
        // match none of the forms below and are refused.
        static const QRegularExpression hour(QStringLiteral("^\\d{1,2}$"));
        if (hour.match(t).hasMatch())
            return t.toInt() < 24 ? t.toInt() * 3600000 : -1;
    }
    qint64 ms = -1;
    static const QRegularExpression colon(QStringLiteral("^(\\d{1,2}):(\\d\\d)(?::(\\d\\d))?$"));
    static const QRegularExpression units(
        QStringLiteral("^(?:(\\d+(?:\\.\\d+)?)h)?(?:(\\d+(?:\\.\\d+)?)m)?(?:(\\d+)s)?$"));
    const QRegularExpressionMatch twelve = NaturalTimeValidator::twelveHourPattern().match(t);
    if (twelve.hasMatch()) {
        const int hour = twelve.captured(1).toInt();
        if (mode != Mode::Clock || hour < 1 || hour > 12 || twelve.captured(2).toInt() > 59
            || twelve.captured(3).toInt() > 59)
            return -1;
        ms = NaturalTimeValidator::interpretTwelveHour(t);
    } else if (const QRegularExpressionMatch match = colon.match(t); match.hasMatch()) {
        const int minutes = match.captured(2).toInt();
        // Without a seconds part the capture is empty and toInt() gives 0.
        const int seconds = match.captured(3).toInt();
        if (minutes > 59 || seconds > 59)
            return -1;
        ms = (match.captured(1).toInt() * 3600 + minutes * 60 + seconds) * qint64(1000);
    } else if (const QRegularExpressionMatch match = units.match(t); match.hasMatch() && !t.isEmpty()) {
        ms = 0;
        for (const auto &[group, unit] : {std::pair{1, qint64(3600000)}, {2, qint64(60000)}, {3, qint64(1000)}}) {
            if (!match.captured(group).isEmpty())
                ms += unitValue(match.captured(group), unit);
        }
    }
    // "24:00" comes to exactly 86400000 and is refused: the largest result is one millisecond
    // below a day.
    return ms >= 0 && ms < DayMs ? int(ms) : -1;
}

QValidator::State TypedTimeEdit::validate(QString &text, int &pos) const
{
    // Half-typed text such as "7:3" must not be rejected or corrected by the base class before
    // typing ends.
    return m_typing.active() ? QValidator::Intermediate : QTimeEdit::validate(text, pos);
}

// Returns true when there was nothing to take or the time was accepted, and false after a refusal.
bool TypedTimeEdit::takeTypedText()
{
    if (!m_typing.active())
        return true;
    // The texts have to be read before setTime() below rewrites the field. The first candidate
    // that parses is used.
    const QStringList texts = m_typing.candidates(lineEdit());
    m_typing.end();
    int ms = -1;
    for (const QString &candidate : texts) {
        if ((ms = parse(candidate, m_mode, locale())) >= 0)
            break;
    }
    const QTime typed = ms < 0 ? QTime() : QTime(0, 0).addMSecs(ms);
    // The last candidate is the typed part alone where there is one, so the message quotes that
    // and not the old text around it.
    const QString text = texts.last();
    const QLocale shown = locale();
    QString refusal;
    if (!typed.isValid())
        refusal = m_mode == Mode::Clock ? tr("\"%1\" is not a time of day.").arg(text)
                                        : tr("\"%1\" is not a length under a day.").arg(text);
    else if (typed < minimumTime())
        refusal = (m_mode == Mode::Clock ? tr("%1 is earlier than %2.") : tr("%1 is shorter than %2."))
                      .arg(shown.toString(typed, displayFormat()), shown.toString(minimumTime(), displayFormat()));
    else if (typed > maximumTime())
        refusal = tr("%1 is later than %2.").arg(shown.toString(typed, displayFormat()), shown.toString(maximumTime(), displayFormat()));
    m_refusal = refusal;
    // On a refusal this sets the current time again, which replaces the typed text with the old
    // value.
    setTime(refusal.isEmpty() ? typed : time());
    if (TypingSession::report(this, refusal))
        return true;
    Q_EMIT typingRefused(refusal);
    return false;
}

void TypedTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const bool wasTyping = m_typing.active();
    // A finishing key that handle() passes on reaches the base class after the text was taken, so
    // Up steps from the new time.
    if (!m_typing.handle(this, lineEdit(), event, [this] { return takeTypedText(); }, [this] { setTime(time()); }))
        QTimeEdit::keyPressEvent(event);
    if (!wasTyping && m_typing.active())
        Q_EMIT typingStarted();
}

void TypedTimeEdit::stepBy(int steps)
{
    // Up on "4 am" means 5 am, not 4 pm.
    if (currentSection() == AmPmSection && !(displayedSections() & MinuteSection))
        setCurrentSection(HourSection);
    QTimeEdit::stepBy(steps);
}

void TypedTimeEdit::focusOutEvent(QFocusEvent *event)
{
    // The result is not needed: focus leaves either way, and a refused text has been replaced by
    // then.
    takeTypedText();
    QTimeEdit::focusOutEvent(event);
}
