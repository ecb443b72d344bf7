/*
 * Overwrites the handler's own text, so an empty message clears it.
 */
#include "model/lastmessagehandler.h"

void LastMessageHandler::message(const QString &text)
{
    QString::operator=(text);
}
