/*
 * Holds the lock prompt's defaulted destructor outside its class body.
 */
#include "app/location/breaklockprompt.h"

BreakLockPrompt::~BreakLockPrompt() = default;
