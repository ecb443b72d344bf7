#include "crash_reporter/crashreporterapplication.h"

#include "gui_kit/widgetfilechooser.h"
#include "gui_kit/widgetmessageprompt.h"

#include "platform/utf8locale.h"

#include <csignal>

int main(int argc, char **argv)
{
    // A report that reaches the file size limit fails its write, which is reported, instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    Platform::ensureUtf8Locale();
    int result = 0;
    {
        OrvikCrashReporterApplication app(argc, argv);
        WidgetFileChooser chooser;
        WidgetMessagePrompt prompt;
        FileChooser::setInstance(&chooser);
        MessagePrompt::setInstance(&prompt);
        result = app.exec();
        FileChooser::setInstance(nullptr);
        MessagePrompt::setInstance(nullptr);
    }
    return result;
}
