#pragma once

#include "utils/bitvector.h"

#include <vector>

// Per controller (ids 0-39) of an imported project, the fixture elements (ids below 60000) whose
// cells the controller outputs: those on its video pixel matrix, and those patched on its own
// universes or on the DMX universe of the controller it is linked to.
namespace ControllerMasks {

constexpr int ControllerCount = 40;
constexpr quint32 ElementCount = 60000;

// Reads the project database's committed records; safe from any thread.
std::vector<bitvector> build(int database);

} // namespace ControllerMasks
