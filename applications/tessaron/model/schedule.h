#pragma once

#include "model/schedulerecurrence.h"

#include "archive/objectbase.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <set>
#include <utility>

namespace Vesk {

// Starts a playlist at a date and time, at a clock time or at an astronomical event of the day
// shifted by an offset, ends it by one of four rules, and may repeat by a recurrence until a last
// date, except on excluded dates.
//
// Every date-time here is the wall-clock time of the location, carried as a Qt date-time in the
// UTC specification; no time-zone conversion is ever applied. Astronomical times come from the
// location data of the schedule view state and the astronomical clock, read at each call.
class Schedule : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 354;

    enum Event : quint8 {
        NauticalDawn = 0,
        CivilDawn = 1,
        Sunrise = 2,
        Sunset = 3,
        CivilDusk = 4,
        NauticalDusk = 5,
        ClockTime = 6,
    };
    enum EndMode : quint8 { Duration = 0, FixedEnd = 1, AstronomicalEnd = 2, Automatic = 3 };

    struct AstroTime
    {
        quint8 event = ClockTime;
        qint32 offsetMinutes = 0;

        bool operator==(const AstroTime &other) const
        {
            return event == other.event && offsetMinutes == other.offsetMinutes;
        }
        bool operator!=(const AstroTime &other) const { return !(*this == other); }
    };

    Schedule();
    ~Schedule() override;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    Schedule *clone() const override;

    const QDate &startDate() const { return m_startDate; }
    void setStartDate(const QDate &date) { m_startDate = date; }
    const QTime &startTime() const { return m_startTime; }
    void setStartTime(const QTime &time) { m_startTime = time; }
    const AstroTime &start() const { return m_start; }
    void setStart(const AstroTime &start) { m_start = start; }
    quint8 endMode() const { return m_endMode; }
    void setEndMode(quint8 mode) { m_endMode = mode; }
    const QDateTime &fixedEnd() const { return m_fixedEnd; }
    void setFixedEnd(const QDateTime &end) { m_fixedEnd = end; }
    quint32 durationSeconds() const { return m_duration; }
    void setDurationSeconds(quint32 seconds) { m_duration = seconds; }
    const AstroTime &end() const { return m_end; }
    void setEnd(const AstroTime &end) { m_end = end; }
    const QDate &untilDate() const { return m_untilDate; }
    void setUntilDate(const QDate &date) { m_untilDate = date; }
    const std::set<QDate> &exceptionDates() const { return m_exceptionDates; }
    void setExceptionDates(const std::set<QDate> &dates) { m_exceptionDates = dates; }
    const ScheduleRecurrence &recurrence() const { return m_recurrence; }
    // A repeating recurrence without a valid until date gets the day after the start date.
    void setRecurrence(const ScheduleRecurrence &recurrence);
    Archive::ObjectId playlistId() const { return m_playlistId; }
    void setPlaylistId(Archive::ObjectId id) { m_playlistId = id; }

    // Start of the first occurrence.
    QDateTime startDateTime() const;
    // End of the first occurrence; invalid unless it is after the start.
    QDateTime endDateTime() const;
    // The occurrence on date, given the first occurrence's start and end.
    std::pair<QDateTime, QDateTime> occurrenceOn(const QDate &date, const QDateTime &firstStart,
                                                 const QDateTime &firstEnd) const;
    // The first event after date at notBefore (when valid), searching from days after date,
    // with the offset added; invalid when the event does not occur.
    static QDateTime astroDateTime(const AstroTime &astro, const QDate &date, const QTime &notBefore, qint32 days);

private:
    QDate m_startDate;
    QTime m_startTime;
    AstroTime m_start;
    quint8 m_endMode = Duration;
    QDateTime m_fixedEnd;
    quint32 m_duration = 3600;
    AstroTime m_end;
    QDate m_untilDate;
    std::set<QDate> m_exceptionDates;
    ScheduleRecurrence m_recurrence;
    Archive::ObjectId m_playlistId = Archive::NoObject;
};

} // namespace Vesk
