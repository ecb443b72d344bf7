#pragma once

#include "lx_objects/importedprojectupgrade.h"

#include <QtGlobal>

// The upgrade steps that concern fixtures, fixture models and the functions they use. Each
// tests its own version gate and does nothing when it fails; all run in the caller's edit
// context.
namespace FixtureUpgrade {

// Old projects kept the fixture type in every fixture: fixtures of one type key come to share
// one model, built from the first of them. Empties the three carry-over tables it reads.
void upgradeFixtureModels(quint16 version, int database);

// Group keys of built-in types whose model numbers moved are converted.
void upgradeGroupModelKeys(quint16 version, int database);

// Adds the colour functions that early fixture types rely on, telling the user once.
void addColourFunctions(quint16 version, int database, const ImportedProjectUpgrade::MessageHandler &messages);

// Scene levels lose the entries whose fixture element is gone; on fixtures whose type has hue
// tables, levels of functions flagged 0x80 are marked.
void upgradeSceneLevels(quint16 version, int database);

} // namespace FixtureUpgrade
