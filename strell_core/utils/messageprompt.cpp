#include "utils/messageprompt.h"

#include "utils/debugoutput.h"

namespace {

MessagePrompt *installed = nullptr;

} // namespace

MessagePrompt::~MessagePrompt() = default;

bool MessagePrompt::askWarning(QObject *, const QString &, const QString &, const QString &)
{
    return false;
}

bool MessagePrompt::askQuestion(QObject *, const QString &, const QString &, const QString &, const QString &)
{
    return false;
}

MessagePrompt *MessagePrompt::instance()
{
    return installed;
}

void MessagePrompt::setInstance(MessagePrompt *prompt)
{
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

bool MessagePrompt::ask(QObject *parent, const QString &title, const QString &text, const QString &acceptText)
{
    if (installed)
        return installed->askWarning(parent, title, text, acceptText);
    debugPrint("%s: %s (answered Cancel)\n", qUtf8Printable(title), qUtf8Printable(text));
    return false;
}

bool MessagePrompt::askWithDetail(QObject *parent, const QString &title, const QString &text,
                                  const QString &informativeText, const QString &acceptText)
{
    if (installed)
        return installed->askQuestion(parent, title, text, informativeText, acceptText);
    debugPrint("%s: %s %s (answered Cancel)\n", qUtf8Printable(title), qUtf8Printable(text),
               qUtf8Printable(informativeText));
    return false;
}
