/*
 * Defines the prompt's virtual destructor out of line, in one translation unit.
 */
#include "location/breaklockprompt.h"

BreakLockPrompt::~BreakLockPrompt() = default;
