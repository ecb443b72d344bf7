#pragma once

#include <QByteArray>
#include <QUuid>

struct NodeKey;

namespace Vesk {

// The controller logins accepted since a location was last opened, kept in the user's settings
// (owner-only) the moment each is accepted, as its login hash behind the password store's marker:
// a program killed before the location was saved still finds them. Each open of the location puts
// them into its password store; they are forgotten once the location is saved. GUI thread only.
namespace AcceptedLogins {

// Written to disk before it returns.
void remember(const QUuid &location, const NodeKey &key, const QByteArray &hash);
// Puts what is remembered for the location into the password store of the database, inside the
// caller's edit transaction; true when the store changed. Kept until forget.
bool restore(const QUuid &location, int databaseId);
// Once the location's file holds them; written to disk before it returns.
void forget(const QUuid &location);

} // namespace AcceptedLogins
} // namespace Vesk
