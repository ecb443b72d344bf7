#include "crash_monitor/crashmonitorapplication.h"

#include "platform/utf8locale.h"

#include <csignal>

int main(int argc, char **argv)
{
    // A dump that reaches the file size limit fails its write and is removed, instead of
    // ending the monitor half-written.
    std::signal(SIGXFSZ, SIG_IGN);
    Platform::ensureUtf8Locale();
    OrvikCrashMonitorApplication app(argc, argv);
    return app.exec();
}
