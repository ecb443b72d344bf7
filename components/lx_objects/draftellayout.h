#pragma once

#include "archive/arraylayout.h"

// The arrays of an imported controller project's database, in table order, ending with the
// row {-1, 0, "", 0}: 44 arrays with ids 0 to 44 (none has id 37). Every array is stored in the
// binary form, one file per array, except "cuelist", which is transient: cue lists exist only
// while the project is open.
extern const ArrayLayout draftelDatabaseLayout[];

// Array ids of the imported-project layout that other code names.
namespace DraftelArray {
constexpr quint32 Misc = 0;
constexpr quint32 Function = 1;
constexpr quint32 Fixture = 2;
constexpr quint32 FrameArray = 9;
constexpr quint32 Cuelist = 15;
constexpr quint32 Controller = 19;
constexpr quint32 UserInterfaceState = 35;
constexpr quint32 Composition = 36;
} // namespace DraftelArray
