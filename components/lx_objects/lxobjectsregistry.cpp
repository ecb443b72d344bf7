/*
 * Makes the stored classes known to the stream registry in one place, so that objects and values
 * can be matched to their type codes. The work sits in a single function that runs its body once
 * per process, however often it is called. Object classes come first, mostly through
 * registerRecord, then the value types, mostly through registerValue, and last two calls that
 * register related data. A type's code normally comes with the type; a few calls pass it
 * explicitly.
 */
#include "lx_objects/lxobjectsregistry.h"

#include "lx_objects/adjustment.h"
#include "lx_objects/audiobuses.h"
#include "lx_objects/browsermodelpath.h"
#include "lx_objects/browserstate.h"
#include "lx_objects/colourdatastate.h"
#include "lx_objects/colourgradient.h"
#include "lx_objects/composition.h"
#include "lx_objects/contenttarget.h"
#include "lx_objects/controller.h"
#include "lx_objects/crossfadepath.h"
#include "lx_objects/cue.h"
#include "lx_objects/cuelist.h"
#include "lx_objects/custompreset.h"
#include "lx_objects/customproperties.h"
#include "lx_objects/daliel.h"
#include "lx_objects/daliinterface.h"
#include "lx_objects/dalimonitoring.h"
#include "lx_objects/daliprojectproperties.h"
#include "lx_objects/daliscene.h"
#include "lx_objects/daliviewstate.h"
#include "lx_objects/datetimemask.h"
#include "lx_objects/deviceaddress.h"
#include "lx_objects/dimmercurve.h"
#include "lx_objects/ethernetsources.h"
#include "lx_objects/exportwizardstate.h"
#include "lx_objects/fixorgroupkey.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixtureinstance.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/fixturemodelkey.h"
#include "lx_objects/fixturemodelspec.h"
#include "lx_objects/framearray.h"
#include "lx_objects/function.h"
#include "lx_objects/fxtable.h"
#include "lx_objects/group.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/iominstance.h"
#include "lx_objects/iommanagerstate.h"
#include "lx_objects/iomodule.h"
#include "lx_objects/iomodulemetatypes.h"
#include "lx_objects/iomtypetracker.h"
#include "lx_objects/kinetpowersupply.h"
#include "lx_objects/layout.h"
#include "lx_objects/layoutmanagerstate.h"
#include "lx_objects/locationdata.h"
#include "lx_objects/midimessage.h"
#include "lx_objects/nonlocalcontrolleraddresses.h"
#include "lx_objects/objectfolder.h"
#include "lx_objects/orvik.h"
#include "lx_objects/outputmask.h"
#include "lx_objects/particlesystem.h"
#include "lx_objects/patchmapentry.h"
#include "lx_objects/patchrecord.h"
#include "lx_objects/patchviewstate.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/pixelmatrixviewstate.h"
#include "lx_objects/pixmatfixtureinfo.h"
#include "lx_objects/pixture.h"
#include "lx_objects/pixturecontainer.h"
#include "lx_objects/pixturegroup.h"
#include "lx_objects/projectproperties.h"
#include "lx_objects/projectprovenance.h"
#include "lx_objects/projectreplication.h"
#include "lx_objects/rdkey.h"
#include "lx_objects/rdmkey.h"
#include "lx_objects/registryhelpers.h"
#include "lx_objects/remotedevice.h"
#include "lx_objects/reportwidgetstate.h"
#include "lx_objects/resourcekeys.h"
#include "lx_objects/scene.h"
#include "lx_objects/serialstring.h"
#include "lx_objects/sourcecodeeditordata.h"
#include "lx_objects/textslotvalues.h"
#include "lx_objects/timecodebuses.h"
#include "lx_objects/timeline.h"
#include "lx_objects/timelinetransformdata.h"
#include "lx_objects/timelineviewstate.h"
#include "lx_objects/trigger.h"
#include "lx_objects/triggeraction.h"
#include "lx_objects/triggercondition.h"
#include "lx_objects/triggerscript.h"
#include "lx_objects/triggerviewstate.h"
#include "lx_objects/universe.h"
#include "lx_objects/universekey.h"
#include "lx_objects/userinterfacestate.h"
#include "lx_objects/webinterfaceproperties.h"
#include "streams/registry.h"

