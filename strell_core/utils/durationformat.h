#pragma once

#include <QString>

#include <cstdint>

// Spoken form of a duration, such as "1d 2h 3m 4.5s". precision: fraction digits 0 to 3
// (rounded to that precision, trailing zeros dropped). Zero gives an empty text; a negative
// duration is written as zero.
QString durationText(int32_t milliseconds, int precision = 0);

// Clock form, such as "01:02:03.4". With frames set, n is a frame rate and the fraction is
// the frame within the second ("00:00:01.13" at 25); otherwise n is the number of fraction
// digits (1 to 3; any other n writes none). compact drops zero hours and minutes and the
// leading zero of the first field ("1:03"). A negative duration gets a leading "-".
QString formatDuration(int32_t milliseconds, unsigned n, bool frames = false, bool compact = false);
