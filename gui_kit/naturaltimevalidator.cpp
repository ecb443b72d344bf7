/*
 * Turns typed durations and 12-hour clock times into milliseconds. validate() checks the text
 * against the grammar, has interpret() or interpretTwelveHour() work out the value and remembers
 * it in m_time, which fixup() falls back on when the value is too large. The helpers cap oversized
 * numbers at tooLarge instead of overflowing, and a capped number still leaves the sum far above
 * noTime, which is how callers recognise it.
 */
#include "gui_kit/naturaltimevalidator.h"

#include "utils/durationformat.h"

#include <QRegularExpression>

namespace {

// Far above any acceptable value, and small enough that the sums below cannot overflow.
constexpr qint64 tooLarge = 1000000000000LL;

// Stopping at the cap keeps the next multiplication far inside 64 bits. The text must hold digits
// only; an empty one gives 0.
qint64 digits(const QString &text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        value = value * 10 + (c.unicode() - '0');
        if (value >= tooLarge)
            return tooLarge;
    }
    return value;
}

// A decimal number times factor, truncated to whole units.
qint64 decimalTimes(const QString &text, int factor)
{
    // A long run of digits would overflow the double or its conversion back.
    if (digits(text.section(QLatin1Char('.'), 0, 0)) >= tooLarge)
        return tooLarge;
    // An empty text or a lone "." fails the conversion and counts as nothing, so "h" is worth 0.
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return 0;
    const double product = value * factor;
    return product >= double(tooLarge) ? tooLarge : qint64(product);
}

// Only the first two digits count: "5" is 500 ms, "05" is 50 ms.
qint64 fraction(const QString &text)
{
    const QString first = text.left(2);
    if (first.isEmpty())
        return 0;
    return digits(first) * (first.size() == 1 ? 100 : 10);
}

struct Parts
{
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
};

// "12345" becomes 1 h, 23 min and 45 s. Nothing limits a field to 59: "190" is 1 min and 90 s,
// which adds up to 150 s.
void unpack(Parts &parts)
{
    const qint64 packed = parts.seconds;
    parts.hours = packed / 10000;
    parts.minutes = packed % 10000 / 100;
    parts.seconds = packed % 100;
}

} // namespace

NaturalTimeValidator::NaturalTimeValidator(QObject *parent)
    : QRegExpValidator(QRegExp(QStringLiteral(
                               "((\\d+:)?(\\d+:)?(\\d*(\\.(\\d{1,2})?)?)?)|"
                               "(((\\d+)?\\.?(\\d*)h)?((\\d+)?\\.?(\\d*)m)?(\\d*(\\.(\\d*)?)?s?)?)")),
                       parent)
{
}

QValidator::State NaturalTimeValidator::validate(QString &input, int &pos) const
{
    if (m_twelveHour) {
        if (twelveHourPattern().match(input).hasMatch()) {
            m_time = millisecs(interpretTwelveHour(input));
            return Acceptable;
        }
        // On the way to a clock time: digits, separators and the start of "am" or "pm".
        static const QRegularExpression partial(QStringLiteral("^\\d{0,2}(?::\\d{0,2}){0,2}(?:\\.\\d*)?[ap]?$"));
        return partial.match(input).hasMatch() ? Intermediate : Invalid;
    }
    const State state = QRegExpValidator::validate(input, pos);
    if (state != Acceptable)
        return state;
    const qint64 value = interpret(input);
    // Checked in 64 bits before the cast; m_time keeps the last value that fitted.
    if (value >= noTime)
        return Invalid;
    m_time = millisecs(value);
    return state;
}

void NaturalTimeValidator::fixup(QString &input) const
{
    const qint64 value = convert(input);
    if (value < noTime)
        m_time = millisecs(value);
    input = display(m_time, 2, m_compact);
}

qint64 NaturalTimeValidator::interpret(const QString &text)
{
    static const QRegularExpression colonForm(
            QStringLiteral("^(?:(\\d+):)?(?:(\\d+):)?(?:(\\d*)(?:\\.(\\d{1,2})?)?)?$"));
    static const QRegularExpression unitForm(QStringLiteral(
            "^(?:((?:\\d+)?\\.?(?:\\d*))h)?(?:((?:\\d+)?\\.?(?:\\d*))m)?(?:(\\d*)(?:\\.(\\d*)?)?(s?))?$"));

    Parts parts;
    qint64 fractionMs = 0;
    QRegularExpressionMatch match = colonForm.match(text);
    if (match.hasMatch()) {
        // A single colon fills only the first group, so "1:30" has its minutes there: 60000 +
        // 30000 = 90000 ms. With two colons the first group holds the hours.
        if (!match.captured(2).isEmpty()) {
            parts.hours = digits(match.captured(1));
            parts.minutes = digits(match.captured(2));
        } else {
            parts.minutes = digits(match.captured(1));
        }
        parts.seconds = digits(match.captured(3));
        fractionMs = fraction(match.captured(4));
        if (match.captured(1).isEmpty() && match.captured(2).isEmpty())
            unpack(parts);
    } else if ((match = unitForm.match(text)).hasMatch()) {
        // Hours and minutes are turned into seconds because they may be fractions: "1.5h" is 5400
        // s, and "1h30" is 30 + 3600 = 3630 s.
        parts.seconds = digits(match.captured(3)) + decimalTimes(match.captured(2), 60)
                        + decimalTimes(match.captured(1), 3600);
        fractionMs = fraction(match.captured(4));
        // Three decimals fail the colon form, so "130.567" arrives here and is unpacked like
        // "130": 90 s plus 560 ms. A trailing s prevents that, so "130s" stays 130 s.
        if (match.captured(1).isEmpty() && match.captured(2).isEmpty()
            && match.captured(5).isEmpty())
            unpack(parts);
    }
    return fractionMs + parts.minutes * 60000 + parts.hours * 3600000 + parts.seconds * 1000;
}

const QRegularExpression &NaturalTimeValidator::twelveHourPattern()
{
    static const QRegularExpression pattern(
            QStringLiteral("^(\\d\\d?)(?::(\\d\\d))?(?::(\\d\\d))?(?:\\.(\\d*))?([ap]m)$"));
    return pattern;
}

qint64 NaturalTimeValidator::interpretTwelveHour(const QString &text)
{
    const QRegularExpressionMatch match = twelveHourPattern().match(text);
    if (!match.hasMatch())
        return 0;
    // The remainder turns hour 12 into 0 before the afternoon's 12 is added: "12pm" is 0 + 12, and
    // "7:30pm" is 19 h 30 min or 70200000 ms.
    const qint64 hour = digits(match.captured(1)) % 12 + (match.captured(5) == QLatin1String("pm") ? 12 : 0);
    return hour * 3600000 + digits(match.captured(2)) * 60000 + digits(match.captured(3)) * 1000
           + fraction(match.captured(4));
}

qint64 NaturalTimeValidator::convert(const QString &text) const
{
    return m_twelveHour ? interpretTwelveHour(text) : interpret(text);
}

QString NaturalTimeValidator::display(millisecs time, int precision, bool compact)
{
    return formatDuration(time, unsigned(precision), false, compact);
}
