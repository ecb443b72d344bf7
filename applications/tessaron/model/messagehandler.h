#pragma once

#include <QString>

// The sink through which long operations (import, project loading, the usage rebuild) hand
// user-visible texts to their caller. Callers make one on the stack and pass it by reference;
// an operation never keeps it beyond its own call. GUI thread only.
class MessageHandler
{
public:
    virtual ~MessageHandler();
    // The first argument is ignored: the text goes on to message().
    virtual void message(int kind, const QString &text);
    virtual void message(const QString &text) = 0;
};
