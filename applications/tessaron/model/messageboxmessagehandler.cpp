/*
 * Shows each message through MessagePrompt, with the title and main text held at that moment.
 */
#include "model/messageboxmessagehandler.h"

#include "utils/messageprompt.h"

MessageBoxMessageHandler::MessageBoxMessageHandler(const QString &title, const QString &text)
    : m_title(title), m_text(text)
{
}

void MessageBoxMessageHandler::message(const QString &text)
{
    MessagePrompt::show(nullptr, m_title, m_text, text);
}
