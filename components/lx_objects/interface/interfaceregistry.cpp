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
#include "registryhelpers.h"

#include <mutex>

using RegistryHelpers::registerRecord;
using RegistryHelpers::registerValue;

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
