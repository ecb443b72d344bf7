/*
 * Registers the interface classes with the archive, once per process. Before the factories, it
 * registers the meta types and installs the upgrade steps for interfaces. Records and plain values
 * go through separate helpers, and the skin properties name SkinProperty as a second type. A new
 * streamed class that has to be created through the registry needs its own line here.
 */
#include "lx_interface/interfaceregistry.h"

#include "lx_interface/bitmapfont.h"
#include "lx_interface/doubleskinproperty.h"
#include "lx_interface/fontdata.h"
#include "lx_interface/interfacebutton.h"
#include "lx_interface/interfaceclock.h"
#include "lx_interface/interfacecolourpicker.h"
#include "lx_interface/interfaceconfiguration.h"
#include "lx_interface/interfacefont.h"
#include "lx_interface/interfacekeypad.h"
#include "lx_interface/interfacelabel.h"
#include "lx_interface/interfacemanagerstate.h"
#include "lx_interface/interfacepage.h"
#include "lx_interface/interfacepageswitcher.h"
#include "lx_interface/interfaceslider.h"
#include "lx_interface/interfacetheme.h"
#include "lx_interface/interfaceupgrade.h"
#include "lx_interface/intskinproperty.h"
#include "lx_interface/newinterfacedata.h"
#include "lx_interface/skinpropertykey.h"
#include "lx_interface/themeapplier.h"
#include "lx_objects/registryhelpers.h"

#include <mutex>

using RegistryHelpers::registerRecord;
using RegistryHelpers::registerValue;

void registerInterfaceClasses()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait until it has finished, so none returns with a
    // half-filled registry. If the lambda throws, the flag stays unset and the next call runs it
    // again from the top. The lambda must not call registerInterfaceClasses() itself, as that
    // would deadlock on the flag.
    std::call_once(once, [] {
        registerInterfaceMetaTypes();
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
        // InterfaceSkin and InterfaceSkinSet have no line of their own: InterfaceTheme::load() and
        // InterfaceSkinSet::load() construct them directly between their tags.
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
        // NavigationButtons is a plain struct with a static typeId(), not an ObjectBase, so it
        // belongs with the values.
        registerValue<NavigationButtons>();
        registerValue<NewInterfaceData>();
        registerValue<NewInterfacePageData>();
        registerValue<SkinPropertyKey>();
    });
}
