#pragma once

#include "model/usagetable.h"

namespace Vesk {

// Fixed usage table of the location: the next user number.
class UserUsage : public NumberingUsageTable
{
public:
    UserUsage *clone() const override;
};

} // namespace Vesk
