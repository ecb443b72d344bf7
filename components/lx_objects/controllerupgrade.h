#pragma once

#include <QtGlobal>

#include <bitset>

// The upgrade steps that bring a project's controllers and what hangs off them up to date. Each
// tests its own version gate; all run in the caller's edit context.
namespace ControllerUpgrade {

// The controllers of a project have object ids 0 to 39.
using ControllerSet = std::bitset<40>;

// A project that designates no existing controller designates its lowest one, or -1 without
// any. Runs for every version.
void repairProjectController(int database);

// Video controllers of old projects get a composition of their own, which the timeline
// elements aimed at them then use.
void createControllerCompositions(quint16 version, int database);

// The output placements old controllers carried become adjustments; the carry-over table is
// emptied.
void createLegacyAdjustments(quint16 version, int database);

// Controllers of the kinds that play video get the video universe they lack. The controllers
// found with one are marked in withUniverse; a universe of a controller number beyond the set
// names no controller and is passed over.
void addControllerUniverses(quint16 version, int database, ControllerSet &withUniverse);

// Adds a video universe with the sub-value for the controller.
void addControllerUniverse(int database, quint32 controllerId, quint16 subValue);

} // namespace ControllerUpgrade
