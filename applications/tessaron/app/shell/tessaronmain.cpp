#include "tessaronmain.h"

#include "programconstants.h"
#include "promptbreaklockprompt.h"
#include "tessaronapp.h"
#include "tessaronproject.h"
#include "widgetfilechooser.h"
#include "widgetmessageprompt.h"

#include "platform/crashclient.h"
#include "platform/namedlock.h"

namespace {

// Installs the widget forms of the prompts for the run, leaving any installed earlier alone.
class InstalledPrompts
{
public:
    InstalledPrompts()
    {
        if (!MessagePrompt::instance()) {
            MessagePrompt::setInstance(&m_prompt);
            m_ownPrompt = true;
        }
        if (!FileChooser::instance()) {
            FileChooser::setInstance(&m_chooser);
            m_ownChooser = true;
        }
        if (!TessaronProject::breakLockPrompt()) {
            TessaronProject::setBreakLockPrompt(&m_breakLock);
            m_ownBreakLock = true;
        }
    }

    ~InstalledPrompts()
    {
        if (m_ownBreakLock)
            TessaronProject::setBreakLockPrompt(nullptr);
        if (m_ownChooser)
            FileChooser::setInstance(nullptr);
        if (m_ownPrompt)
            MessagePrompt::setInstance(nullptr);
    }

private:
    WidgetMessagePrompt m_prompt;
    WidgetFileChooser m_chooser;
    PromptBreakLockPrompt m_breakLock;
    bool m_ownPrompt = false;
    bool m_ownChooser = false;
    bool m_ownBreakLock = false;
};

} // namespace

int runTessaron(int &argc, char **argv)
{
    Q_INIT_RESOURCE(shell);

    // Never examined: other programs only look whether it is held.
    Platform::NamedLock instanceMutex(ProgramConstants::instanceMutexName());
    instanceMutex.tryLock();

    Platform::CrashClientSettings crashSettings;
    Platform::locateCrashMonitor(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), crashSettings);
    crashSettings.serviceName = ProgramConstants::crashServiceName();
    const Platform::CrashClient crashClient(crashSettings);

    const InstalledPrompts prompts;
    int result = 0;
    if (TessaronApp *app = TessaronApp::createInstance(argc, argv)) {
        result = app->exec();
        TessaronApp::destroyInstance();
    } else {
        result = TessaronApp::startupExitCode();
    }
    return result;
}
