/*
 * Turns milliseconds into text in two independent ways: durationText rounds and names only the
 * units that are not zero, while formatDuration writes a clock form with colons and an optional
 * fraction or frame number.
 */
#include "utils/durationformat.h"

#include <QtGlobal>

namespace {
QString twoDigits(int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString durationText(int32_t milliseconds, int precision)
{
    precision = qBound(0, precision, 3);
    // Half of the last shown unit is added before the split, so rounding carries upward: 59960 ms
    // at precision 1 becomes 60010 and reads "1m". Negative input counts as 0, and a result of
    // zero gives an empty text.
    static const int rounding[4] = {500, 50, 5, 0};
    // 64 bits: rounding must not overflow near the top of the 32-bit range.
    int64_t ms = qMax<int64_t>(0, milliseconds) + rounding[precision];

    const int64_t days = ms / 86400000;
    ms %= 86400000;
    const int64_t hours = ms / 3600000;
    ms %= 3600000;
    const int64_t minutes = ms / 60000;
    ms %= 60000;
    const int64_t seconds = ms / 1000;
    static const int cut[4] = {1000, 100, 10, 1};
    const int fraction = precision == 0 ? 0 : int(ms % 1000) / cut[precision] * cut[precision];

    QString text;
    if (days != 0)
        text += QString::number(days) + QStringLiteral("d ");
    if (hours != 0)
        text += QString::number(hours) + QStringLiteral("h ");
    if (minutes != 0)
        text += QString::number(minutes) + QStringLiteral("m ");
    if (seconds != 0 || fraction != 0) {
        text += QString::number(seconds);
        if (fraction != 0) {
            const int hundreds = fraction / 100;
            const int tens = fraction / 10 % 10;
            const int units = fraction % 10;
            text += QLatin1Char('.') + QString::number(hundreds);
            // Trailing zeros are dropped, but a zero before a later digit stays: at precision 3,
            // 1050 ms gives "1.05s" and 1007 ms gives "1.007s".
            if (precision >= 2 && (tens != 0 || units != 0))
                text += QString::number(tens);
            if (precision == 3 && units != 0)
                text += QString::number(units);
        }
        text += QLatin1Char('s');
    }
    return text.trimmed();
}

QString formatDuration(int32_t milliseconds, unsigned n, bool frames, bool compact)
{
    // Widened first, because the smallest 32-bit value has no positive counterpart in 32 bits.
    const int64_t ms = qAbs(int64_t(milliseconds));
    const int64_t totalSeconds = ms / 1000;
    const int64_t hours = totalSeconds / 3600;
    const int64_t minutes = totalSeconds / 60 % 60;
    const int64_t seconds = totalSeconds % 60;
    const int64_t left = ms % 1000;

    QString text;
    if (milliseconds < 0)
        text += QLatin1Char('-');
    bool written = false;
    if (hours != 0 || !compact) {
        text += compact ? QString::number(hours) : twoDigits(hours);
        text += QLatin1Char(':');
        written = true;
    }
    // Once a larger unit is written, the following ones are padded and kept even when zero. 65000
    // ms gives "1:05" in compact form and "00:01:05" otherwise.
    if (minutes != 0 || written || !compact) {
        text += (!compact || written) ? twoDigits(minutes) : QString::number(minutes);
        text += QLatin1Char(':');
        written = true;
    }
    text += (!compact || written) ? twoDigits(seconds) : QString::number(seconds);

    if (frames) {
        // Rounded to the nearest frame, but never past the last frame of the second.
        int64_t frame = (int64_t(n) * left + 500) / 1000;
        // With n = 25 and 990 ms left, rounding gives 25, which the cap turns into 24. When n is 0
        // the frame is already 0.
        if (n > 0)
            frame = qMin<int64_t>(frame, int64_t(n) - 1);
        text += QLatin1Char('.') + twoDigits(frame);
    } else if (n >= 1 && n <= 3) {
        static const int divisor[4] = {0, 100, 10, 1};
        // Digits are cut, not rounded: 999 ms with n = 1 gives ".9".
        text += QLatin1Char('.')
                + QStringLiteral("%1").arg(left / divisor[n], int(n), 10, QLatin1Char('0'));
    }
    return text;
}
