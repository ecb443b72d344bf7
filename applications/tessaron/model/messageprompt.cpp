/*
 * Passes a message to the installed prompt, or prints it when none is set. The static pointer is
 * shared by every caller.
 */
#include "messageprompt.h"

#include "utils/debugoutput.h"

namespace {

MessagePrompt *installed = nullptr;

} // namespace

MessagePrompt::~MessagePrompt() = default;

MessagePrompt *MessagePrompt::instance()
{
    return installed;
}

void MessagePrompt::setInstance(MessagePrompt *prompt)
{
    // Null uninstalls the prompt; the earlier one is not deleted here.
    installed = prompt;
}

void MessagePrompt::show(QObject *parent, const QString &title, const QString &text, const QString &informativeText)
{
    if (installed) {
        installed->showMessage(parent, title, text, informativeText);
        return;
    }
    debugPrint("%s: %s %s\n", qUtf8Printable(title), qUtf8Printable(text), qUtf8Printable(informativeText));
}
