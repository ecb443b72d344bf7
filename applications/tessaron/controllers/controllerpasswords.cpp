#include "controllers/controllerpasswords.h"

#include "model/acceptedlogins.h"
#include "model/locationedits.h"
#include "model/passworddigest.h"
#include "model/passwordstore.h"

#include "archive/databases.h"
#include "archive/editing.h"

namespace ControllerPasswords {

bool store(const NodeKey &key, const QString &password, const std::function<void()> &committed)
{
    // Kept at once beside the location too, so that a program killed before the next save keeps it.
    try {
        Vesk::AcceptedLogins::remember(Archive::databaseUuid(0), key, Vesk::hashPassword(password));
    } catch (const Archive::archive_exception &) {
        // No location is open: there is nothing to keep it for.
    }
    return Archive::performEdit([&] { VeskOperations::Internal::editPasswordStore().setPassword(key, password); },
                                {}, committed, 0);
}

} // namespace ControllerPasswords
