/*
 * Holds the process-wide tables that connect type codes, names and factories, and answers the
 * static Registry calls from them. The first call builds the tables from three built-in lists,
 * through the same add() that registerClass() uses later. registerFactory() then completes an
 * existing slot, so a code can resolve to its name long before anything can make it. Lookups by
 * code go through a direct array, lookups by name through a map that yields a code. Registration
 * mistakes throw std::logic_error, while nameForCode(), codeForName() and make() report failure
 * with std::runtime_error.
 */
#include "streams/registry.h"

#include "archive/directorybase.h"
#include "archive/objectbase.h"
#include "archive/objecttag.h"

#include <map>
#include <stdexcept>
#include <vector>

namespace Archive {

namespace {

// Decides whether registerFactory() accepts a code, which is the only test made on it: Value and
// Abstract are refused, Record and Polymorphic are treated alike. make() looks at the factory
// pointer instead, so a Record or Polymorphic code that has no factory yet fails there just as an
// abstract one does.
enum class Kind {
    Value,       // values, containers and database records: never made
    Abstract,    // abstract bases: never made
    Record,      // value records with a factory of their own
    Polymorphic, // stored objects and the other polymorphic families
};

// A plain aggregate of literals, so the tables are constant-initialised and ready for start-up
// code in any other source file. Codes need not ascend: 335 stands between 205 and 206 without
// effect, because byCode sorts them. Only rows that share a name depend on their order.
struct TableRow
{
    quint32 code;
    const char *name;
    Kind kind;
};

// In registration order: a name shared by several codes resolves to the first of them, which is
// always the lowest code.
const TableRow classTable[] = {
    {100, "GuiFeatures", Kind::Polymorphic},
    {101, "ProjectProperties", Kind::Polymorphic},
    {102, "TimelineProperties", Kind::Record},
    {103, "UserInterfaceState", Kind::Polymorphic},
    {104, "TimecodeBuses", Kind::Polymorphic},
    {105, "AudioBuses", Kind::Polymorphic},
    {106, "EthernetSources", Kind::Polymorphic},
    {107, "Trigger", Kind::Polymorphic},
    {108, "TriggerCondition", Kind::Polymorphic},
    {109, "TriggerAction", Kind::Polymorphic},
    {110, "Timeline", Kind::Polymorphic},
    {111, "Controller", Kind::Polymorphic},
    {112, "RangeMode", Kind::Record},
    {113, "ParamRange", Kind::Record},
    {114, "Parameter", Kind::Record},
    {115, "ConstChanInfo", Kind::Record},
    {116, "PatchPointData", Kind::Record},
    {117, "TimecodeBuses", Kind::Record},            // a record nested in TimecodeBuses
    {118, "GeoCoord", Kind::Record},
    {119, "DaylightSavingRule", Kind::Record},
    {120, "Fixture", Kind::Polymorphic},
    {121, "FixtureModelSpec", Kind::Record},
    {122, "FixtureInstance", Kind::Polymorphic},
    {123, "Function", Kind::Polymorphic},
    {124, "PatchMapEntry", Kind::Record},
    {125, "FixtureElement", Kind::Polymorphic},
    {126, "Group", Kind::Polymorphic},
    {127, "FixOrGroupKey", Kind::Record},
    {128, "PixelMatrix", Kind::Polymorphic},
    {129, "PatchRecord", Kind::Record},
    {130, "FixtureModelElement", Kind::Record},
    {131, "Layout", Kind::Polymorphic},
    {132, "DaliGroup", Kind::Record},
    {133, "DaliScene", Kind::Polymorphic},
    {134, "DaliInterface", Kind::Polymorphic},
    {135, "InterfaceConfigurationHeader", Kind::Record},
    {136, "InterfaceConfiguration", Kind::Polymorphic},
    {137, "InterfaceControl", Kind::Abstract},
    {138, "InterfaceButton", Kind::Polymorphic},
    {139, "InterfaceSlider", Kind::Polymorphic},
    {140, "InterfaceColourPicker", Kind::Polymorphic},
    {141, "InterfaceKeypad", Kind::Polymorphic},
    {142, "InterfaceLabel", Kind::Polymorphic},
    {143, "InterfaceClock", Kind::Polymorphic},
    {144, "NavigationButtons", Kind::Record},
    {145, "InterfacePage", Kind::Polymorphic},
    {146, "InterfacePageSwitcher", Kind::Polymorphic},
    {147, "SkinTransition", Kind::Record},
    {148, "InterfaceSkin", Kind::Record},
    {149, "InterfaceSkinSet", Kind::Record},
    {150, "SkinPropertyKey", Kind::Record},
    {151, "SkinProperty", Kind::Abstract},
    {152, "IntSkinProperty", Kind::Polymorphic},
    {153, "DoubleSkinProperty", Kind::Polymorphic},
    {154, "BoolSkinProperty", Kind::Polymorphic},
    {155, "StringSkinProperty", Kind::Polymorphic},
    {156, "ColourSkinProperty", Kind::Polymorphic},
    {157, "ImageSkinProperty", Kind::Polymorphic},
    {158, "ImageData", Kind::Record},
    {159, "SharedImageData", Kind::Record},
    {160, "InterfaceTheme", Kind::Polymorphic},
    {161, "DateTimeMask", Kind::Record},
    {162, "RDKey", Kind::Record},
    {163, "MidiMessage", Kind::Record},
    {164, "SerialString", Kind::Record},
    {165, "PlanTransformData", Kind::Record},
    {166, "RemoteDevice", Kind::Polymorphic},
    {167, "FrameArray", Kind::Polymorphic},
    {168, "TriggerWildcard", Kind::Record},
    {169, "LayoutProperties", Kind::Record},
    {170, "TriggerDirectory", Kind::Polymorphic},    // ArchiveDirectory of Trigger over array 16
    {171, "Lkel", Kind::Record},
    {172, "LookSequence", Kind::Record},
    {173, "Look", Kind::Record},
    {174, "Cue", Kind::Record},
    {175, "TimelineOptions", Kind::Record},
    {176, "Cuelist", Kind::Polymorphic},
    {177, "WebInterfaceProperties", Kind::Polymorphic},
    {178, "PixmatFixtureInfo", Kind::Record},
    {179, "ObjectFolder", Kind::Polymorphic},
    {180, "MediaClip", Kind::Polymorphic},
    {181, "DaliProjectProperties", Kind::Polymorphic},
    {182, "CustomPreset", Kind::Polymorphic},
    {183, "CustomPreset", Kind::Record},             // a record nested in CustomPreset
    {184, "CustomPreset", Kind::Record},             // a second record nested in CustomPreset
    {185, "ColourGradient", Kind::Record},
    {186, "RGBData", Kind::Record},
    {187, "TriggerScript", Kind::Polymorphic},
    {188, "DaliTestSchedule", Kind::Record},
    {189, "Universe", Kind::Polymorphic},
    {190, "Universe", Kind::Record},                 // a record nested in Universe (its kind-specific settings)
    {191, "Scene", Kind::Polymorphic},
    {192, "TimelineTransformData", Kind::Record},
    {193, "TimelineEl", Kind::Record},
    {194, "ContourParameters", Kind::Record},
    {195, "TextProperties", Kind::Record},
    {196, "TimelineFragment", Kind::Record},
    {197, "DynamicText", Kind::Record},
    {198, "DynamicTextPart", Kind::Record},
    {199, "DaliFixtureProperties", Kind::Record},
    {200, "KinetPowerSupply", Kind::Polymorphic},
    {201, "DaliSceneDirectory", Kind::Polymorphic},  // ArchiveDirectory of DaliScene over array 13
    {202, "FontData", Kind::Polymorphic},
    {203, "CustomProperties", Kind::Polymorphic},
    {204, "BitmapFont", Kind::Record},
    {205, "LegacyBitmapFontMetrics", Kind::Record},
    {335, "BitmapFont", Kind::Record},               // a record nested in BitmapFont
    {206, "DaliTestSettings", Kind::Record},
    {207, "TextSlotValues", Kind::Polymorphic},
    {208, "CrossfadePath", Kind::Polymorphic},
    {209, "FxTable", Kind::Polymorphic},
    {210, "DimmerCurve", Kind::Polymorphic},
    {211, "ResourceKeys", Kind::Polymorphic},
    {212, "NonLocalControllerAddresses", Kind::Polymorphic},
    {213, "DaliMonitoring", Kind::Record},           // a DALI monitoring record
    {214, "DaliMonitoring", Kind::Abstract},         // DaliMonitoring::AbstractBallastData
    {215, "DaliMonitoring", Kind::Polymorphic},      // DaliMonitoring::BallastData
    {216, "DaliMonitoring", Kind::Polymorphic},      // DaliMonitoring::EmergencyBallastData
    {230, "FixtureModel", Kind::Polymorphic},
    {250, "Composition", Kind::Polymorphic},
    {251, "LookFragment", Kind::Record},
    {252, "GvjPatchRecord", Kind::Record},
    {253, "ContentTarget", Kind::Record},
    {254, "FreeUserNumbers", Kind::Record},
    {255, "PixtureContainer", Kind::Polymorphic},
    {256, "Pixture", Kind::Record},
    {257, "ContentTargetInstance", Kind::Record},
    {258, "Orvik", Kind::Record},
    {259, "ColourDataState", Kind::Polymorphic},
    {260, "BrowserState", Kind::Polymorphic},
    {261, "LayoutManagerState", Kind::Polymorphic},
    {262, "InterfaceManagerState", Kind::Polymorphic},
    {263, "ReportWidgetState", Kind::Polymorphic},
    {264, "ExportWizardState", Kind::Polymorphic},
    {265, "PixelMatrixViewState", Kind::Polymorphic},
    {266, "DaliViewState", Kind::Polymorphic},
    {267, "TimelineViewState", Kind::Polymorphic},
    {268, "TriggerViewState", Kind::Polymorphic},
    {269, "BrowserModelPath", Kind::Record},
    {270, "HueTable", Kind::Record},
    {271, "NewInterfacePageData", Kind::Record},
    {272, "NavigationButtonData", Kind::Record},
    {273, "ParticleSystem", Kind::Record},
    {274, "CueMacro", Kind::Record},
    {275, "DaliEl", Kind::Record},
    {276, "IoModule", Kind::Polymorphic},
    {277, "IoMPropertyEditorTemplate", Kind::Record},
    {278, "IoMPropertyTemplate", Kind::Record},
    {279, "IoMTriggerConditionActionTemplate", Kind::Record},
    {280, "IoMConfiguration", Kind::Record},
    {281, "IoMInstance", Kind::Polymorphic},
    {282, "IoMContributor", Kind::Record},
    {283, "IoMPackage", Kind::Record},
    {284, "IoMTypeTracker", Kind::Polymorphic},
    {285, "SourceCodeEditorData", Kind::Record},
    {295, "InterfaceFont", Kind::Polymorphic},
    {296, "NewInterfaceData", Kind::Record},
    {297, "RDMKey", Kind::Record},
    {298, "Look", Kind::Record},                     // a record nested in Look
    {299, "DuplicateChanInfo", Kind::Record},
    {330, "IoMManagerState", Kind::Polymorphic},
    {331, "IoMTypeKey", Kind::Record},
    {332, "WaypointSection", Kind::Record},
    {333, "WaypointSection", Kind::Record},          // a record nested in WaypointSection
    {334, "PatchViewState", Kind::Polymorphic},
    {336, "ProjectReplication", Kind::Polymorphic},
    {350, "Vesk", Kind::Polymorphic},                // Vesk::Project
    {351, "Vesk", Kind::Polymorphic},                // Vesk::Panorama
    {352, "Vesk", Kind::Polymorphic},                // Vesk::PanoramaViewState
    {353, "Vesk", Kind::Polymorphic},                // Vesk::ProjectViewState
    {379, "Vesk", Kind::Polymorphic},                // Vesk::ScheduleViewState
    {354, "Vesk", Kind::Polymorphic},                // Vesk::Schedule
    {355, "Vesk", Kind::Polymorphic},                // Vesk::Playlist
    {356, "Vesk", Kind::Abstract},                   // Vesk::PlayAction
    {357, "Vesk", Kind::Polymorphic},                // Vesk::JumpPlayAction
    {358, "Vesk", Kind::Polymorphic},                // Vesk::MediaPlayAction
    {359, "Vesk", Kind::Polymorphic},                // Vesk::DelayPlayAction
    {360, "Vesk", Kind::Polymorphic},                // Vesk::TriggerPlayAction
    {361, "Vesk", Kind::Polymorphic},                // Vesk::TimelinePlayAction
    {362, "Vesk", Kind::Polymorphic},                // Vesk::IntensityPlayAction
    {363, "Vesk", Kind::Polymorphic},                // Vesk::PanoramaContentInstance
    {364, "Vesk", Kind::Record},                     // Vesk::ScheduleRecurrence
    {365, "ProjectProvenance", Kind::Polymorphic},
    {366, "ProvenanceRecord", Kind::Record},
    {376, "Vesk", Kind::Record},                     // the key of Vesk::MediaResource (three ids)
    {377, "Vesk", Kind::Polymorphic},                // Vesk::MediaResource
    {378, "LocationData", Kind::Record},
    {380, "NodeKey", Kind::Record},
    {381, "Vesk", Kind::Polymorphic},                // Vesk::PasswordStore
    {382, "Vesk", Kind::Polymorphic},                // Vesk::OverrideProperties
    {400, "DaliPatchRecord", Kind::Record},
    {401, "Adjustment", Kind::Polymorphic},
    {402, "OutputMask", Kind::Record},
    {403, "DaliMacro", Kind::Record},
    {404, "Vesk", Kind::Polymorphic},                // ArchiveDirectory of Vesk::Playlist over array 5
    {405, "Vesk", Kind::Polymorphic},                // Vesk::User
    {406, "PixtureGroup", Kind::Polymorphic},
    {407, "Controller", Kind::Record},               // a record nested in Controller (one per-replication entry)
    {408, "DaliEl", Kind::Record},                   // a record nested in DaliEl
    {420, "IoMInstanceStatusVariable", Kind::Record},
    {421, "FixtureModelKey", Kind::Record},
};

// The Tables constructor sets the factories of ObjectBase, DirectoryBase and ObjectTag itself, by
// their TypeCode, so a later registerFactory() for one of those codes throws as a duplicate.
const TableRow databaseTable[] = {
    {50, "OldFormatArchiveDatabase", Kind::Value},
    {51, "ArchiveArray", Kind::Value},
    {52, "ObjectBase", Kind::Polymorphic},
    {53, "DirectoryBase", Kind::Record},
    {54, "ArchiveFileObjectPtr", Kind::Value},
    {55, "ObjectTag", Kind::Record},
    {56, "ArchiveDatabase", Kind::Value},
};

// These rows exist so that codes and names resolve; being Value throughout, they refuse a factory
// and make() throws for them. The numbering has gaps: 15 and 17 have no row, so nameForCode(15)
// throws unless registerClass() has added that code.
const TableRow valueTable[] = {
    {0, "int32", Kind::Value},      {1, "int16", Kind::Value},     {2, "int8", Kind::Value},
    {3, "uint32", Kind::Value},     {4, "uint16", Kind::Value},    {5, "uint8", Kind::Value},
    {6, "vector", Kind::Value},     {7, "list", Kind::Value},      {8, "map", Kind::Value},
    {9, "set", Kind::Value},        {10, "float", Kind::Value},    {11, "double", Kind::Value},
    {12, "bool", Kind::Value},      {13, "string", Kind::Value},   {14, "QUuid", Kind::Value},
    {16, "pair", Kind::Value},      {18, "NULL", Kind::Value},     {19, "bitset", Kind::Value},
    {20, "QHash", Kind::Value},     {21, "QByteArray", Kind::Value}, {22, "QDateTime", Kind::Value},
    {23, "QDate", Kind::Value},     {24, "bitvector", Kind::Value}, {25, "QTime", Kind::Value},
    {26, "QRect", Kind::Value},     {27, "QSize", Kind::Value},    {28, "uint64", Kind::Value},
    {29, "QPointF", Kind::Value},   {30, "QSizeF", Kind::Value},   {31, "QList", Kind::Value},
    {32, "QVariant", Kind::Value},  {33, "QStringList", Kind::Value}, {34, "array", Kind::Value},
    {35, "DateTime", Kind::Value},  {36, "int64", Kind::Value},
};

// The registered state of one code. After add() the code, name and kind stay fixed; only factory,
// family and destroy are filled in later.
struct Slot
{
    Registry::Entry entry;
    Kind kind;
};

// Codes below this bound are also indexed directly; make() is on the path of every object read.
constexpr quint32 fastCodes = 65536;

// Three views of one set of slots: byCode owns them, direct points into it and byName leads to a
// code. Insertions go through add(), which keeps the three in step; an entry put straight into one
// container would be missed by the others.
class Tables
{
public:
    // Built on the first call, whatever the initialisation order of other source files, and C++11
    // makes that construction thread-safe. If add() refuses a built-in row, the exception leaves
    // the constructor, so the first registry call throws std::logic_error and a later call tries
    // the construction again.
    static Tables &instance()
    {
        static Tables tables;
        return tables;
    }

