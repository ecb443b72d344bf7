#pragma once

#include <cstdint>

// Diagnostics for developers, one line each, never shown to the user.

// Formats printf-style into a 512-byte buffer (longer text is cut at 511 characters)
// and sends it to the debugger output. No line feed is added.
void debugPrint(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Hands the message to the log dispatcher at the raw level + 104 (see logdispatch.h).
void logPrint(int32_t level, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Reports a broken internal invariant and aborts the process.
[[noreturn]] void fatalError(const char *message, int32_t line, const char *file);

#define STRELL_ASSERT(cond)                                                      \
    do {                                                                         \
        if (!(cond))                                                             \
            ::fatalError("Assert: '" #cond "' is FALSE", __LINE__, __FILE__);    \
    } while (false)
