/*
 * Registers the interface classes once per process: meta types and upgrade steps first, then the
 * records, then the plain values. A new interface class has to be added to this list with the
 * helper that fits its kind.
 */
#include "interfaceregistry.h"

#include "bitmapfont.h"
#include "doubleskinproperty.h"
#include "fontdata.h"
#include "interfacebutton.h"
#include "interfaceclock.h"
#include "interfacecolourpicker.h"
#include "interfaceconfiguration.h"
#include "interfacefont.h"
#include "interfacekeypad.h"
#include "interfacelabel.h"
#include "interfacemanagerstate.h"
#include "interfacepage.h"
#include "interfacepageswitcher.h"
#include "interfaceslider.h"
#include "interfacetheme.h"
#include "interfaceupgrade.h"
#include "intskinproperty.h"
#include "newinterfacedata.h"
#include "registryhelpers.h"
#include "skinpropertykey.h"
#include "themeapplier.h"

#include <mutex>

using RegistryHelpers::registerRecord;
using RegistryHelpers::registerValue;

void registerInterfaceClasses()
{
    // Concurrent callers wait until the first has finished, so on return the registration is
    // complete. If it throws, the flag stays unset and the next call starts again from the top.
    static std::once_flag once;
    std::call_once(once, [] {
        registerInterfaceMetaTypes();
        // Upgrade code skips interface steps whose slot is empty, so the steps are installed
        // together with the records they work on.
        InterfaceUpgrade::installUpgradeSteps();
        registerRecord<FontData>();
        registerRecord<InterfaceButton>();
        registerRecord<InterfaceClock>();
        registerRecord<InterfaceColourPicker>();
        registerRecord<InterfaceConfiguration>();
        registerRecord<InterfaceFont>();
        registerRecord<InterfaceKeypad>();
        registerRecord<InterfaceLabel>();
        registerRecord<InterfaceManagerState>();
        registerRecord<InterfacePage>();
        registerRecord<InterfacePageSwitcher>();
        registerRecord<InterfaceSlider>();
        registerRecord<InterfaceTheme>();
        // The property classes name SkinProperty as their common base; the records above leave
        // that argument at its default.
        registerRecord<IntSkinProperty, SkinProperty>();
        registerRecord<DoubleSkinProperty, SkinProperty>();
        registerRecord<BoolSkinProperty, SkinProperty>();
        registerRecord<StringSkinProperty, SkinProperty>();
        registerRecord<ColourSkinProperty, SkinProperty>();
        registerRecord<ImageSkinProperty, SkinProperty>();
        registerValue<BitmapFont>();
        registerValue<BitmapGlyph>();
        registerValue<InterfaceConfigurationHeader>();
        registerValue<NavigationButtonData>();
        registerValue<NavigationButtons>();
        registerValue<NewInterfaceData>();
        registerValue<NewInterfacePageData>();
        registerValue<SkinPropertyKey>();
    });
}