#include "streams/registry.h"

#include <mutex>

using RegistryHelpers::registerRecord;
using RegistryHelpers::registerValue;

namespace {

// These codes are passed by hand below. DaylightSavingRule, for one, declares no TypeCode, unlike
// LocationData, which contains it. The numbers belong to the stored form, so changing one would
// break the match with existing data.
constexpr quint32 RGBDataCode = 186;
constexpr quint32 GeoCoordCode = 118;
constexpr quint32 DaylightSavingRuleCode = 119;

} // namespace

// May be called repeatedly and from several threads. Once it returns normally, the registrations
// below have been made.
void registerLxObjectClasses()
{
    // Must be static: a flag created anew on each call would let the registrations run again.
    static std::once_flag once;
    // Threads that arrive during the first run wait for it to finish instead of going on with a
    // half-filled registry. Should the body throw, the flag stays unset and the next call starts
    // again from the top.
    std::call_once(once, [] {
        // These two classes register themselves through a static function of their own instead of
        // the shared helper.
        FrameArray::registerClass();
        ObjectFolder::registerClass();
        // Classes in this group such as Layout and KinetPowerSupply derive from
        // Archive::ObjectBase, with virtual load, save, typeId and clone. A new class of that sort
        // needs its include above and a line here.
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
        // A directory's code is derived from its element class and a number through
        // ArchiveDirectoryCode, so it has to be passed in; altering either template argument would
        // select another code.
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
        // The tracker's map is keyed by IoMTypeKey, which has a code of its own, 331, and is
        // registered further down among the values.
        registerRecord<IoMTypeTracker>();
        registerRecord<KinetPowerSupply>();
        registerRecord<Layout>();
        // Registered under its own code 261 even though its stored content is entirely that of
        // AbstractPlanState; the code is what tells it from other plan states.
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
        // The same scheme as for the DALI scenes, here with 16, the number of the trigger array
        // that IoMTypeTracker also covers.
        registerRecord<TriggerDirectory>(ArchiveDirectoryCode<Trigger, 16>::value);
        registerRecord<TriggerScript>();
        registerRecord<TriggerViewState>();
        registerRecord<Universe>();
        registerRecord<UserInterfaceState>();
        registerRecord<WebInterfaceProperties>();

        // From here on come mostly value types. Those such as IoMTypeKey, LayoutProperties and
        // Lkel have no common base or virtual functions; their load and save are plain members,
        // and they live inside other objects or containers.
        registerValue<BrowserModelPath>();
        registerValue<ColourGradient>();
        registerValue<ConstChanInfo>();
        registerValue<ContentTarget>();
        registerValue<ContentTargetInstance>();
        // The code of this nested type is a constant of the enclosing Controller, so it is handed
        // over explicitly.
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
        // Its code 169 is also the tag that Layout writes around its settings, so the constant
        // serves both uses and cannot change for one alone.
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
        // Takes its code from the constant at the top, as GeoCoord and DaylightSavingRule do
        // below.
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
        // These two are records despite their place among the values. The second template argument
        // names the abstract base they share, which the single-argument calls above do without.
        registerRecord<DaliMonitoring::BallastData, DaliMonitoring::AbstractBallastData>();
        registerRecord<DaliMonitoring::EmergencyBallastData, DaliMonitoring::AbstractBallastData>();

        registerValue<ContourParameters>();
        registerValue<Cue>();
        registerValue<CueMacro>();
        registerValue<DynamicText>();
        registerValue<DynamicTextPart>();
        registerValue<Lkel>();
        // A look holds Lkel, LookFragment, LookKeyMap and LookSequence values, and each of these
        // has its own code (171, 251, 298 and 172), hence the separate lines around this one.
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
        // Adds the kind categories of timeline elements, in the same guarded block as the
        // TimelineEl registration so that it is not repeated by later calls to this function.
        TimelineEl::registerKindCategories();

        // IoMTriggerData calls this too, before each load and save, so the function has to
        // tolerate being run many times; the call here covers code that streams IO-module values
        // by another route.
        registerIoModuleMetaTypes();
    });
}
