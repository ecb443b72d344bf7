/*
 * Holds the out-of-line destructor of an otherwise abstract hook interface.
 */
#include "gui_kit/retranslationhook.h"

RetranslationHook::~RetranslationHook() = default;
