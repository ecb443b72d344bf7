#pragma once

#include "model/messagehandler.h"

#include <QString>

// Shows each message as the informative text of a modal box over the active window, under a
// fixed title and the owner's main text, through the installed MessagePrompt. The owner may
// change the main text between the steps of a long operation.
class MessageBoxMessageHandler : public MessageHandler
{
public:
    explicit MessageBoxMessageHandler(const QString &title, const QString &text = QString());

    QString title() const { return m_title; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    using MessageHandler::message;
    void message(const QString &text) override;

private:
    QString m_title;
    QString m_text;
};
