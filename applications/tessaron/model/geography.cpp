/*
 * Turns the text columns of geographic tables into coordinates, offsets in minutes and
 * daylight-saving transitions. readTabSeparatedLines() splits and filters the lines and hands the
 * fields to a callback, while the parsers each work on the texts they are given and keep no state
 * between calls. Text that cannot be read mostly becomes zero instead of an error.
 */
#include "model/geography.h"

#include <QDebug>
#include <QDir>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCodec>

#include <cmath>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initGeographyResources()
{
    Q_INIT_RESOURCE(geo);
}

namespace Geography {

namespace {

constexpr int MaximumOffsetMinutes = 14 * 60;

quint8 weekdayOf(const QString &text)
{
    static const QStringList weekdays = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                         QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                         QStringLiteral("Sat")};
    const int index = weekdays.indexOf(text);
    return index < 0 ? 0 : quint8(index);
}

} // namespace

void initResources()
{
    // Registers the compiled-in resource explicitly, since a linker may drop its initializer when
    // it sits in a static library.
    initGeographyResources();
}

void registerMetaTypes()
{
    qRegisterMetaType<GeoCoord>("GeoCoord");
    qRegisterMetaType<DstRules>("DstRules");
}

GeoCoord coordinateFromDegrees(double degrees)
{
    GeoCoord coordinate;
    // For example, -12.3125 gives flag 1, 12 degrees, 18 minutes (0.3125 * 60 = 18.75) and 45
    // seconds (0.75 * 60).
    coordinate.flag = degrees < 0 ? 1 : 0;
    double rest = std::fabs(degrees);
    coordinate.degrees = quint8(std::trunc(rest));
    rest = (rest - std::trunc(rest)) * 60;
    coordinate.minutes = quint8(std::trunc(rest));
    rest = (rest - std::trunc(rest)) * 60;
    coordinate.seconds = quint8(std::trunc(rest));
    return coordinate;
}

DaylightSavingRule parseDstRule(const QString &month, const QString &day, const QString &time)
{
    static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                       QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    DaylightSavingRule rule;
    // indexOf() gives -1 for an unknown month, which becomes 0 here.
    rule.month = quint8(months.indexOf(month) + 1);

    // "lastSun" becomes day 0 with weekday 0, "Sun>=8" day 8 with weekday 0; any other form leaves
    // both at their defaults.
    if (day.startsWith(QLatin1String("last"))) {
        rule.day = 0;
        rule.weekday = weekdayOf(day.right(3));
    } else if (day.midRef(3, 2) == QLatin1String(">=")) {
        bool ok = false;
        const uint number = day.midRef(5).toUInt(&ok);
        rule.day = ok && number <= 31 ? quint8(number) : 0;
        rule.weekday = weekdayOf(day.left(3));
    }

    QString clock = time;
    if (clock.endsWith(QLatin1Char('u'))) {
        rule.timeReference = 2;
        clock.chop(1);
    } else if (clock.endsWith(QLatin1Char('s'))) {
        rule.timeReference = 1;
        clock.chop(1);
    }
    const int colon = clock.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        // Beyond a whole day is no time of day: such a transition keeps minute 0.
        const uint minutes = clock.leftRef(colon).toUInt() * 60 + clock.midRef(colon + 1).toUInt();
        // 24:00 is accepted as 1440, but 24:30 (1470) is not. The hours are also tested on their
        // own because a huge hour count times 60 can wrap round to a small number.
        if (clock.leftRef(colon).toUInt() <= 24 && minutes <= 1440)
            rule.minutes = quint16(minutes);
    }
    return rule;
}

int offsetMinutes(const QString &hours, bool *ok)
{
    // A column that is no number counts as 0.
    const double value = hours.toDouble();
    // Compared as a double, so a huge value never reaches the conversion to int. 5.75 gives 345;
    // 14.25 would give 855, beyond 840, and so returns 0 with ok false.
    const bool inRange = std::fabs(value) * 60 <= MaximumOffsetMinutes;
    if (ok)
        *ok = inRange;
    return inRange ? int(std::trunc(value * 60)) : 0;
}

QString folderPath(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

void readTabSeparatedLines(QIODevice &device, const QString &fileName, const char *codecName, int count,
                           const QRegularExpression &pattern,
                           const std::function<QString(const QStringList &fields)> &take)
{
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    int lineNumber = 0;
    while (!device.atEnd()) {
        // Lines are cut as bytes before decoding, so the codec has to encode line ends as single
        // bytes.
        QByteArray bytes = device.readLine();
        ++lineNumber;
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        const QString line = codec ? codec->toUnicode(bytes) : QString::fromUtf8(bytes);
        const QStringList fields = line.split(QLatin1Char('\t'));
        // split() keeps empty fields, so two adjacent tabs still hold a column. The pattern may
        // match anywhere in the line unless it is anchored.
        if (fields.size() != count || !pattern.match(line).hasMatch()) {
            qDebug().noquote() << QStringLiteral("%1:%2: skipped: expected %3 tab-separated fields")
                                      .arg(fileName)
                                      .arg(lineNumber)
                                      .arg(count);
            continue;
        }
        if (const QString reason = take(fields); !reason.isEmpty())
            qDebug().noquote() << QStringLiteral("%1:%2: skipped: %3").arg(fileName).arg(lineNumber).arg(reason);
    }
}

} // namespace Geography