    // Both checks come before the first insertion, so a refused entry leaves the containers as
    // they were. 65535 is the highest code accepted; 65536 throws.
    void add(const Registry::Entry &entry, Kind kind)
    {
        // The binary form stores codes in 16 bits.
        if (entry.code > 0xFFFF)
            throw std::logic_error(QStringLiteral("Type code %1 out of range").arg(entry.code).toLatin1().toStdString());
        // Without this check operator[] below would hand back the existing slot, and the
        // assignments would overwrite its name and factory.
        if (byCode.count(entry.code) != 0)
            throw std::logic_error(QStringLiteral("Duplicate registration for code %1").arg(entry.code).toLatin1().toStdString());
        // A std::map does not move its nodes, so the address stored in direct below stays valid
        // while later codes are added. A container that relocates its elements, such as a
        // std::vector, would leave dangling pointers there.
        Slot &slot = byCode[entry.code];
        slot.entry = entry;
        slot.kind = kind;
        // TimecodeBuses comes with 104 and again with 117: emplace() does nothing the second time,
        // so the name gives 104, and 117 is reachable by code alone.
        byName.emplace(entry.name, entry.code); // keeps the first code of a name
        if (entry.code < fastCodes)
            direct[entry.code] = &slot;
    }

    const Slot *find(quint32 code) const
    {
        // direct has an element for each code below fastCodes, null where nothing is registered,
        // so this needs neither a search nor a further range check.
        if (code < fastCodes)
            return direct[code];
        // The -1 that findCode() returns for an unknown name is 4294967295 as a quint32; it takes
        // this path and ends in null, so isRegistered() answers false for it.
        const auto it = byCode.find(code);
        return it == byCode.end() ? nullptr : &it->second;
    }

