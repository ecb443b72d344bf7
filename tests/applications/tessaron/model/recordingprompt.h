#pragma once

#include "messageprompt.h"

#include <QList>
#include <QObject>
#include <QString>

// Installs itself as the message prompt for its lifetime and records every message shown.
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

    QList<Shown> shown;
};
