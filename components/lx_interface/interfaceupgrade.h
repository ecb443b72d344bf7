#pragma once

#include <QtGlobal>

// The upgrade steps of imported projects that change touch-panel interface records. Each tests
// its own version gates and runs in the caller's edit context; registerInterfaceClasses hands
// them to the upgrade driver.
namespace InterfaceUpgrade {

// Documents drop page switchers that are missing or belong to another document; in the oldest
// projects the switchers of each document are numbered 1, 2, 3 in ascending id order.
void prunePageSwitchers(quint16 version, int database);

// Colour skin values become colour names, and theme images larger than a panel are scaled to
// fit one as PNG.
void upgradeInterfaceThemes(quint16 version, int database);

// The old built-in "Default" font goes, and so do font assignments that name no font.
void upgradeInterfaceFonts(quint16 version, int database);

// Actions of old projects take the number of the interface page their load parked. Empties the
// table.
void applyLegacyActionPages(quint16 version, int database);

// The new-interface template of the interface view state forgets its page switchers.
void clearNewInterfaceSwitchers(quint16 version, int database);

// Installs the steps above in the upgrade driver.
void installUpgradeSteps();

} // namespace InterfaceUpgrade
