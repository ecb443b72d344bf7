#pragma once

namespace Platform {

// Makes the character type of the process's locale UTF-8 when the environment gives one that is
// not (a bare "C", as under cron, a service manager or a container). File names, libarchive's
// entry names and Qt's local 8-bit text are then UTF-8, so a location holding a file named "夜"
// saves and opens in any environment. The other categories (numbers, dates, messages) keep what
// the environment says. Call it first thing in main(), before any QCoreApplication: Qt reads the
// locale once, when the application object is made. Child processes inherit the change.
void ensureUtf8Locale();

} // namespace Platform
