#pragma once

#include <QString>

#include <cstdint>

// The device types of controllers and remote devices and their display names under each brand.
// The imported records name a controller's model with them; the network layer names the nodes
// it finds.

bool isControllerType(uint8_t type);    // 1 to 6
bool isRemoteDeviceType(uint8_t type);  // 101 to 109

// The display name of a type under a brand (0 to 2; a higher brand counts as 0). Types outside
// the tables get the names of type 0.
const QString &typeName(uint8_t type, uint8_t brand);
