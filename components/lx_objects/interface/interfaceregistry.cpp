#include "interfaceregistry.h"

#include "interfacebutton.h"
#include "interfaceclock.h"
#include "interfacecolourpicker.h"
#include "interfaceconfiguration.h"
#include "interfacekeypad.h"
#include "interfacelabel.h"
#include "interfacepage.h"
#include "interfaceslider.h"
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
        registerRecord<InterfaceButton>();
        registerRecord<InterfaceClock>();
        registerRecord<InterfaceColourPicker>();
        registerRecord<InterfaceConfiguration>();
        registerRecord<InterfaceKeypad>();
        registerRecord<InterfaceLabel>();
        registerRecord<InterfacePage>();
        registerRecord<InterfaceSlider>();
        registerValue<InterfaceConfigurationHeader>();
        registerValue<NavigationButtonData>();
        registerValue<NavigationButtons>();
        registerValue<NewInterfaceData>();
        registerValue<NewInterfacePageData>();
    });
}
