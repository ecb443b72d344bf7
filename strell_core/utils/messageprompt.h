#pragma once

#include <QString>

class QObject;

// Shows a modal message with only an OK button, or asks a warning question. The core and the
// model sit below the widgets, so the GUI installs a message-box prompt at start and tests install one
// that records what was shown and scripts the answers. Without a prompt the message goes to the
// debug output and a question is answered with Cancel. GUI thread only.
class MessagePrompt
{
public:
    virtual ~MessagePrompt();

    // parent: the widget to show over; null for the active window.
    virtual void showMessage(QObject *parent, const QString &title, const QString &text,
                             const QString &informativeText) = 0;

    // A warning with the buttons acceptText and Cancel, Cancel being the default; true only
    // when acceptText was chosen. The default answers Cancel.
    virtual bool askWarning(QObject *parent, const QString &title, const QString &text, const QString &acceptText);
    // A question with an informative line and the buttons acceptText and Cancel; true only when
    // acceptText was chosen. The default answers Cancel.
    virtual bool askQuestion(QObject *parent, const QString &title, const QString &text,
                             const QString &informativeText, const QString &acceptText);

    // The installed prompt, or null. The caller keeps ownership.
    static MessagePrompt *instance();
    static void setInstance(MessagePrompt *prompt);
    // Through the installed prompt, or to the debug output.
    static void show(QObject *parent, const QString &title, const QString &text, const QString &informativeText);
    static bool ask(QObject *parent, const QString &title, const QString &text, const QString &acceptText);
    static bool askWithDetail(QObject *parent, const QString &title, const QString &text,
                              const QString &informativeText, const QString &acceptText);
};
