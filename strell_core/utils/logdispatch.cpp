/*
 * Formats a message once on the caller's thread and passes the text, level and time to the
 * registered callbacks. Both logging functions end in dispatch(), which shares one mutex-guarded
 * map with the functions that add and remove listeners. The map is keyed by function pointer, so a
 * listener is held once, with its latest context. A per-thread flag turns away a listener's own
 * messages before they reach the mutex.
 */
#include "utils/logdispatch.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

namespace {

constexpr int RawLevelOffset = 104;
constexpr int FirstRawLevel = 104;
constexpr int LastRawLevel = 111;

struct Registry
{
    std::mutex mutex;
    std::map<LogListener, void *> listeners;
};

// Created on first use and never destroyed, so that messages logged while the process
// shuts down still find it.
Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

// A listener that logs would otherwise wait forever on the registry's own mutex.
thread_local bool t_dispatching = false;

void dispatch(int level, const char *format, va_list args)
{
    if (!format || t_dispatching)
        return;
    char buffer[512];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0)
        return;
    size_t length = std::strlen(buffer);
    // A text of at most 510 characters leaves room for the line feed and the terminator in 512
    // bytes; one cut off at 511 goes out without a line feed.
    if ((level < FirstRawLevel || level > LastRawLevel) && length >= 1 && length <= 510
        && buffer[length - 1] != '\n') {
        buffer[length++] = '\n';
        buffer[length] = '\0';
    }
    const int64_t now = int64_t(std::time(nullptr));

    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Declared after the lock, so the flag is cleared before the mutex is released.
    struct Dispatching
    {
        Dispatching() { t_dispatching = true; }
        ~Dispatching() { t_dispatching = false; }
    } guard;
    for (const auto &entry : r.listeners)
        entry.first(level, now, buffer, entry.second);
}

} // namespace

void logMessage(int level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    dispatch(level, format, args);
    va_end(args);
}

void logMessageRaw(int level, const char *format, va_list args)
{
    dispatch(level + RawLevelOffset, format, args);
}

void addLogListener(LogListener listener, void *context)
{
    if (!listener)
        return;
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.listeners[listener] = context;
}

void removeLogListener(LogListener listener)
{
    // Waits for a dispatch running on another thread, so the listener is not called after this
    // returns unless it is added again.
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.listeners.erase(listener);
}
