#pragma once

#include <QtGlobal>

// The built-in tables of the astronomical clock, so that every machine computes the same times:
// the sun's position per calendar day (from the standard low-precision formulas for the equation
// of time and the declination) and an arc-cosine table.
namespace AstroTables {

// [month - 1][day - 1] = {equation of time in minutes (positive when solar noon comes before
// 12:00), cos(declination), tan(declination)}, 16.16 fixed point. Laid out for a common year:
// 29 to 31 February are 1 to 3 March, 31 April is 1 May, and so on.
extern const qint32 sunTable[12][31][3];

// [i] = arccos(i / 511 - 1) in degrees, 16.16 fixed point.
constexpr int ArcCosEntries = 1023;
extern const qint32 arcCosTable[ArcCosEntries];

} // namespace AstroTables
