/*
 * Holds the login target's defaulted destructor outside its class body.
 */
#include "app/logintarget.h"

LoginTarget::~LoginTarget() = default;
