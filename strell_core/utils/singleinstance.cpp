#include "utils/singleinstance.h"

#include "platform/namedlock.h"

namespace Strell {

SingleInstance::SingleInstance(const QString &key, bool throwIfNotUnique)
    : m_lock(std::make_unique<Platform::NamedLock>(key))
{
    if (!m_lock->tryLock() && throwIfNotUnique)
        throw InstanceNotUniqueException();
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isUnique() const
{
    return m_lock->isLocked();
}

} // namespace Strell
