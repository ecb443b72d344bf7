#pragma once

#include "archive/objectptr.h"

#include <QString>

#include <array>
#include <functional>

// The built-in lookup tables every imported project holds under fixed ids: crossfade paths
// (array 32, ids 0-13), dimmer curves (array 31, ids 0-7) and effect tables (array 33, ids
// 0-17). Steps of crossfade paths and effect tables are 16.16 fixed point.
namespace CurveTables {

constexpr int StepCount = 128;
constexpr int LevelCount = 256;
constexpr int CrossfadePathCount = 14;
constexpr int DimmerCurveCount = 8;
constexpr int FxTableCount = 18;

using Steps = std::array<qint32, StepCount>;
using Levels = std::array<quint8, LevelCount>;

// The translated names; empty beyond the set.
QString crossfadePathName(int id);
QString dimmerCurveName(int id);
QString fxTableName(int id);

// The values; all zero beyond the set.
Steps crossfadePathSteps(int id);
Levels dimmerCurveLevels(int id);
Steps fxTableSteps(int id);

// Adds make(id) under every id below count of the array that holds no object, inside the
// caller's edit transaction.
void addMissing(quint32 arrayId, int count, const std::function<Archive::ObjectPtr<>(int)> &make,
                int database);

} // namespace CurveTables
