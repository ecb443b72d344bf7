#include "logintarget.h"

LoginTarget::~LoginTarget() = default;
