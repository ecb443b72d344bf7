#pragma once

#include <functional>

struct NodeKey;
class QString;

namespace ControllerPasswords {

// Keeps an accepted controller password in the open location's password store (database 0),
// outside the undo history: a password is no edit the user takes back. committed runs after the
// commit, when set. False, with nothing stored, when the location refuses the edit.
bool store(const NodeKey &key, const QString &password, const std::function<void()> &committed = {});

} // namespace ControllerPasswords
