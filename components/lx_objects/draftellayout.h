#pragma once

#include "archive/arraylayout.h"

// The arrays of an imported controller project's database, in table order, ending with the
// row {-1, 0, "", 0}: 44 arrays with ids 0 to 44 (none has id 37). Every array is stored in the
// binary form, one file per array, except "cuelist", which is transient: cue lists exist only
// while the project is open.
extern const ArrayLayout draftelDatabaseLayout[];

// Array ids of the imported-project layout, in table order.
namespace DraftelArray {
constexpr quint32 Misc = 0;
constexpr quint32 Function = 1;
constexpr quint32 FixtureModel = 34;
constexpr quint32 Fixture = 2;
constexpr quint32 FixtureElement = 3;
constexpr quint32 FixtureInstance = 4;
constexpr quint32 Group = 5;
constexpr quint32 Scene = 6;
constexpr quint32 MediaClip = 7;
constexpr quint32 PixelMatrix = 8;
constexpr quint32 FrameArray = 9;
constexpr quint32 CustomPreset = 10;
constexpr quint32 DynamicTextFont = 11;
constexpr quint32 DaliInterface = 12;
constexpr quint32 DaliScene = 13;
constexpr quint32 Timeline = 14;
constexpr quint32 Cuelist = 15;
constexpr quint32 Trigger = 16;
constexpr quint32 Condition = 17;
constexpr quint32 Action = 18;
constexpr quint32 Controller = 19;
constexpr quint32 RemoteDevice = 20;
constexpr quint32 KinetPowerSupply = 21;
constexpr quint32 Layout = 23;
constexpr quint32 InterfacePage = 24;
constexpr quint32 ObjectFolder = 28;
constexpr quint32 TriggerScript = 29;
constexpr quint32 Universe = 30;
constexpr quint32 Dimmercurve = 31;
constexpr quint32 Crossfadepath = 32;
constexpr quint32 Fxtable = 33;
constexpr quint32 Composition = 36;
constexpr quint32 Adjustment = 43;
constexpr quint32 PixtureContainer = 38;
constexpr quint32 IoModule = 40;
constexpr quint32 IoModuleInstance = 41;
constexpr quint32 ProjectReplication = 42;
constexpr quint32 PixtureGroup = 44;
constexpr quint32 InterfaceConfiguration = 22;
constexpr quint32 InterfacePageSwitcher = 25;
constexpr quint32 InterfaceControl = 26;
constexpr quint32 InterfaceTheme = 27;
constexpr quint32 InterfaceFont = 39;
constexpr quint32 UserInterfaceState = 35;
} // namespace DraftelArray