    // Casting const away is allowed because the slots in byCode are not const objects; find()
    // merely adds the const. A change made through this pointer is visible to later lookups at
    // once, since direct points to the same slot.
    Slot *findMutable(quint32 code) { return const_cast<Slot *>(find(code)); }

    std::map<quint32, Slot> byCode;
    std::map<QString, quint32> byName;
    // Takes 512 KiB with 8-byte pointers. The initialiser runs before the constructor body, which
    // matters because add() already writes into the vector from there.
    std::vector<const Slot *> direct = std::vector<const Slot *>(fastCodes, nullptr);

private:
    // Works on the members directly and must not call the static Registry functions: they go
    // through instance(), whose static object is still being constructed here, and re-entering
    // that is undefined behaviour.
    Tables()
    {
        for (const TableRow &row : classTable)
            addRow(row);
        for (const TableRow &row : databaseTable)
            addRow(row);
        for (const TableRow &row : valueTable)
            addRow(row);
        // The object store's own records live in this library.
        setFactory<ObjectBase, ObjectBase>(ObjectBase::TypeCode);
        setFactory<DirectoryBase, DirectoryBase>(DirectoryBase::TypeCode);
        setFactory<ObjectTag, ObjectTag>(ObjectTag::TypeCode);
    }

    // Sets a factory without the kind and duplicate checks of registerFactory(). at() throws
    // std::out_of_range for a code without a row, so the constructor must add the tables first.
    template <class T, class Family>
    void setFactory(quint32 code)
    {
        Slot &slot = byCode.at(code);
        // The pointer becomes a Family pointer before it turns into void, and destroy reverses
        // exactly that step. With multiple inheritance a T and its Family part can have different
        // addresses, so casting the void pointer straight to T could go wrong. If T is derived
        // from Family, deleting it this way needs a virtual destructor in Family.
        slot.entry.factory = [] { return static_cast<void *>(static_cast<Family *>(new T())); };
        slot.entry.family = std::type_index(typeid(Family));
        slot.entry.destroy = [](void *object) { delete static_cast<Family *>(object); };
    }

