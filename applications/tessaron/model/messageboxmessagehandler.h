#pragma once

#include "messagehandler.h"

#include <QString>

// Shows each message as the informative text of a modal box over the active window, under a
// fixed title and main text, through the installed MessagePrompt.
class MessageBoxMessageHandler : public MessageHandler
{
public:
    MessageBoxMessageHandler(const QString &title, const QString &text);

    using MessageHandler::message;
    void message(const QString &text) override;

private:
    QString m_title;
    QString m_text;
};
