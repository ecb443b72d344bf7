/*
 * Repeated and empty texts are kept as well; nothing is filtered.
 */
#include "model/concatenatingmessagehandler.h"

void ConcatenatingMessageHandler::message(const QString &text)
{
    append(text);
}
