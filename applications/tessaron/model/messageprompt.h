#pragma once

#include <QString>

class QObject;

// Shows a modal message with only an OK button. The model sits below the widgets, so the GUI
// installs a message-box prompt at start and tests install one that records what was shown.
// Without a prompt the message goes to the debug output. GUI thread only.
class MessagePrompt
{
public:
    virtual ~MessagePrompt();

    // parent: the widget to show over; null for the active window.
    virtual void showMessage(QObject *parent, const QString &title, const QString &text,
                             const QString &informativeText) = 0;

    // The installed prompt, or null. The caller keeps ownership.
    static MessagePrompt *instance();
    static void setInstance(MessagePrompt *prompt);
    // Through the installed prompt, or to the debug output.
    static void show(QObject *parent, const QString &title, const QString &text, const QString &informativeText);
};
