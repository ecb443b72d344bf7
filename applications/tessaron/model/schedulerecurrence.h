#pragma once

#include <QDate>

class InStream;
class OutStream;

namespace Vesk {

// How a schedule repeats: a kind and one 16-bit parameter or two parameter bytes, whose meaning
// depends on the kind. Weekday masks have bit 0 for Monday to bit 6 for Sunday; the week flags
// of kind 2 have bit 0 for days 1 to 7, bit 1 for 8 to 14, bit 2 for 15 to 21, bit 3 for 22 to 28
// and bit 4 for the last seven days of the month. Stored as a record (code 364).
struct ScheduleRecurrence
{
    static constexpr quint32 TypeCode = 364;
    static quint32 typeId() { return TypeCode; }

    enum Kind : quint8 { EveryNDays = 0, Weekly = 1, MonthlyByWeekday = 2, MonthlyOnDay = 3, Yearly = 4, None = 5 };

    quint8 kind = None;
    // The two parameter bytes; kind 0 reads them as one 16-bit number, low byte first.
    quint8 first = 0;
    quint8 second = 0;

    static ScheduleRecurrence everyNDays(quint16 n);
    static ScheduleRecurrence weekly(quint8 weekdayMask);
    static ScheduleRecurrence monthlyByWeekday(quint8 weekdayMask, quint8 weekFlags);
    static ScheduleRecurrence monthlyOnDay(quint8 day);
    static ScheduleRecurrence yearly();

    quint16 days() const { return quint16(first | (second << 8)); }
    void setDays(quint16 n)
    {
        first = quint8(n & 0xff);
        second = quint8(n >> 8);
    }

    // Kind 0 needs n; kinds 1 and 3 their first byte; kind 2 both bytes; other kinds are valid.
    bool isValid() const;
    // Compares only what the kind uses.
    bool operator!=(const ScheduleRecurrence &other) const;
    bool operator==(const ScheduleRecurrence &other) const { return !(*this != other); }
    // Kinds 1 and 2 take value as their weekday mask; returns the kind.
    quint8 setDay(quint8 value);

    static bool matchesWeekday(const QDate &date, quint8 mask);
    static bool matchesMonthlyWeekday(const QDate &date, quint8 mask, quint8 weekFlags);

    void load(InStream &stream);
    void save(OutStream &stream);
};

} // namespace Vesk
