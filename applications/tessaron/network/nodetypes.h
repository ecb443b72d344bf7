#pragma once

#include "lx_objects/devicetypenames.h"

#include <QString>

#include <array>
#include <cstdint>

// The device types of the nodes on the network, their display names and the firmware the
// program expects of them.

// A firmware version as four bytes: major, minor, patch and stage (the stage byte's top two bits
// give the kind: 0 release, 0x40 RC, 0x80 BETA, 0xC0 DEBUG; its low six bits the number).
using VersionBytes = std::array<uint8_t, 4>;

namespace NodeTypes {
// A model text the parser does not know.
constexpr uint8_t unknownType = 0;
// The type of a node record that belongs to no known node.
constexpr uint8_t noNodeType = 255;
} // namespace NodeTypes

// The type of a model text from a discovery reply; 0 for a text it does not know. Case and
// whitespace do not matter.
uint8_t parseModelName(const QString &model);

// The brand of a discovery reply's "variant" text; 0 for any text it does not know.
uint8_t parseBrand(const QString &brand);

// Whether a remote device runs the firmware the program expects; true for other types.
bool isExpectedDeviceVersion(uint8_t type, const VersionBytes &version);

// The four bytes of a version text such as "2.7.7" or "2.7.0 BETA9"; all zero for a text that is
// no version.
VersionBytes versionBytesFromText(const QString &text);

// The program's own version as firmware bytes: controllers must run exactly this.
VersionBytes programVersionBytes();

// The firmware rule: a controller needs the program's own version, a remote device its expected
// version; other types always pass.
bool hasExpectedFirmware(uint8_t type, const VersionBytes &version);
