#pragma once

#include "model/messagehandler.h"

#include <QStringList>

// Collects every message in order: the handler is itself that list.
class ConcatenatingMessageHandler : public QStringList, public MessageHandler
{
public:
    using MessageHandler::message;
    void message(const QString &text) override;
};
