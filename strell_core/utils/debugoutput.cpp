/*
 * Formats printf-style messages for developers and passes them to the debugger output or the log
 * dispatcher; fatalError prints through debugPrint before it aborts.
 */
#include "utils/debugoutput.h"

#include "platform/debuggeroutput.h"
#include "utils/logdispatch.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void debugPrint(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Negative means a formatting error. Cut text still ends with a zero and is sent.
    if (n < 0)
        return;
    Platform::writeDebuggerOutput(buffer);
}

void logPrint(int32_t level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    logMessageRaw(int(level), format, args);
    va_end(args);
}

void fatalError(const char *message, int32_t line, const char *file)
{
    debugPrint("Error %s at line %d in file %s\n", message ? message : "", int(line), file ? file : "");
    std::abort();
}
