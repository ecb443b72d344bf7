/*
 * Runs the program from start to exit code, with the instance mutex and the crash client set up
 * before the application is built.
 */
#include "app/shell/tessaronmain.h"

#include "app/shell/programconstants.h"
#include "app/shell/tessaronapp.h"

#include "platform/crashclient.h"
#include "platform/namedlock.h"

int runTessaron(int &argc, char **argv)
{
    // Registers resources that a linker may otherwise drop from a static library.
    Q_INIT_RESOURCE(shell);

    // Never examined: other programs only look whether it is held.
    Platform::NamedLock instanceMutex(ProgramConstants::instanceMutexName());
    instanceMutex.tryLock();

    Platform::CrashClientSettings crashSettings;
    Platform::locateCrashMonitor(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), crashSettings);
    crashSettings.serviceName = ProgramConstants::crashServiceName();
    // A local, so it outlives the application object, including its destruction.
    const Platform::CrashClient crashClient(crashSettings);

    int result = 0;
    if (TessaronApp *app = TessaronApp::createInstance(argc, argv)) {
        result = app->exec();
        TessaronApp::destroyInstance();
    } else {
        result = TessaronApp::startupExitCode();
    }
    return result;
}
