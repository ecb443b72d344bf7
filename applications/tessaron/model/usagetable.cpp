/*
 * Gives usage tables their empty stream functions and guards the number counter.
 */
#include "model/usagetable.h"

#include <stdexcept>

namespace Vesk {

void UsageTable::load(InStream &) {}

void UsageTable::save(OutStream &) {}

quint32 UsageTable::typeId() const
{
    return Archive::ObjectBase::TypeCode;
}

void UsageTable::requireBuilt() const
{
    if (m_rebuildFailed)
        throw std::runtime_error("The usage tables of this location could not be built; "
                                 "no new number can be handed out.");
}

quint32 NumberingUsageTable::takeNumber()
{
    // Checked before the counter moves, so a refused call uses up no number.
    requireBuilt();
    return m_nextNumber++;
}

} // namespace Vesk
