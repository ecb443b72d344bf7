#pragma once

#include "lx_objects/locationdata.h"
#include "values/geocoord.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QRegularExpression;

// A place's daylight-saving transitions: summer time goes on at start and off at end. All zero
// is no rule.
struct DstRules
{
    DaylightSavingRule start;
    DaylightSavingRule end;

    bool operator==(const DstRules &other) const { return start == other.start && end == other.end; }
    bool operator!=(const DstRules &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(GeoCoord)
Q_DECLARE_METATYPE(DstRules)

namespace Geography {

// Makes the built-in tables available under ":/geo". They are written by
// scripts/make-geography.py from Debian's public-domain tzdata, not by hand.
void initResources();

// Registers GeoCoord and DstRules with the meta-type system under their names; idempotent.
void registerMetaTypes();

// Decimal degrees (negative south or west) as hemisphere, degrees, minutes and seconds, each
// step truncated.
GeoCoord coordinateFromDegrees(double degrees);

// One transition from its month ("Jan" to "Dec"), day ("lastSun", "Sun>=8") and time ("2:00",
// "2:00s" local standard time, "1:00u" UTC) texts. An unknown month gives month 0 (no rule), an
// unknown weekday Sunday, a time without ":" minute 0.
DaylightSavingRule parseDstRule(const QString &month, const QString &day, const QString &time);

// Minutes of decimal hours, truncated toward zero (no number counts as 0); ok false when the
// offset lies beyond 14 hours either way (no place on Earth).
int offsetMinutes(const QString &hours, bool *ok);

// The folder with a trailing separator; an empty folder stays empty.
QString folderPath(const QString &folder);

// Calls take(fields) for every non-empty line of the device, in the named text codec, that
// splits at tabs into count fields and matches the pattern. take returns why it skipped the line,
// or nothing. Each skipped line gets one debug line naming the file and the line number.
void readTabSeparatedLines(QIODevice &device, const QString &fileName, const char *codecName, int count,
                           const QRegularExpression &pattern,
                           const std::function<QString(const QStringList &fields)> &take);

} // namespace Geography
