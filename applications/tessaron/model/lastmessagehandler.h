#pragma once

#include "model/messagehandler.h"

#include <QString>

// Keeps only the last message: the handler is itself that text.
class LastMessageHandler : public QString, public MessageHandler
{
public:
    using MessageHandler::message;
    void message(const QString &text) override;
};
