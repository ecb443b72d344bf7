#include "utils/singleinstance.h"

#include "platform/namedlock.h"

namespace Strell {

SingleInstance::SingleInstance(const QString &key, bool throwIfNotUnique)
    : m_lock(std::make_unique<Platform::NamedLock>(key))
{
    if (!m_lock->tryLock() && m_lock->hasPlace() && throwIfNotUnique)
        throw InstanceNotUniqueException();
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::hasPlace() const
{
    return m_lock->hasPlace();
}

bool SingleInstance::isUnique() const
{
    // Without a private folder no lock can be had, nor could another instance hold one.
    return m_lock->isLocked() || !m_lock->hasPlace();
}

} // namespace Strell
