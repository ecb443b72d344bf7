/*
 * Clones through the copy constructor, so the copy keeps the numbering state.
 */
#include "model/panoramausage.h"

namespace Vesk {

PanoramaUsage *PanoramaUsage::clone() const
{
    return new PanoramaUsage(*this);
}

} // namespace Vesk
