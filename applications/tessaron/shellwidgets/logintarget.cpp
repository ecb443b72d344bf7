/*
 * Anchors the login interface's virtual destructor in one translation unit.
 */
#include "shellwidgets/logintarget.h"

LoginTarget::~LoginTarget() = default;
