#pragma once

#include "archive/objectbase.h"
#include "streams/registry.h"

// Factories of the imported records, registered once whoever asks first.
namespace RegistryHelpers {

template <typename T, typename Family = Archive::ObjectBase>
void registerRecord(quint32 code = T::TypeCode)
{
    if (!Archive::Registry::hasFactory(code))
        Archive::Registry::registerFactory<T, Family>(code);
}

// Value records that the registry can make on their own, each its own family.
template <typename T>
void registerValue(quint32 code = T::TypeCode)
{
    registerRecord<T, T>(code);
}

} // namespace RegistryHelpers
