#pragma once

#include <QString>

#include <cstdint>

// Writes an ELF core file of a stopped-on-request process that gdb reads with the program: each
// thread's registers, the auxiliary vector, the mapped files, the loader's library list, and the
// used part of each thread's stack (stack pointer to the top of its mapping, at most 8 MiB).
// Nothing else of the process's memory: its heap may carry login hashes and keys.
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
