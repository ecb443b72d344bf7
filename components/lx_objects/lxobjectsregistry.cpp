#include "lxobjectsregistry.h"

#include "adjustment.h"
#include "audiobuses.h"
#include "composition.h"
#include "controller.h"
#include "customproperties.h"
#include "daliinterface.h"
#include "dalimonitoring.h"
#include "daliprojectproperties.h"
#include "daliscene.h"
#include "datetimemask.h"
#include "deviceaddress.h"
#include "ethernetsources.h"
#include "fixture.h"
#include "fixtureelement.h"
#include "fixtureinstance.h"
#include "fixturemodel.h"
#include "framearray.h"
#include "function.h"
#include "group.h"
#include "iominstance.h"
#include "iomodule.h"
#include "iomodulemetatypes.h"
#include "iomtypetracker.h"
#include "kinetpowersupply.h"
#include "layout.h"
#include "nonlocalcontrolleraddresses.h"
#include "pixelmatrix.h"
#include "pixturecontainer.h"
#include "pixturegroup.h"
#include "remotedevice.h"
#include "resourcekeys.h"
#include "trigger.h"
#include "triggeraction.h"
#include "triggercondition.h"
#include "triggerscript.h"
#include "universe.h"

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

void registerLxObjectClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        FrameArray::registerClass();
        registerRecord<Adjustment>();
        registerRecord<AudioBuses>();
        registerRecord<Composition>();
        registerRecord<Controller>();
        registerRecord<CustomProperties>();
        registerRecord<DaliInterface>();
        registerRecord<DaliProjectProperties>();
        registerRecord<DaliScene>();
        registerRecord<DaliSceneDirectory>(ArchiveDirectoryCode<DaliScene, 13>::value);
        registerRecord<EthernetSources>();
        registerRecord<Fixture>();
        registerRecord<FixtureElement>();
        registerRecord<FixtureInstance>();
        registerRecord<FixtureModel>();
        registerRecord<Function>();
        registerRecord<Group>();
        registerRecord<IoMInstance>();
        registerRecord<IoModule>();
        registerRecord<IoMTypeTracker>();
        registerRecord<KinetPowerSupply>();
        registerRecord<Layout>();
        registerRecord<NonLocalControllerAddresses>();
        registerRecord<PixelMatrix>();
        registerRecord<PixtureContainer>();
        registerRecord<PixtureGroup>();
        registerRecord<RemoteDevice>();
        registerRecord<ResourceKeys>();
        registerRecord<Trigger>();
        registerRecord<TriggerAction>();
        registerRecord<TriggerCondition>();
        registerRecord<TriggerDirectory>(ArchiveDirectoryCode<Trigger, 16>::value);
        registerRecord<TriggerScript>();
        registerRecord<Universe>();

        registerValue<DateTimeMask>();
        registerValue<DeviceAddress>();
        registerValue<IoMConfiguration>();
        registerValue<IoMContributor>();
        registerValue<IoMInstanceStatusVariable>();
        registerValue<IoMPackage>();
        registerValue<IoMPropertyEditorTemplate>();
        registerValue<IoMPropertyTemplate>();
        registerValue<IoMTriggerConditionActionTemplate>();
        registerValue<DaliMonitoring::BusRecord>();
        registerRecord<DaliMonitoring::BallastData, DaliMonitoring::AbstractBallastData>();
        registerRecord<DaliMonitoring::EmergencyBallastData, DaliMonitoring::AbstractBallastData>();

        registerIoModuleMetaTypes();
    });
}
