#pragma once

#include <QString>
#include <QStringList>

class QObject;

// Shows a modal message with only an OK button, or asks a warning question. The model sits
// below the widgets, so the GUI installs a message-box prompt at start and tests install one
// that records what was shown and scripts the answers. Without a prompt the gap is reported as a
// missing service, the message goes to the debug output and a question is answered with Cancel. GUI thread only.
class MessagePrompt
{
public:
    virtual ~MessagePrompt();

    // parent: the widget to show over; null for the active window.
    virtual void showMessage(QObject *parent, const QString &title, const QString &text,
                             const QString &informativeText) = 0;

    // What a message with only OK says by its icon: showMessage's is Critical.
    enum class Icon { Critical, Warning, Information };
    // The default shows it as showMessage does.
    virtual void showMessageWithIcon(QObject *parent, Icon icon, const QString &title, const QString &text,
                                     const QString &informativeText);

    // A warning with the buttons acceptText and Cancel, Cancel being the default; true only
    // when acceptText was chosen. The default answers Cancel.
    virtual bool askWarning(QObject *parent, const QString &title, const QString &text, const QString &acceptText);

    // The buttons of a question, with the values of the widgets' standard buttons.
    enum Button : int {
        Ok = 0x00000400,
        Save = 0x00000800,
        Yes = 0x00004000,
        No = 0x00010000,
        Ignore = 0x00100000,
        Cancel = 0x00400000,
        Discard = 0x00800000,
    };
    // A question offering buttons (Button values or'ed), defaultButton preselected; returns the
    // button chosen. The default answers Cancel when offered, else No.
    virtual int askQuestion(QObject *parent, const QString &title, const QString &text,
                            const QString &informativeText, int buttons, int defaultButton);
    // A warning whose detailedText the user can unfold. With an acceptText the buttons are
    // acceptText and Cancel and the answer is true only when acceptText was chosen; without one
    // there is only OK and the answer is false. Cancel is the default button unless acceptByDefault.
    // The default leaves the details out.
    virtual bool showDetailed(QObject *parent, const QString &title, const QString &text,
                              const QString &informativeText, const QString &detailedText,
                              const QString &acceptText, bool acceptByDefault);

    // A question with buttons of the caller's own texts beside Cancel, the first being the
    // affirmative one and the others actions; returns the index of the text chosen, or -1 for
    // Cancel. The default answers Cancel.
    virtual int askChoice(QObject *parent, const QString &title, const QString &text, const QStringList &choices);

    // The installed prompt, or null. The caller keeps ownership.
    static MessagePrompt *instance();
    static void setInstance(MessagePrompt *prompt);
    // Through the installed prompt, or to the debug output.
    static void show(QObject *parent, const QString &title, const QString &text, const QString &informativeText);
    static void show(QObject *parent, Icon icon, const QString &title, const QString &text,
                     const QString &informativeText);
    static bool ask(QObject *parent, const QString &title, const QString &text, const QString &acceptText);
    static int question(QObject *parent, const QString &title, const QString &text, const QString &informativeText,
                        int buttons, int defaultButton);
    static int choice(QObject *parent, const QString &title, const QString &text, const QStringList &choices);
    static bool detailed(QObject *parent, const QString &title, const QString &text, const QString &informativeText,
                         const QString &detailedText, const QString &acceptText, bool acceptByDefault = false);
};
