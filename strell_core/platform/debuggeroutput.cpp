/*
 * Passes each message to the function in an atomic pointer, or to standard error while that is
 * null.
 */
#include "platform/debuggeroutput.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Platform {

namespace {
std::atomic<DebuggerOutputSink> g_sink{nullptr};
}

void writeDebuggerOutput(const char *text)
{
    if (!text)
        return;
    // Loaded once, so the pointer tested is the one called even if another thread changes it.
    if (DebuggerOutputSink sink = g_sink.load()) {
        sink(text);
        return;
    }
    // One write call per message keeps lines from different threads apart.
    const size_t length = std::strlen(text);
    size_t written = 0;
    while (written < length) {
        // A partial write continues where it stopped.
        const ssize_t n = ::write(STDERR_FILENO, text + written, length - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
}

void setDebuggerOutputSink(DebuggerOutputSink sink)
{
    g_sink.store(sink);
}

} // namespace Platform
