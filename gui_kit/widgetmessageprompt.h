#pragma once

#include "utils/messageprompt.h"

class QWidget;

// The message prompt shown with QMessageBox, over the parent when it is a widget and over the
// active window otherwise. The application installs one at start (MessagePrompt::setInstance).
class WidgetMessagePrompt : public MessagePrompt
{
public:
    void showMessage(QObject *parent, const QString &title, const QString &text,
                     const QString &informativeText) override;
    void showMessageWithIcon(QObject *parent, Icon icon, const QString &title, const QString &text,
                             const QString &informativeText) override;
    bool askWarning(QObject *parent, const QString &title, const QString &text, const QString &acceptText) override;
    int askQuestion(QObject *parent, const QString &title, const QString &text, const QString &informativeText,
                    int buttons, int defaultButton) override;
    bool showDetailed(QObject *parent, const QString &title, const QString &text, const QString &informativeText,
                      const QString &detailedText, const QString &acceptText, bool acceptByDefault) override;
    int askChoice(QObject *parent, const QString &title, const QString &text, const QStringList &choices) override;
};

// The widget a prompt or dialog asked for over parent is shown over: parent when it is a widget,
// else the active window.
QWidget *promptParentWidget(QObject *parent);
