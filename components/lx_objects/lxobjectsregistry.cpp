#include "lxobjectsregistry.h"

#include "adjustment.h"
#include "audiobuses.h"
#include "browsermodelpath.h"
#include "browserstate.h"
#include "colourdatastate.h"
#include "colourgradient.h"
#include "composition.h"
#include "contenttarget.h"
#include "controller.h"
#include "crossfadepath.h"
#include "cue.h"
#include "cuelist.h"
#include "custompreset.h"
#include "customproperties.h"
#include "daliel.h"
#include "daliinterface.h"
#include "dalimonitoring.h"
#include "daliprojectproperties.h"
#include "daliscene.h"
#include "daliviewstate.h"
#include "datetimemask.h"
#include "deviceaddress.h"
#include "dimmercurve.h"
#include "ethernetsources.h"
#include "exportwizardstate.h"
#include "fixorgroupkey.h"
#include "fixture.h"
#include "fixtureelement.h"
#include "fixtureinstance.h"
#include "fixturemodel.h"
#include "fixturemodelkey.h"
#include "fixturemodelspec.h"
#include "framearray.h"
#include "function.h"
#include "fxtable.h"
#include "group.h"
#include "guifeatures.h"
#include "iominstance.h"
#include "iommanagerstate.h"
#include "iomodule.h"
#include "iomodulemetatypes.h"
#include "iomtypetracker.h"
#include "kinetpowersupply.h"
#include "layout.h"
#include "layoutmanagerstate.h"
#include "locationdata.h"
#include "midimessage.h"
#include "nonlocalcontrolleraddresses.h"
#include "objectfolder.h"
#include "orvik.h"
#include "outputmask.h"
#include "particlesystem.h"
#include "patchmapentry.h"
#include "patchrecord.h"
#include "patchviewstate.h"
#include "pixelmatrix.h"
#include "pixelmatrixviewstate.h"
#include "pixmatfixtureinfo.h"
#include "pixture.h"
#include "pixturecontainer.h"
#include "pixturegroup.h"
#include "projectproperties.h"
#include "projectprovenance.h"
#include "projectreplication.h"
#include "rdkey.h"
#include "rdmkey.h"
#include "registryhelpers.h"
#include "remotedevice.h"
#include "reportwidgetstate.h"
#include "resourcekeys.h"
#include "scene.h"
#include "serialstring.h"
#include "sourcecodeeditordata.h"
#include "streams/registry.h"
#include "textslotvalues.h"
#include "timecodebuses.h"
#include "timeline.h"
#include "timelinetransformdata.h"
#include "timelineviewstate.h"
#include "trigger.h"
#include "triggeraction.h"
#include "triggercondition.h"
#include "triggerscript.h"
#include "triggerviewstate.h"
#include "universe.h"
#include "universekey.h"
#include "userinterfacestate.h"
#include "webinterfaceproperties.h"

#include "streams/registry.h"

#include <mutex>

using RegistryHelpers::registerRecord;
using RegistryHelpers::registerValue;

namespace {

constexpr quint32 RGBDataCode = 186;
constexpr quint32 GeoCoordCode = 118;
constexpr quint32 DaylightSavingRuleCode = 119;

} // namespace

void registerLxObjectClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        FrameArray::registerClass();
        ObjectFolder::registerClass();
        registerRecord<Adjustment>();
        registerRecord<AudioBuses>();
        registerRecord<BrowserState>();
        registerRecord<ColourDataState>();
        registerRecord<Composition>();
        registerRecord<CrossfadePath>();
        registerRecord<Cuelist>();
        registerRecord<CustomPreset>();
        registerRecord<Controller>();
        registerRecord<CustomProperties>();
        registerRecord<DaliInterface>();
        registerRecord<DaliProjectProperties>();
        registerRecord<DaliScene>();
        registerRecord<DaliViewState>();
        registerRecord<DimmerCurve>();
        registerRecord<DaliSceneDirectory>(ArchiveDirectoryCode<DaliScene, 13>::value);
        registerRecord<EthernetSources>();
        registerRecord<ExportWizardState>();
        registerRecord<Fixture>();
        registerRecord<FixtureElement>();
        registerRecord<FixtureInstance>();
        registerRecord<FixtureModel>();
        registerRecord<Function>();
        registerRecord<FxTable>();
        registerRecord<Group>();
        registerRecord<GuiFeatures>();
        registerRecord<IoMInstance>();
        registerRecord<IoMManagerState>();
        registerRecord<IoModule>();
        registerRecord<IoMTypeTracker>();
        registerRecord<KinetPowerSupply>();
        registerRecord<Layout>();
        registerRecord<LayoutManagerState>();
        registerRecord<NonLocalControllerAddresses>();
        registerRecord<PatchViewState>();
        registerRecord<PixelMatrix>();
        registerRecord<PixelMatrixViewState>();
        registerRecord<PixtureContainer>();
        registerRecord<PixtureGroup>();
        registerRecord<ProjectProperties>();
        registerRecord<ProjectProvenance>();
        registerRecord<ProjectReplication>();
        registerRecord<RemoteDevice>();
        registerRecord<ReportWidgetState>();
        registerRecord<ResourceKeys>();
        registerRecord<Scene>();
        registerRecord<TextSlotValues>();
        registerRecord<TimecodeBuses>();
        registerRecord<Timeline>();
        registerRecord<TimelineViewState>();
        registerRecord<Trigger>();
        registerRecord<TriggerAction>();
        registerRecord<TriggerCondition>();
        registerRecord<TriggerDirectory>(ArchiveDirectoryCode<Trigger, 16>::value);
        registerRecord<TriggerScript>();
        registerRecord<TriggerViewState>();
        registerRecord<Universe>();
        registerRecord<UserInterfaceState>();
        registerRecord<WebInterfaceProperties>();

        registerValue<BrowserModelPath>();
        registerValue<ColourGradient>();
        registerValue<ConstChanInfo>();
        registerValue<ContentTarget>();
        registerValue<ContentTargetInstance>();
        registerValue<Controller::Replication>(Controller::ReplicationCode);
        registerValue<DaliEl>();
        registerValue<DaliFixtureProperties>();
        registerValue<DaliGroup>();
        registerValue<DaliPatchRecord>();
        registerValue<DaliTestSchedule>();
        registerValue<DaliTestSettings>();
        registerValue<DateTimeMask>();
        registerValue<DeviceAddress>();
        registerValue<DuplicateChanInfo>();
        registerValue<FixOrGroupKey>();
        registerValue<FixtureModelElement>();
        registerValue<FixtureModelKey>();
        registerValue<FixtureModelSpec>();
        registerValue<GvjPatchRecord>();
        registerValue<HueTable>();
        registerValue<IoMTypeKey>();
        registerValue<LayoutProperties>();
        registerValue<MidiMessage>();
        registerValue<Orvik>();
        registerValue<OutputMask>();
        registerValue<Parameter>();
        registerValue<ParamRange>();
        registerValue<PatchMapEntry>();
        registerValue<PatchPointData>();
        registerValue<PatchRecord>();
        registerValue<PixmatFixtureInfo>();
        registerValue<Pixture>();
        registerValue<RDKey>();
        registerValue<RDMKey>();
        registerValue<RGBData>(RGBDataCode);
        registerValue<SerialString>();
        registerValue<SourceCodeEditorData>();
        registerValue<TimelineTransformData>();
        registerValue<TriggerWildcard>();
        registerValue<UniverseKey>();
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

        registerValue<ContourParameters>();
        registerValue<Cue>();
        registerValue<CueMacro>();
        registerValue<DynamicText>();
        registerValue<DynamicTextPart>();
        registerValue<Lkel>();
        registerValue<Look>();
        registerValue<LookFragment>();
        registerValue<LookKeyMap>();
        registerValue<LookSequence>();
        registerValue<ParticleSystem>();
        registerValue<PresetParameterMap>();
        registerValue<PresetValue>();
        registerValue<TextProperties>();
        registerValue<TimelineEl>();
        registerValue<TimelineFragment>();
        registerValue<TimelineOptions>();
        registerValue<TimelineProperties>();
        registerValue<WaypointPoint>();
        registerValue<WaypointSection>();
        registerValue<GeoCoord>(GeoCoordCode);
        registerValue<DaylightSavingRule>(DaylightSavingRuleCode);
        registerValue<ProvenanceRecord>();
        registerValue<TimecodeBus>();
        TimelineEl::registerKindCategories();

        registerIoModuleMetaTypes();
    });
}