    // Factory, family and destroy keep their defaults, so a built-in code starts out known by name
    // but not makeable.
    void addRow(const TableRow &row)
    {
        Registry::Entry entry;
        entry.code = row.code;
        entry.name = QString::fromLatin1(row.name);
        add(entry, row.kind);
    }
};

// The text passes through Latin-1, so characters of a looked-up name outside that set do not
// survive into what(). Callers depend on this not returning: they use the slot or iterator
// straight after their check.
[[noreturn]] void throwRuntime(const QString &text)
{
    throw std::runtime_error(text.toLatin1().toStdString());
}

[[noreturn]] void throwLogic(const QString &text)
{
    throw std::logic_error(text.toLatin1().toStdString());
}

} // namespace

// An entry without a factory becomes a Value for good. For example, code 500 registered that way
// resolves by name and number, but registerFactory(500) then throws "No factory allowed for code
// 500".
void Registry::registerClass(const Entry &entry)
{
    Tables::instance().add(entry, entry.factory ? Kind::Polymorphic : Kind::Value);
}

void Registry::registerFactory(quint32 code, Factory factory, std::type_index family, Destroyer destroy)
{
    Slot *slot = Tables::instance().findMutable(code);
    if (!slot)
        throwLogic(QStringLiteral("Bad registry lookup, id %1").arg(code));
    if (slot->kind == Kind::Value || slot->kind == Kind::Abstract)
        throwLogic(QStringLiteral("No factory allowed for code %1").arg(code));
    if (slot->entry.factory)
        throwLogic(QStringLiteral("Duplicate registration for code %1").arg(code));
    // Written only after all three checks have passed, so a refused call leaves an earlier
    // registration intact.
    slot->entry.factory = factory;
    slot->entry.family = family;
    slot->entry.destroy = destroy;
}

bool Registry::isRegistered(quint32 code)
{
    return Tables::instance().find(code) != nullptr;
}

// Differs from isRegistered() for codes still waiting for their library: 107 is registered from
// the start, but this stays false until registerFactory(107) has run.
bool Registry::hasFactory(quint32 code)
{
    const Slot *slot = Tables::instance().find(code);
    return slot && slot->entry.factory;
}

// Not the inverse of codeForName() where names are shared: 333 gives "WaypointSection", and that
// name gives back 332.
QString Registry::nameForCode(quint32 code)
{
    const Slot *slot = Tables::instance().find(code);
    if (!slot)
        throwRuntime(QStringLiteral("Bad registry lookup, number %1").arg(code));
    return slot->entry.name;
}

quint32 Registry::codeForName(const QString &name)
{
    const Tables &tables = Tables::instance();
    const auto it = tables.byName.find(name);
    if (it == tables.byName.end())
        throwRuntime(QStringLiteral("Bad registry lookup, string %1").arg(name));
    return it->second;
}

quint32 Registry::findCode(const QString &name)
{
    const Tables &tables = Tables::instance();
    const auto it = tables.byName.find(name);
    // The marker cannot collide with a real code, because add() refuses everything above 0xFFFF.
    return it == tables.byName.end() ? quint32(-1) : it->second;
}

void *Registry::make(quint32 code)
{
    const Slot *slot = Tables::instance().find(code);
    if (!slot)
        throwRuntime(QStringLiteral("Bad registry lookup, id %1").arg(code));
    // Also reached for a concrete type whose library has not called registerFactory() yet, so this
    // message does not prove that the type is abstract.
    if (!slot->entry.factory)
        throwRuntime(QStringLiteral("Trying to make an abstract object, id %1").arg(code));
    return slot->entry.factory();
}

void *Registry::makeChecked(quint32 code, std::type_index family)
{
    const Slot *slot = Tables::instance().find(code);
    // Tested before anything is created, because an object already made would be known only by an
    // untyped pointer. Unknown codes and codes without a factory fall through to make() for its
    // own errors: 137 ends in "Trying to make an abstract object, id 137".
    if (slot && slot->entry.factory && slot->entry.family != family)
        throwRuntime(QStringLiteral("Wrong object type for id %1").arg(code));
    return make(code);
}

} // namespace Archive
