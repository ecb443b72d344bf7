#pragma once

#include "lx_objects/fixorgroupkey.h"
#include "lx_objects/look.h"

#include <QtGlobal>

// The upgrade steps that repair what refers to what on the playback side of an imported project:
// fixture references, frame-array targets, the pages and compositions old trigger actions
// named, and triggers. Each tests its own version gates and runs in the caller's edit context.
// The scans report whether the project uses content targets 3 to 8 or the old trigger sources,
// which the driver turns into project features.
namespace ReferenceUpgrade {

struct ConvertedKey
{
    FixOrGroupKey key;
    bool fixtureReference = false;
};

struct ConvertedLook
{
    Look look;
    bool fixtureReferences = false;
};

struct ScanResult
{
    bool contentTargets = false;
    bool triggerSources = false;
};

// A fixture reference gets the class byte of the fixture it names (255 when there is none, as
// the edit context sees it) and zeros after it; other keys stay as they are.
ConvertedKey convertFixtureReference(const FixOrGroupKey &key, int database);

// A copy of the look whose placed elements hold converted targets; says whether any target was
// a fixture reference.
ConvertedLook convertLookReferences(const Look &source, int database);

// Fixture references in groups, scenes and cue lists (up to 149) and timelines (below 150);
// reports whether a timeline targets content targets 3 to 8 (below 200).
bool convertFixtureReferences(quint16 version, int database);

// Frame arrays learn the object their timeline element drives.
void linkFrameArraysToTargets(quint16 version, int database);

// Actions of old projects take the controller and number of the composition their load parked.
// Empties the table.
void applyLegacyActionCompositions(quint16 version, int database);

// Triggers of touch devices move to the controller the device names; old projects lose
// dangling conditions and actions. Reports whether an old trigger source is used (below 156).
bool upgradeTriggers(quint16 version, int database);

// Content targets and trigger sources in actions; one sub-address of old address actions.
ScanResult scanTriggerActions(quint16 version, int database);

} // namespace ReferenceUpgrade
