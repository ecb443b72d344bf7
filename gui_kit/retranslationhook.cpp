#include "retranslationhook.h"

RetranslationHook::~RetranslationHook() = default;
