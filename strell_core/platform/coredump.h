#pragma once

#include <cstdint>

// The ELF core file of a crashed process that gdb reads with the program: each thread's
// registers, the process's name and arguments, the signal, the auxiliary vector, the mapped
// files, the first page of every mapped ELF file (its build id), the loader's library list and
// data, the C library's data, each thread's control block, and the used part of each thread's
// stack (stack pointer to the top of its mapping, at most 8 MiB, cut above the thread pointer).
// Nothing else of the process's memory: its heap may carry login hashes and keys.
//
// Both the monitor and a crashed process's own handler write it. Everything here uses system
// calls and memory it maps itself, no heap and no library lock, so that a copy of a crashed
// process, whose other threads may have held any lock, can run it.
namespace CoreDump {

struct Crash
{
    int processId = 0;
    int threadId = 0;
    int signal = 0;
    int code = 0;
    std::uint64_t address = 0;
    // The crashed thread's stack pointer at the fault; its handler runs on another stack.
    std::uint64_t stackPointer = 0;
};

enum class Failure { None, NoProcess, NoMemory, Stop, Registers, Examine, Write, Timeout };

// Stops every thread of the process (this process must be allowed to trace it), writes the dump
// to fd, which is empty, and lets the threads go on. On failure errno holds the system's reason.
Failure write(const Crash &crash, int fd);

// For the handler of this process: writes its dump into path (created 0600, never over another
// file) from a copy of the process, which is killed when it has not finished within boundMs. On
// failure no file is left.
Failure writeOwn(const Crash &crash, const char *path, int boundMs);

// A plain English phrase for the failure.
const char *describe(Failure failure);

} // namespace CoreDump
