#pragma once

#include <QtGlobal>

// The upgrade steps that keep a project's output side consistent: patches within their
// universes, pixel-matrix placements on existing fixtures, and the pixture containers of very
// old projects. Each tests its own version gate; all run in the caller's edit context.
namespace PatchUpgrade {

// Patch ranges that run past the end of their universe go, with every range under their key.
// Runs for every version.
void prunePatchesToUniverseSize(int database);

// Pixel-matrix placements of missing fixtures, or of elements that are missing or belong to
// another fixture, go.
void prunePixelMatrixCells(quint16 version, int database);

// Containers of old projects get their capacity from their controller's kind and their
// pixtures from the carry-over table, which is emptied.
void upgradePixtureContainers(quint16 version, int database);

} // namespace PatchUpgrade
