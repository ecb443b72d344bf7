#pragma once

#include "utils/messageprompt.h"

#include <QList>
#include <QObject>
#include <QString>

// Installs itself as the message prompt for its lifetime, records every message shown and
// every question asked, and answers questions from answers (Cancel when it runs out).
class RecordingPrompt : public MessagePrompt
{
public:
    struct Shown
    {
        QObject *parent;
        QString title;
        QString text;
        QString informativeText;
        Icon icon = Icon::Critical;
    };

    RecordingPrompt() { MessagePrompt::setInstance(this); }
    ~RecordingPrompt() override { MessagePrompt::setInstance(nullptr); }

    void showMessage(QObject *parent, const QString &title, const QString &text,
                     const QString &informativeText) override
    {
        shown.append({parent, title, text, informativeText});
    }

    void showMessageWithIcon(QObject *parent, Icon icon, const QString &title, const QString &text,
                             const QString &informativeText) override
    {
        shown.append({parent, title, text, informativeText, icon});
    }

    bool askWarning(QObject *parent, const QString &title, const QString &text, const QString &acceptText) override
    {
        asked.append({parent, title, text, acceptText});
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    int askQuestion(QObject *parent, const QString &title, const QString &text, const QString &informativeText,
                    int buttons, int) override
    {
        questions.append({parent, title, text, informativeText});
        if (!buttonAnswers.isEmpty())
            return buttonAnswers.takeFirst();
        return (buttons & Cancel) ? Cancel : No;
    }

    bool showDetailed(QObject *parent, const QString &title, const QString &text, const QString &informativeText,
                      const QString &detailedText, const QString &acceptText, bool acceptByDefault) override
    {
        detailed.append({{parent, title, text, informativeText}, detailedText, acceptText, acceptByDefault});
        if (acceptText.isEmpty())
            return false;
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    int askChoice(QObject *parent, const QString &title, const QString &text, const QStringList &offered) override
    {
        choices.append({parent, title, text, offered.join(QLatin1Char('|'))});
        return choiceAnswers.isEmpty() ? -1 : choiceAnswers.takeFirst();
    }

    struct Detailed
    {
        Shown box;
        QString detailedText;
        // Empty for a box with only OK.
        QString acceptText;
        bool acceptByDefault = false;
    };

    QList<Shown> shown;
    QList<Detailed> detailed;
    // The accept button's text stands in informativeText.
    QList<Shown> asked;
    QList<bool> answers;
    QList<Shown> questions;
    // The buttons chosen for questions, in order (Cancel, else No, when it runs out).
    QList<int> buttonAnswers;
    // Choices offered; the texts, joined by "|", stand in informativeText.
    QList<Shown> choices;
    // The indexes chosen, in order (-1, Cancel, when it runs out).
    QList<int> choiceAnswers;
};
