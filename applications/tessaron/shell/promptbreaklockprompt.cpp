/*
 * Hands the lock question to the message prompt with no parent window and returns its answer.
 */
#include "shell/promptbreaklockprompt.h"

#include "utils/messageprompt.h"

bool PromptBreakLockPrompt::askBreakLock(const QString &title, const QString &text, const QString &informativeText,
                                         const QString &breakButton)
{
    return MessagePrompt::detailed(nullptr, title, text, informativeText, QString(), breakButton);
}
