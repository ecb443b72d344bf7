#pragma once

#include <QtGlobal>

// The upgrade steps for the fixed DALI group and the authoring tool's stored view states. Each
// tests its own version gates and runs in the caller's edit context.
namespace GuiStateUpgrade {

// Group 3 gets its current name and group 0 stops listing it.
void upgradeDaliGroups(quint16 version, int database);

// Splits the single view state of old projects into the view states of array 35, then, at
// every version, drops from the view states the ids of objects that no longer exist. A state is
// edited only when something in it changes.
void upgradeGuiStates(quint16 version, int database);

} // namespace GuiStateUpgrade
