#pragma once

#include "archive/objectptr.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace Vesk {
class Schedule;
}

// Making and adding schedules, keeping a schedule's fixed end and until date behind a moved
// start, and the dates on which a schedule recurs. Adding runs inside the calling command's
// edit transaction on the open location (database 0).
namespace VeskOperations {

// What moveScheduleDates saved so that moving the start back restores it; invalid dates when
// nothing is saved. Held by the command that changes the start.
struct ScheduleDateMove
{
    QDate savedEnd;
    QDate savedUntil;
};

// A default schedule starting at start's date and clock time and lasting duration seconds.
Archive::ObjectPtr<Vesk::Schedule> newSchedule(const QDateTime &start, quint32 durationSeconds);
// Stores it (id gets its new id) and sets its bit in its playlist's schedule set.
void addSchedule(const Archive::ObjectPtr<Vesk::Schedule> &schedule, Archive::ObjectId &id);
// After the start changed: a fixed end or until date the new start left behind moves after it
// and is saved in record; called again after the start changed back, it puts them back.
void moveScheduleDates(Vesk::Schedule &schedule, ScheduleDateMove &record);
// The dates from from (inclusive) to to (exclusive) on which the schedule recurs, up to its
// until date (inclusive) when it has one, without its exception dates; ascending. Empty for a
// schedule without a valid recurrence. Only the schedule model's occurrence table calls it.
QList<QDate> scheduleOccurrences(const Vesk::Schedule &schedule, const QDate &from, const QDate &to);

} // namespace VeskOperations
