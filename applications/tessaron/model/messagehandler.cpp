/*
 * Forwards a text with a kind to the text-only overload, dropping the kind.
 */
#include "model/messagehandler.h"

MessageHandler::~MessageHandler() = default;

void MessageHandler::message(int, const QString &text)
{
    message(text);
}
