#pragma once

#include <QString>

#include <optional>

// The address text the location stores for a controller: empty (no address), or an IPv4
// address or a dotted host name, followed by ":" and a port of 1 to 65535 when the port is not
// the default. Texts come from the controller table's address edit and from stored locations,
// and are later handed to the node controller, so nothing else is let through.
namespace VeskOperations {

// The stored form of a typed text: a port above 65535 becomes 65535, a port of 0 is dropped.
// Nothing when the text is neither an IPv4 address nor a host name (each with an optional port).
std::optional<QString> controllerAddressForm(const QString &text);
// Whether the text is already in the stored form (the empty text is).
bool isControllerAddressForm(const QString &text);

} // namespace VeskOperations
