#pragma once

#include "location/breaklockprompt.h"

// Asks about breaking a location's lock through the installed message prompt: a warning with
// the break button and Cancel.
class PromptBreakLockPrompt : public BreakLockPrompt
{
public:
    bool askBreakLock(const QString &title, const QString &text, const QString &informativeText,
                      const QString &breakButton) override;
};
