#include "controllers/controllerpasswords.h"

#include "model/locationedits.h"
#include "model/passwordstore.h"

#include "archive/editing.h"

namespace ControllerPasswords {

bool store(const NodeKey &key, const QString &password, const std::function<void()> &committed)
{
    return Archive::performEdit([&] { VeskOperations::Internal::editPasswordStore().setPassword(key, password); },
                                {}, committed, 0);
}

} // namespace ControllerPasswords
