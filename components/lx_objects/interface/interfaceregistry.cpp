#include "interfaceregistry.h"

#include "interfaceconfiguration.h"
#include "interfacepage.h"
#include "newinterfacedata.h"

#include "streams/registry.h"

#include <mutex>

namespace {

template <typename T, typename Family = Archive::ObjectBase>
void registerRecord(quint32 code = T::TypeCode)
{
    if (!Archive::Registry::hasFactory(code))
        Archive::Registry::registerFactory<T, Family>(code);
}

// Value records that the registry can make on their own, each its own family.
template <typename T>
void registerValue()
{
    registerRecord<T, T>();
}

} // namespace

void registerInterfaceClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerRecord<InterfaceConfiguration>();
        registerRecord<InterfacePage>();
        registerValue<InterfaceConfigurationHeader>();
        registerValue<NavigationButtonData>();
        registerValue<NavigationButtons>();
        registerValue<NewInterfaceData>();
        registerValue<NewInterfacePageData>();
    });
}
