#pragma once

#include "utils/messageprompt.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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
    };

    RecordingPrompt() { MessagePrompt::setInstance(this); }
    ~RecordingPrompt() override { MessagePrompt::setInstance(nullptr); }

    void showMessage(QObject *parent, const QString &title, const QString &text,
                     const QString &informativeText) override
    {
        shown.append({parent, title, text, informativeText});
    }

    bool askWarning(QObject *parent, const QString &title, const QString &text, const QString &acceptText) override
    {
        asked.append({parent, title, text, acceptText});
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    bool askQuestion(QObject *parent, const QString &title, const QString &text, const QString &informativeText,
                     const QString &acceptText) override
    {
        questions.append({parent, title, text, informativeText});
        acceptTexts.append(acceptText);
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QList<Shown> shown;
    // The accept button's text stands in informativeText.
    QList<Shown> asked;
    // Questions with an informative line, and their accept buttons' texts.
    QList<Shown> questions;
    QStringList acceptTexts;
    QList<bool> answers;
};
