#pragma once

#include "platform/coredump.h"

#include <QString>

// The monitor's side of the dump (the format is CoreDump's, shared with the program's own
// handler): into a new file of its own, or nothing.
namespace CoreDumpWriter {

// Attaches to every thread of the process, writes the dump to path (created 0600, never over an
// existing file) and detaches. On failure no file is left, error says why and systemError holds
// the system's error number (0 when there is none).
bool write(const CoreDump::Crash &crash, const QString &path, QString *error, int *systemError = nullptr);

} // namespace CoreDumpWriter
