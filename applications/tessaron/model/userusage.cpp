/*
 * Clones the table by copy construction, keeping its concrete type.
 */
#include "model/userusage.h"

namespace Vesk {

UserUsage *UserUsage::clone() const
{
    return new UserUsage(*this);
}

} // namespace Vesk
