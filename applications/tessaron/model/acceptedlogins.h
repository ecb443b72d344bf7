#pragma once

#include <QByteArray>
#include <QUuid>

struct NodeKey;

namespace Vesk {

// The controller logins accepted since a location was last opened, kept in the user's settings
// (owner-only) the moment each is accepted, as its login hash behind the password store's marker:
// a program killed before the location was saved still finds them. The next open of the location
// puts them into its password store and forgets them. GUI thread only.
namespace AcceptedLogins {

// Written to disk before it returns.
void remember(const QUuid &location, const NodeKey &key, const QByteArray &hash);
// Puts what is remembered for the location into the password store of the database, inside the
// caller's edit transaction, and forgets it; true when the store changed.
bool restore(const QUuid &location, int databaseId);

} // namespace AcceptedLogins
} // namespace Vesk
