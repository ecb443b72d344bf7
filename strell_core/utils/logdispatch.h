#pragma once

#include <cstdarg>
#include <cstdint>

// The dispatcher through which the core library's log messages pass. Messages are formatted
// into 512 bytes and handed to every registered listener, in the registry's order, on the
// calling thread while the registry's mutex is held. With no listener, messages go nowhere.
//
// Levels 104 to 111 are the raw levels of the debug output (logPrint); other levels get a
// line feed appended when the text lacks one. A message logged from inside a listener is
// dropped, and listeners must not add or remove listeners.

using LogListener = void (*)(int level, int64_t time, const char *text, void *context);

// Dispatches at the given level.
void logMessage(int level, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Dispatches at level + 104.
void logMessageRaw(int level, const char *format, va_list args)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 0)))
#endif
    ;

// Registers a listener (or replaces its context). A listener must not be null.
void addLogListener(LogListener listener, void *context);
void removeLogListener(LogListener listener);
