#pragma once

#include "messagehandler.h"

// Shows each reported message in a modal box over the active window: the title, the owner's
// main text, and the message as the informative text.
class MessageBoxMessageHandler : public MessageHandler
{
public:
    explicit MessageBoxMessageHandler(const QString &title);

    QString title() const { return m_title; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    using MessageHandler::message;
    void message(const QString &text) override;

private:
    QString m_title;
    QString m_text;
};
