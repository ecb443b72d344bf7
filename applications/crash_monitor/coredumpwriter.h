#pragma once

#include <QString>

#include <cstdint>

// The monitor's side of the dump (the format is CoreDump's, shared with the program's own
// handler): into a new file of its own, or nothing.
namespace CoreDumpWriter {

struct Crash
{
    qint64 processId = 0;
    qint64 threadId = 0;
    int signal = 0;
    int code = 0;
    std::uint64_t address = 0;
    // The crashed thread's stack pointer at the fault; its handler runs on another stack.
    std::uint64_t stackPointer = 0;
};

// Attaches to every thread of the process, writes the dump to path (created 0600, never over an
// existing file) and detaches. On failure no file is left and error says why.
bool write(const Crash &crash, const QString &path, QString *error);

} // namespace CoreDumpWriter
