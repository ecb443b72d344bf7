#pragma once

#include <QDate>
#include <QDateTime>

struct DaylightSavingRule;

// Astronomical and daylight-saving times of the location, as wall-clock date-times in the UTC
// specification.
namespace Vesk {

// The event (0 nautical dawn ... 5 nautical dusk) on date at the location of the schedule view
// state (standard time plus summer time by its rules), without offset; invalid for an invalid
// date, another event, or an event that does not occur. Without a schedule view state, the
// astronomical clock's own answer.
QDateTime astroEventTime(quint8 event, const QDate &date);
// The same from the astronomical clock, asked for 12:00 of date.
QDateTime astroClockEventTime(quint8 event, const QDate &date);
// When a daylight-saving rule takes effect in year, as wall-clock time; invalid for a rule whose
// month or day does not exist. A weekday outside 0 to 6 takes the rule's day itself.
QDateTime dstTransition(const DaylightSavingRule &rule, qint32 year, qint32 gmtOffsetMinutes, bool endRule);

} // namespace Vesk
