/*
 * Passes each message to MessagePrompt with a null parent, beside the stored texts.
 */
#include "messageboxmessagehandler.h"

#include "utils/messageprompt.h"

MessageBoxMessageHandler::MessageBoxMessageHandler(const QString &title) : m_title(title) {}

void MessageBoxMessageHandler::message(const QString &text)
{
    MessagePrompt::show(nullptr, m_title, m_text, text);
}
