#include "shell/tessaronmain.h"

#include "shell/programconstants.h"
#include "shell/tessaronapp.h"

#include "platform/crashclient.h"
#include "platform/namedlock.h"
#include "platform/utf8locale.h"

#include <cstring>
#include <optional>

namespace {

// A run that only prints its help needs no crash monitor, whose start-up would print first.
bool asksForHelp(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-help", "--help-all", "-?"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int runTessaron(int &argc, char **argv)
{
    Platform::ensureUtf8Locale();
    Q_INIT_RESOURCE(shell);

    // Never examined: other programs only look whether it is held.
    Platform::NamedLock instanceMutex(ProgramConstants::instanceMutexName());
    instanceMutex.tryLock();

    // A start the running instance refuses only says so: it starts no monitor of its own.
    std::optional<Platform::CrashClient> crashClient;
    if (!asksForHelp(argc, argv) && !Platform::NamedLock(ProgramConstants::singleInstanceKey()).isHeldElsewhere()) {
        Platform::CrashClientSettings crashSettings;
        Platform::locateCrashMonitor(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), crashSettings);
        crashSettings.serviceName = ProgramConstants::crashServiceName();
        crashClient.emplace(crashSettings);
    }

    int result = 0;
    if (TessaronApp *app = TessaronApp::createInstance(argc, argv)) {
        result = app->exec();
        TessaronApp::destroyInstance();
    } else {
        result = TessaronApp::startupExitCode();
    }
    return result;
}
