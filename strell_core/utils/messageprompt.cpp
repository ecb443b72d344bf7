/*
 * Routes messages and questions from code without widgets to one installed prompt object. The
 * static functions are the callers' entry: each forwards its arguments to the matching virtual
 * method, or, with no prompt installed, reports the gap, prints the text and returns the refusing
 * answer. The virtual defaults give the same refusing answers or fall back on simpler methods, so
 * a prompt has to implement only showMessage().
 */
#include "utils/messageprompt.h"

#include "utils/debugoutput.h"
#include "utils/missingservice.h"

namespace {

// Not owned and not cleared by the destructor: whoever installed the prompt must call
// setInstance() with null or another prompt before destroying it.
MessagePrompt *installed = nullptr;

// Shared by the default askQuestion() and by question() without a prompt, so both answer alike.
// Yes | No is 0x14000, which lacks the Cancel bit 0x400000, and gives No. No is returned even when
// it is not among the buttons, so callers must treat it as a refusal.
int unansweredQuestion(int buttons)
{
    return (buttons & MessagePrompt::Cancel) ? MessagePrompt::Cancel : MessagePrompt::No;
}

} // namespace

MessagePrompt::~MessagePrompt() = default;

void MessagePrompt::showMessageWithIcon(QObject *parent, Icon, const QString &title, const QString &text,
                                        const QString &informativeText)
{
    showMessage(parent, title, text, informativeText);
}

bool MessagePrompt::askWarning(QObject *, const QString &, const QString &, const QString &)
{
    return false;
}

int MessagePrompt::askQuestion(QObject *, const QString &, const QString &, const QString &, int buttons, int)
{
    return unansweredQuestion(buttons);
}

bool MessagePrompt::showDetailed(QObject *parent, const QString &title, const QString &text,
                                 const QString &informativeText, const QString &, const QString &acceptText,
                                 bool)
{
    // An empty acceptText means there is nothing to accept, so this is a plain message and the
    // answer is false. Otherwise the question goes to askWarning(), which has no parameter for the
    // informative text, the details or the default button.
    if (acceptText.isEmpty()) {
        showMessage(parent, title, text, informativeText);
        return false;
    }
    return askWarning(parent, title, text, acceptText);
}

int MessagePrompt::askChoice(QObject *, const QString &, const QString &, const QStringList &)
{
    // Index 0 is the first choice, so Cancel needs a value outside the list.
    return -1;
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
    // The macro expands here, so the warning carries this file and line, not those of the code
    // that called show().
    STRELL_MISSING_SERVICE("MessagePrompt");
    debugPrint("%s: %s %s\n", qUtf8Printable(title), qUtf8Printable(text), qUtf8Printable(informativeText));
}

void MessagePrompt::show(QObject *parent, Icon icon, const QString &title, const QString &text,
                         const QString &informativeText)
{
    if (installed) {
        installed->showMessageWithIcon(parent, icon, title, text, informativeText);
        return;
    }
    STRELL_MISSING_SERVICE("MessagePrompt");
    debugPrint("%s: %s %s\n", qUtf8Printable(title), qUtf8Printable(text), qUtf8Printable(informativeText));
}

bool MessagePrompt::ask(QObject *parent, const QString &title, const QString &text, const QString &acceptText)
{
    if (installed)
        return installed->askWarning(parent, title, text, acceptText);
    STRELL_MISSING_SERVICE("MessagePrompt");
    debugPrint("%s: %s (answered Cancel)\n", qUtf8Printable(title), qUtf8Printable(text));
    // The same answer as askWarning() gives by default: nothing goes ahead without a user's
    // consent.
    return false;
}

int MessagePrompt::question(QObject *parent, const QString &title, const QString &text, const QString &informativeText,
                            int buttons, int defaultButton)
{
    if (installed)
        return installed->askQuestion(parent, title, text, informativeText, buttons, defaultButton);
    STRELL_MISSING_SERVICE("MessagePrompt");
    debugPrint("%s: %s (not answered)\n", qUtf8Printable(title), qUtf8Printable(text));
    return unansweredQuestion(buttons);
}

int MessagePrompt::choice(QObject *parent, const QString &title, const QString &text, const QStringList &choices)
{
    if (installed)
        return installed->askChoice(parent, title, text, choices);
    STRELL_MISSING_SERVICE("MessagePrompt");
    debugPrint("%s: %s (answered Cancel)\n", qUtf8Printable(title), qUtf8Printable(text));
    return -1;
}

bool MessagePrompt::detailed(QObject *parent, const QString &title, const QString &text,
                             const QString &informativeText, const QString &detailedText, const QString &acceptText,
                             bool acceptByDefault)
{
    if (installed)
        return installed->showDetailed(parent, title, text, informativeText, detailedText, acceptText,
                                       acceptByDefault);
    STRELL_MISSING_SERVICE("MessagePrompt");
    // Unlike the default showDetailed(), this path does write out the detailed text, so it is not
    // lost when nobody can unfold it.
    debugPrint("%s: %s %s\n%s(answered Cancel)\n", qUtf8Printable(title), qUtf8Printable(text),
               qUtf8Printable(informativeText), qUtf8Printable(detailedText));
    return false;
}
