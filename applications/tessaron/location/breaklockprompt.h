#pragma once

#include <QString>

// Asks the user whether to break the lock of a location that another instance seems to have
// open. The GUI installs a message-box prompt; tests install their own answer.
class BreakLockPrompt
{
public:
    virtual ~BreakLockPrompt();

    // True only when the user chose breakButton.
    virtual bool askBreakLock(const QString &title, const QString &text, const QString &informativeText,
                              const QString &breakButton) = 0;
};
