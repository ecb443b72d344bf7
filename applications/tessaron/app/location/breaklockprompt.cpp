#include "breaklockprompt.h"

BreakLockPrompt::~BreakLockPrompt() = default;
