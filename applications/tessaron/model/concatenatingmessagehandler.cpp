#include "concatenatingmessagehandler.h"

void ConcatenatingMessageHandler::message(const QString &text)
{
    append(text);
}
