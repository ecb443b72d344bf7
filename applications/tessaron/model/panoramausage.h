#pragma once

#include "model/usagetable.h"

namespace Vesk {

// Fixed usage table of the location: the next panorama number.
class PanoramaUsage : public NumberingUsageTable
{
public:
    PanoramaUsage *clone() const override;
};

} // namespace Vesk
