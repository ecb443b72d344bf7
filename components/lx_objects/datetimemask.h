#pragma once

#include <QtGlobal>

#include <bitset>

class InStream;
class OutStream;

// Seven bit sets, one per calendar or clock field, each set bit selecting one value of the
// field. Trigger events and conditions carry one; nothing here evaluates it. Stored as 39 raw
// bytes, bit i of a field in bit i mod 8 of byte i div 8.
struct DateTimeMask
{
    static constexpr quint32 TypeCode = 161;

    std::bitset<60> seconds;
    std::bitset<60> minutes;
    std::bitset<24> hours;
    std::bitset<7> weekdays;
    std::bitset<31> days;
    std::bitset<12> months;
    std::bitset<100> years;

    // The seven fields; the caller handles the tags 161.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DateTimeMask &a, const DateTimeMask &b)
    {
        return a.seconds == b.seconds && a.minutes == b.minutes && a.hours == b.hours && a.weekdays == b.weekdays
               && a.days == b.days && a.months == b.months && a.years == b.years;
    }
};
