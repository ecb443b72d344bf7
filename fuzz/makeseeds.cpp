// Writes the seed corpora and the text-form dictionary of the fuzz targets with the program's
// own writers: fuzz_make_seeds <fuzz folder>. Run it again when a format changes.
#include "fuzzsupport.h"
#include "location/showprojectheader.h"
#include "lx_interface/bitmapfont.h"
#include "lx_interface/bitmapglyph.h"
#include "lx_interface/doubleskinproperty.h"
#include "lx_interface/fontdata.h"
#include "lx_interface/interfacelabel.h"
#include "lx_interface/interfacemanagerstate.h"
#include "lx_interface/interfaceskin.h"
#include "lx_interface/interfaceskinset.h"
#include "lx_interface/interfacetheme.h"
#include "lx_interface/intskinproperty.h"
#include "lx_interface/newinterfacedata.h"
#include "lx_interface/skinproperty.h"
#include "lx_interface/skinpropertykey.h"
#include "lx_objects/browsermodelpath.h"
#include "lx_objects/browserstate.h"
#include "lx_objects/colourgradient.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/cue.h"
#include "lx_objects/cuelist.h"
#include "lx_objects/cuemacro.h"
#include "lx_objects/daliel.h"
#include "lx_objects/daliinterface.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/dynamictext.h"
#include "lx_objects/fixorgroupkey.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/fixturemodelelement.h"
#include "lx_objects/framearray.h"
#include "lx_objects/framearrayfile.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/iomconfiguration.h"
#include "lx_objects/iomodule.h"
#include "lx_objects/iomtypekey.h"
#include "lx_objects/layoutmanagerstate.h"
#include "lx_objects/lkel.h"
#include "lx_objects/look.h"
#include "lx_objects/lookkeymap.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/mappedfile.h"
#include "lx_objects/nodekey.h"
#include "lx_objects/orvik.h"
#include "lx_objects/payloadfields.h"
#include "lx_objects/midimessage.h"
#include "lx_objects/patchmapentry.h"
#include "lx_objects/patchrecord.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/pixture.h"
#include "lx_objects/pixturecontainer.h"
#include "lx_objects/plantransformdata.h"
#include "lx_objects/presetparametermap.h"
#include "lx_objects/projectprovenance.h"
#include "lx_objects/projectreplication.h"
#include "lx_objects/recordstreaming.h"
#include "lx_objects/rdmkey.h"
#include "lx_objects/scene.h"
#include "lx_objects/serialstring.h"
#include "lx_objects/sourcecodeeditordata.h"
#include "lx_objects/timeline.h"
#include "lx_objects/timelineelpayload.h"
#include "lx_objects/timelinefragment.h"
#include "lx_objects/timelinetransformdata.h"
#include "lx_objects/timelineviewstate.h"
#include "lx_objects/trigger.h"
#include "lx_objects/triggeraction.h"
#include "lx_objects/triggercondition.h"
#include "lx_objects/triggerviewstate.h"
#include "lx_objects/universe.h"
#include "lx_objects/waypointsection.h"
#include "media/mediaclipfolderrecord.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/jumpplayaction.h"
#include "model/locationcontent.h"
#include "model/mediaclip.h"
#include "model/mediaplayaction.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/passwordstore.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/schedule.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/showmodelregistry.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "model/user.h"
#include "network/nodemessages.h"
#include "playlists/playactiontypemodel.h"
#include "hostileimages.h"
#include "scratchlocation.h"

#include "archive/archive.h"
#include "archive/archivearray.h"
#include "archive/databaseinfo.h"
#include "files/loadparameters.h"
#include "files/packagearchive.h"
#include "streams/productconstants.h"
#include "settings/versionedsettings.h"
#include "streams/registry.h"
#include "streams/softwareversion.h"
#include "streams/textoutstream.h"
#include "streams/textstreamnames.h"

#include "coredumpbytes.h"

#include <limits>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>

namespace {

QString outputRoot;
QTemporaryDir *scratch = nullptr;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "fuzz_make_seeds: %s\n", qPrintable(what));
    std::exit(1);
}

void writeSeed(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString folder = outputRoot + QStringLiteral("/corpus/") + target;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    if (bytes.size() >= 64 * 1024)
        fail(QStringLiteral("%1 is 64 KB or more").arg(file.fileName()));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// Starts the database made by make as a new one at path.
int startDatabase(int (*make)(), const QString &path)
{
    const int db = make();
    Archive::LoadParameters start;
    start.path = path;
    start.openExisting = false;
    writeVersionHeader(start.header);
    Archive::loadDatabase(start, db);
    return db;
}

Archive::ObjectId add(int db, Archive::ArrayId array, Archive::ObjectBase *object)
{
    Archive::ObjectId id = Archive::NoObject;
    Archive::addObject(array, id, Archive::ObjectPtr<>(object), db);
    return id;
}

// A few frame arrays (every other one in the controller array) and a plain object.
void addFrameArrays(int db, int count)
{
    Archive::EditTransaction transaction(db);
    for (int i = 0; i < count; ++i) {
        auto *record = new FrameArray;
        record->setTargetId(10 + i);
        record->setUuid(2, QUuid::createUuid());
        add(db, i % 2 ? DraftelArray::Controller : DraftelArray::FrameArray, record);
    }
    if (count > 0)
        add(db, DraftelArray::Misc, new Archive::ObjectBase);
    transaction.commit();
}

// One record of several imported-project classes, each in its own array.
void addRecords(int db)
{
    Archive::EditTransaction transaction(db);
    auto *controller = new Controller;
    controller->setNumber(1);
    controller->setName(QStringLiteral("Controller 1"));
    const Archive::ObjectId controllerId = add(db, DraftelArray::Controller, controller);
    auto *universe = new Universe;
    universe->controllerId = controllerId;
    add(db, DraftelArray::Universe, universe);
    auto *fixture = new Fixture;
    fixture->number = 1;
    fixture->name = QStringLiteral("Fixture 1");
    fixture->elementIds = {0, 1, 2};
    const Archive::ObjectId fixtureId = add(db, DraftelArray::Fixture, fixture);
    auto *matrix = new PixelMatrix;
    matrix->name = QStringLiteral("Matrix");
    matrix->number = 1;
    PixmatFixtureInfo placement;
    placement.fixtureId = fixtureId;
    placement.elementId = 1;
    matrix->addPlacement(placement);
    add(db, DraftelArray::PixelMatrix, matrix);
    auto *composition = new Composition;
    composition->addInstance(0, QSize(8, 4), QPointF(1.5, 2));
    add(db, DraftelArray::Composition, composition);
    auto *trigger = new Trigger;
    trigger->name = QStringLiteral("At dusk");
    trigger->number = 1;
    trigger->conditionIds = {0};
    trigger->actionIds = {0, 1};
    add(db, DraftelArray::Trigger, trigger);
    transaction.commit();
}

// The fixed objects and one of each kind of show object: a playlist with actions in its three
// sections, a schedule that plays it, a panorama with content, a media clip and two users.
void addShowObjects(int db)
{
    using namespace Vesk;
    ShowDatabase::ensureFixedObjects(db);
    Archive::EditTransaction transaction(db);
    auto *panorama = new Panorama;
    panorama->setName(QStringLiteral("Facade"));
    panorama->setNumber(1);
    panorama->setSize(QSize(640, 480));
    const Archive::ObjectId panoramaId = add(db, ShowArray::Panorama, panorama);
    auto *content = new PanoramaContentInstance;
    content->setPanoramaId(panoramaId);
    content->setProjectUuid(QUuid::createUuid());
    content->setPosition(QPoint(10, 20));
    content->setSize(100, 50);
    add(db, ShowArray::PanoramaContent, content);
    auto *clip = new MediaClip;
    clip->setName(QStringLiteral("Intro"));
    clip->setNumber(1);
    clip->setPath(QStringLiteral("media/intro.mp4"));
    const Archive::ObjectId clipId = add(db, ShowArray::MediaClip, clip);

    auto *playlist = new Playlist;
    playlist->setName(QStringLiteral("Evening"));
    playlist->setNumber(1);
    playlist->setPanoramaId(panoramaId);
    playlist->enableSection(Playlist::Start);
    playlist->enableSection(Playlist::End);
    MediaPlayAction media;
    media.setMediaClipId(clipId);
    playlist->insertAction(media, Playlist::Main, 0);
    DelayPlayAction delay;
    delay.setDelay(1500);
    playlist->insertAction(delay, Playlist::Main, 1);
    JumpPlayAction jump;
    jump.setTarget(0);
    playlist->insertAction(jump, Playlist::Main, 2);
    IntensityPlayAction intensity;
    intensity.setLevel(40);
    playlist->insertAction(intensity, Playlist::Start, 0);
    playlist->insertAction(delay, Playlist::End, 0);
    const Archive::ObjectId playlistId = add(db, ShowArray::Playlist, playlist);

    auto *schedule = new Schedule;
    schedule->setPlaylistId(playlistId);
    schedule->setStartDate(QDate(2026, 3, 1));
    schedule->setStartTime(QTime(19, 30));
    schedule->setDurationSeconds(3600);
    schedule->setRecurrence(ScheduleRecurrence::weekly(0x3e));
    add(db, ShowArray::Schedule, schedule);
    // A controller's stored login.
    Archive::ObjectPtr<PasswordStore>(Archive::editObject(ShowArray::Misc, FixedObject::PasswordStore, db))
        ->setPassword(NodeKey(1, QStringLiteral("DC-31")), QStringLiteral("secret"));
    for (const User::AccessLevel level : {User::Admin, User::Schedule}) {
        auto *user = new User;
        user->setName(level == User::Admin ? QStringLiteral("admin") : QStringLiteral("operator"));
        user->setNumber(quint8(level));
        user->setAccessLevel(level);
        user->setPasswordHash(QByteArray(32, '\x5a'));
        add(db, ShowArray::User, user);
    }
    transaction.commit();
}

// The codes of every registered class the registry can make as a stored object.
QList<quint32> storedObjectCodes()
{
    QList<quint32> codes;
    for (quint32 code = 0; code < 0x10000; ++code) {
        if (!Archive::Registry::hasFactory(code))
            continue;
        try {
            Archive::Registry::makeAs<Archive::ObjectBase>(code);
            codes.append(code);
        } catch (const std::runtime_error &) {
            // A value or another family: written inside the records that hold it.
        }
    }
    return codes;
}

// The stored classes of imported projects (records and interface records), and those the show
// model adds to them.
QList<quint32> importedCodes;
QList<quint32> showCodes;

void findStoredClasses()
{
    FuzzSupport::registerImportedClasses();
    importedCodes = storedObjectCodes();
    Vesk::registerShowModelClasses();
    for (const quint32 code : storedObjectCodes()) {
        if (!importedCodes.contains(code))
            showCodes.append(code);
    }
}

// One default record of each class, spread over the arrays that have room, but for those left out
// and the transient ones (never saved).
void addClasses(int db, const QList<quint32> &codes, const QList<Archive::ArrayId> &leftOut = {})
{
    Archive::EditTransaction transaction(db);
    std::vector<Archive::ArrayId> arrays;
    for (const Archive::ArrayId array : Archive::database(db)->arrayOrder()) {
        if (!leftOut.contains(array) && !Archive::findArray(array, db)->isTransient())
            arrays.push_back(array);
    }
    const int count = int(arrays.size());
    int next = 0;
    for (const quint32 code : codes) {
        for (int tried = 0; tried < count; ++tried, next = (next + 1) % count) {
            const Archive::ArrayId array = arrays[size_t(next)];
            if (Archive::objectCount(array, db) < Archive::arrayCapacity(array, db))
                break;
        }
        add(db, arrays[size_t(next)], Archive::Registry::makeAs<Archive::ObjectBase>(code).release());
        next = (next + 1) % count;
    }
    transaction.commit();
}

// Records whose values hold the values kept inside records, so that their loaders run too: a
// theme with skins of every property kind and QVariant values of many types, a timeline with
// elements of the payload kinds that carry gradients, contours, preset parameters, texts and
// particles, a cue list with looks and macros, a fixture type with elements (no hue table: its
// 2048 entries make the text form too big for a seed), and a provenance.
void addNestedTheme(int db)
{
    Archive::EditTransaction transaction(db);
    auto *theme = new InterfaceTheme;
    theme->name = QStringLiteral("Dark");
    auto set = std::make_shared<InterfaceSkinSet>();
    set->id = 1;
    auto skin = std::make_unique<InterfaceSkin>();
    skin->name = QStringLiteral("Button");
    skin->properties[QStringLiteral("width")] = std::make_unique<IntSkinProperty>(
        QStringLiteral("width"), QStringLiteral("Width"), 40);
    skin->properties[QStringLiteral("scale")] = std::make_unique<DoubleSkinProperty>(
        QStringLiteral("scale"), QStringLiteral("Scale"), 1.5);
    skin->properties[QStringLiteral("shown")] =
        std::make_unique<BoolSkinProperty>(QStringLiteral("shown"), QStringLiteral("Shown"), true);
    skin->properties[QStringLiteral("label")] =
        std::make_unique<StringSkinProperty>(QStringLiteral("label"), QStringLiteral("Label"), QStringLiteral("Go"));
    skin->properties[QStringLiteral("colour")] = std::make_unique<ColourSkinProperty>(
        QStringLiteral("colour"), QStringLiteral("Colour"), QColor(10, 20, 30));
    skin->properties[QStringLiteral("image")] = std::make_unique<ImageSkinProperty>(
        QStringLiteral("image"), QStringLiteral("Image"), QByteArray("\x89PNG", 4));
    set->skins[skin->name] = std::move(skin);
    theme->skinSets[1] = set;
    SkinPropertyKey key;
    key.kind = 1;
    key.key = QStringLiteral("width");
    theme->keyIdSets[key] = {1, 2};
    theme->values[1] = {
        {QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("rect"), QRect(1, 2, 30, 40)},
        {QStringLiteral("size"), QSizeF(1.5, 2.5)},
        {QStringLiteral("when"), QDateTime(QDate(2026, 3, 1), QTime(19, 30), Qt::UTC)},
        {QStringLiteral("long"), QVariant(qlonglong(1) << 40)},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), 7}}},
    };
    theme->texts[1] = QStringLiteral("theme text");
    add(db, DraftelArray::InterfaceTheme, theme);
    transaction.commit();
}

void addNestedTimeline(int db)
{
    Archive::EditTransaction transaction(db);

    auto *timeline = new Timeline;
    timeline->name = QStringLiteral("Sweep");
    WaypointSection section;
    section.value1 = 1;
    section.points[1] = WaypointPoint();
    timeline->waypoints[1] = section;
    for (const qint32 kind : {202, 206, 208, 210}) {
        auto fragment = std::make_unique<TimelineFragment>();
        fragment->el.targets.insert(FixOrGroupKey::group(quint16(kind)));
        fragment->el.part.setKind(kind);
        if (TimelineElPayload *payload = fragment->el.part.payload()) {
            ColourGradient::Stop stop;
            stop.stopIndex = 1;
            payload->gradient.setStop(1, stop);
            PresetValue value;
            value.setValueType(4);
            payload->parameters.values[QStringLiteral("speed")] = value;
            payload->text.text = QStringLiteral("Hello");
            payload->text.parts.push_back(DynamicTextPart{1, QStringLiteral("world")});
        }
        timeline->insertFragment(fragment);
    }
    add(db, DraftelArray::Timeline, timeline);
    transaction.commit();
}

void addNestedCuelist(int db)
{
    Archive::EditTransaction transaction(db);

    auto *cuelist = new Cuelist;
    Cue cue;
    cue.look.elements.push_back(Lkel());
    LookKeyMap::Selection selection;
    selection.value = 3;
    cue.look.keyMaps[1].entries[2] = {selection};
    LookSequence sequence;
    sequence.steps[1] = {1, 2};
    cue.look.sequences.push_back(sequence);
    cue.look.lookFragments.push_back(LookFragment());
    CueMacro macro;
    macro.setMacroType(CueMacro::AddressType);
    cue.macros.push_back(std::move(macro));
    cuelist->cues.push_back(std::move(cue));
    // The cue list array is never saved: the record goes where a file can hold it.
    add(db, DraftelArray::Misc, cuelist);
    transaction.commit();
}

void addNestedFixtureModel(int db)
{
    Archive::EditTransaction transaction(db);

    auto *model = new FixtureModel;
    FixtureModelElement element;
    element.name = QStringLiteral("Dimmer");
    Parameter parameter;
    parameter.ranges.push_back(ParamRange());
    element.parameters[1] = parameter;
    element.constChannels.push_back(ConstChanInfo());
    element.duplicateChannels.push_back(DuplicateChanInfo());
    element.patchPoints.push_back(PatchPointData());
    model->elements.push_back(element);
    model->patchMap.push_back(PatchMapEntry());
    add(db, DraftelArray::FixtureModel, model);
    // Editor states holding views, transforms, editors and paths.
    auto *layouts = new LayoutManagerState;
    layouts->setViews({{1, PlanTransformData()}});
    add(db, DraftelArray::UserInterfaceState, layouts);
    auto *timelines = new TimelineViewState;
    timelines->transforms[1] = TimelineTransformData();
    add(db, DraftelArray::UserInterfaceState, timelines);
    auto *triggers = new TriggerViewState;
    triggers->editors[1] = SourceCodeEditorData();
    add(db, DraftelArray::UserInterfaceState, triggers);
    auto *browser = new BrowserState;
    BrowserModelPath path;
    path.path = QByteArray("\x01\x02", 2);
    browser->paths.insert(path);
    add(db, DraftelArray::UserInterfaceState, browser);
    // DALI: a scene with an element, an interface with a group.
    auto *scene = new Scene;
    scene->daliElements[1] = DaliEl();
    add(db, DraftelArray::Scene, scene);
    auto *dali = new DaliInterface;
    dali->groups[1] = DaliGroup();
    add(db, DraftelArray::DaliInterface, dali);
    // A universe with a patch, a font with a glyph, a fixture type with an RDM key, and a
    // new-interface draft with a page and a navigation button.
    auto *universe = new Universe;
    universe->gvjPatches.insert(GvjPatchRecord());
    add(db, DraftelArray::Universe, universe);
    auto *font = new FontData;
    font->bitmap.glyphs[65] = BitmapGlyph();
    add(db, DraftelArray::DynamicTextFont, font);
    auto *keyed = new FixtureModel;
    keyed->spec.rdmKeys.insert(RDMKey());
    add(db, DraftelArray::FixtureModel, keyed);
    auto *interfaces = new InterfaceManagerState;
    NewInterfacePageData page;
    page.navigation.push_back(NavigationButtonData());
    interfaces->newInterface().pages.push_back(page);
    add(db, DraftelArray::UserInterfaceState, interfaces);
    // Trigger parts whose payloads hold a date mask, an IO-module part, MIDI messages and serial
    // strings with wildcards.
    auto *dated = new TriggerCondition;
    dated->data.setType(2);
    add(db, DraftelArray::Condition, dated);
    auto *module = new TriggerCondition;
    module->data.setType(16);
    add(db, DraftelArray::Condition, module);
    auto *midi = new Trigger;
    midi->event.setType(14);
    midi->event.midi.push_back(MidiMessage());
    add(db, DraftelArray::Trigger, midi);
    auto *serial = new TriggerAction;
    serial->data.setType(18);
    serial->data.serial.bytes = {0x41, 0x42};
    serial->data.serial.wildcards.push_back(TriggerWildcard());
    add(db, DraftelArray::Action, serial);
    // An IO module with every part of its configuration. (A pixture container saves its whole
    // table, too big for a seed.)
    auto *ioModule = new IoModule;
    ioModule->configuration.propertiesA.push_back(IoMPropertyTemplate());
    IoMTriggerConditionActionTemplate actionTemplate;
    actionTemplate.properties.push_back(IoMPropertyTemplate());
    ioModule->configuration.templates[1] = {actionTemplate};
    ioModule->configuration.statusVariables.push_back(IoMInstanceStatusVariable());
    ioModule->typeIndexMap[IoMTypeKey()] = 1;
    add(db, DraftelArray::IoModule, ioModule);
    auto *provenance = new ProjectProvenance;
    provenance->entries[1].textA = QStringLiteral("imported");
    add(db, DraftelArray::Misc, provenance);
    transaction.commit();
}

// A pixture container with one pixture placed. Its own writer stores every slot of a used block
// (10240, too big for a seed); the reader takes a block cut after its highest used slot, and
// this writes one so.
class OnePixtureContainer final : public Archive::ObjectBase
{
public:
    quint32 typeId() const override { return PixtureContainer::TypeCode; }
    OnePixtureContainer *clone() const override { return new OnePixtureContainer(*this); }
    void save(OutStream &out) override
    {
        Pixture pixture;
        pixture.pixtureNumber = 7;
        pixture.fixtureModelId = 0;
        bitvector free(1);
        out << quint32(16);
        for (int block = 0; block < PixtureContainer::BlockCount; ++block) {
            out << quint16(block == 0 ? 1 : 0);
            if (block != 0)
                continue;
            Archive::writeElement(out, std::vector<Pixture>{pixture});
            out.writeBitvector(free);
            out << qint16(0);
        }
        out << quint32(1);
    }
};

// A DALI fixture with its DALI part and a pixture container holding a pixture.
void addTables(int db)
{
    Archive::EditTransaction transaction(db);
    auto *fixture = new Fixture;
    fixture->name = QStringLiteral("DALI 1");
    fixture->isDali = true;
    fixture->daliValue = 3;
    add(db, DraftelArray::Fixture, fixture);
    add(db, DraftelArray::PixtureContainer, new OnePixtureContainer);
    transaction.commit();
}

// A fixture type with a hue table: its 2048 entries take 115 KB in the text form, so only the
// binary form makes a seed of it.
void addHueTable(int db)
{
    Archive::EditTransaction transaction(db);
    auto *model = new FixtureModel;
    HueTable hue;
    hue.id = 1;
    hue.name = QStringLiteral("Warm");
    for (size_t i = 0; i < hue.table.size(); ++i)
        hue.table[i] = quint8(i / 8);
    model->hueTables.push_back(hue);
    add(db, DraftelArray::FixtureModel, model);
    transaction.commit();
}

// Labels whose rects have their corners at the int limits, both ways round: their width and
// height do not fit an int, which the text writer once computed with QRect's own.
void addExtremeLabels(int db)
{
    Archive::EditTransaction transaction(db);
    constexpr int low = std::numeric_limits<int>::min();
    constexpr int high = std::numeric_limits<int>::max();
    for (const QRect &rect : {QRect(QPoint(low, low), QPoint(high, high)), QRect(QPoint(high, high), QPoint(low, low))}) {
        auto *label = new InterfaceLabel;
        label->geometry = rect;
        label->text1 = QStringLiteral("Edge");
        add(db, DraftelArray::InterfaceControl, label);
    }
    transaction.commit();
}

// Saves the database in both stream forms as the seeds of the two stream targets.
void writeStreamSeeds(int db, const QString &name, bool textForm = true)
{
    for (const bool binary : {true, false}) {
        if (!binary && !textForm)
            continue;
        const QString suffix = binary ? Product::binaryStreamSuffix() : Product::textStreamSuffix();
        const QString path = scratch->filePath(QStringLiteral("seed.") + suffix);
        Archive::saveDatabaseAs(path, Archive::currentFormatVersion, binary ? 1 : 2, 1, QUuid(), db);
        writeSeed(binary ? QStringLiteral("binarystream") : QStringLiteral("textstream"), name, readAll(path));
        QFile::remove(path);
    }
}

void streamSeeds()
{
    struct Seed
    {
        const char *name;
        int (*make)();
        void (*fill)(int db);
    };
    const Seed seeds[] = {
        {"objects-0", &FuzzSupport::makeImportedDatabase, [](int) {}},
        {"objects-3", &FuzzSupport::makeImportedDatabase, [](int db) { addFrameArrays(db, 3); }},
        {"records", &FuzzSupport::makeImportedDatabase, &addRecords},
        {"show", &FuzzSupport::makeShowDatabase, &addShowObjects},
        {"nested-theme", &FuzzSupport::makeImportedDatabase, &addNestedTheme},
        {"nested-timeline", &FuzzSupport::makeImportedDatabase, &addNestedTimeline},
        {"nested-cuelist", &FuzzSupport::makeImportedDatabase, &addNestedCuelist},
        {"nested-fixture-type", &FuzzSupport::makeImportedDatabase, &addNestedFixtureModel},
        {"tables", &FuzzSupport::makeImportedDatabase, &addTables},
        {"hue-table", &FuzzSupport::makeImportedDatabase, &addHueTable},
        {"interface-label-extreme-rect", &FuzzSupport::makeImportedDatabase, &addExtremeLabels},
    };
    for (const Seed &seed : seeds) {
        const int db = startDatabase(seed.make, scratch->filePath(QStringLiteral("start")));
        seed.fill(db);
        writeStreamSeeds(db, QString::fromLatin1(seed.name), seed.fill != &addHueTable);
        Archive::deleteDatabase(db);
    }

    // Every stored class in default form, a few classes to a seed so that each stays small.
    constexpr int classesPerSeed = 12;
    for (int first = 0; first < importedCodes.size(); first += classesPerSeed) {
        const int db = startDatabase(&FuzzSupport::makeImportedDatabase, scratch->filePath(QStringLiteral("start")));
        addClasses(db, importedCodes.mid(first, classesPerSeed));
        writeStreamSeeds(db, QStringLiteral("classes-%1").arg(first / classesPerSeed + 1, 2, 10, QLatin1Char('0')));
        Archive::deleteDatabase(db);
    }
    const int db = startDatabase(&FuzzSupport::makeShowDatabase, scratch->filePath(QStringLiteral("start")));
    addClasses(db, showCodes);
    writeStreamSeeds(db, QStringLiteral("classes-show"));
    Archive::deleteDatabase(db);
}

// Databases whose one stored date-time carries a time spec Qt reads but cannot write back (7 or
// 0xff read as a zone with no zone): a schedule's end, and a date-time inside a theme's variants.
void dateTimeSeeds()
{
    const QDateTime utc(QDate(2026, 3, 1), QTime(19, 30), Qt::UTC);
    // Qt's layout: the Julian day, the milliseconds, then the time spec (1, UTC).
    QByteArray stored(13, '\x01');
    qToBigEndian<qint64>(utc.date().toJulianDay(), stored.data());
    qToBigEndian<quint32>(quint32(utc.time().msecsSinceStartOfDay()), stored.data() + 8);
    struct Seed
    {
        const char *name;
        int (*make)();
        void (*fill)(int db);
    };
    const Seed seeds[] = {
        {"schedule-end", &FuzzSupport::makeShowDatabase,
         [](int db) {
             Archive::EditTransaction transaction(db);
             auto *schedule = new Vesk::Schedule;
             schedule->setEndMode(Vesk::Schedule::FixedEnd);
             schedule->setFixedEnd(QDateTime(QDate(2026, 3, 1), QTime(19, 30), Qt::UTC));
             add(db, Vesk::ShowArray::Schedule, schedule);
             transaction.commit();
         }},
        {"theme-variant", &FuzzSupport::makeImportedDatabase, &addNestedTheme},
    };
    for (const Seed &seed : seeds) {
        const int db = startDatabase(seed.make, scratch->filePath(QStringLiteral("start")));
        seed.fill(db);
        const QString path = scratch->filePath(QStringLiteral("seed.") + Product::binaryStreamSuffix());
        Archive::saveDatabaseAs(path, Archive::currentFormatVersion, 1, 1, QUuid(), db);
        Archive::deleteDatabase(db);
        const QByteArray bytes = readAll(path);
        QFile::remove(path);
        const int at = bytes.indexOf(stored);
        if (at < 0 || bytes.indexOf(stored, at + 1) >= 0)
            fail(QStringLiteral("the date-time of %1 is not stored once").arg(QLatin1String(seed.name)));
        for (const char spec : {'\x07', '\xff'}) {
            QByteArray damaged = bytes;
            damaged[at + 12] = spec;
            writeSeed(QStringLiteral("binarystream"),
                      QStringLiteral("timezone-kind-%1-%2").arg(int(uchar(spec)), 0, 16).arg(QLatin1String(seed.name)),
                      damaged);
        }
    }
}

const QUuid importedProjectUuid(QStringLiteral("{5d1c0f3e-8a7b-4c2d-9e6f-1a2b3c4d5e6f}"));
constexpr qint32 importedProjectRevision = 3;

QByteArray projectFile(quint16 version, bool records, bool everyClass, PackageArchive::Format format,
                       void (*extra)(int db) = nullptr);

// A location referring to an imported project kept in its resources folder (at an older
// revision than the file's, so that the open brings the reference up to date), twice, and
// content placed from that project beside the show objects.
void addProjectReferences(int db, const QString &workingFolder)
{
    const QUuid resource = QUuid::createUuid();
    const QString resources = workingFolder + QStringLiteral("/resources");
    QDir().mkpath(resources);
    QFile file(resources + QLatin1Char('/') + resource.toString(QUuid::WithBraces) + QStringLiteral(".wq2"));
    const QByteArray project =
        projectFile(Archive::currentFormatVersion, true, false, PackageArchive::Format::TarGzip);
    if (!file.open(QIODevice::WriteOnly) || file.write(project) != project.size())
        fail(file.fileName());
    file.close();
    addShowObjects(db);
    Archive::EditTransaction transaction(db);
    for (int copy = 0; copy < 2; ++copy) {
        auto *reference = new Vesk::Project;
        reference->setResourceUuid(resource);
        reference->setProjectUuid(importedProjectUuid);
        reference->setRevision(quint32(importedProjectRevision - 1));
        reference->setName(QStringLiteral("Atrium"));
        reference->setPath(QStringLiteral("atrium.wq2"));
        add(db, Vesk::ShowArray::Project, reference);
    }
    auto *content = new Vesk::PanoramaContentInstance;
    content->setPanoramaId(0);
    content->setProjectUuid(importedProjectUuid);
    content->setSize(16, 8);
    add(db, Vesk::ShowArray::PanoramaContent, content);
    transaction.commit();
}

// Several playlists and media clips, the playlists kept one to a part file, the clips two to a
// part file, and the panoramas in the text form.
void addArraysInParts(int db, const QString &)
{
    addShowObjects(db);
    Archive::EditTransaction transaction(db);
    for (int i = 0; i < 3; ++i) {
        auto *playlist = new Vesk::Playlist;
        playlist->setName(QStringLiteral("Playlist %1").arg(i + 2));
        playlist->setNumber(quint32(i + 2));
        add(db, Vesk::ShowArray::Playlist, playlist);
        auto *clip = new MediaClip;
        clip->setName(QStringLiteral("Clip %1").arg(i + 2));
        clip->setPath(QStringLiteral("media/clip%1.mp4").arg(i + 2));
        add(db, Vesk::ShowArray::MediaClip, clip);
    }
    transaction.commit();
    Archive::findArray(Vesk::ShowArray::Playlist, db)->setObjectsPerFile(1);
    Archive::findArray(Vesk::ShowArray::MediaClip, db)->setObjectsPerFile(2);
    Archive::findArray(Vesk::ShowArray::Panorama, db)->setStorageForm(false);
}

// Playlists as files up to version 180 stored them (without the button and its colours), when no
// playlist order was kept: the open lists them in one.
class UnorderedPlaylist final : public Archive::ObjectBase
{
public:
    static constexpr quint16 Version = Vesk::LocationContent::LastUnorderedFormat;

    explicit UnorderedPlaylist(quint32 number) : m_number(number) {}
    quint32 typeId() const override { return Vesk::Playlist::TypeCode; }
    UnorderedPlaylist *clone() const override { return new UnorderedPlaylist(*this); }
    void save(OutStream &out) override
    {
        const Vesk::Playlist defaults;
        out << m_number << QStringLiteral("Playlist %1").arg(m_number) << qint8(defaults.priority())
            << Archive::ObjectId(Archive::NoObject) << defaults.colour() << defaults.flags() << defaults.fade();
        out.writeOpeningTag(Archive::StreamCode::Vector, true);
        out << quint32(0);
        out.writeClosingTag(Archive::StreamCode::Vector);
        Archive::writeElement(out, std::vector<quint32>());
        out << quint32(0) << quint32(0);
    }

private:
    quint32 m_number;
};

void addUnorderedPlaylists(int db, const QString &)
{
    Archive::EditTransaction transaction(db);
    for (quint32 number = 1; number <= 3; ++number)
        add(db, Vesk::ShowArray::Playlist, new UnorderedPlaylist(number));
    transaction.commit();
}

void locationSeeds()
{
    struct Seed
    {
        const char *name;
        void (*fill)(int db, const QString &workingFolder);
        bool gzip;
        quint16 version; // 0: the current one
    };
    const Seed seeds[] = {
        {"fixed", [](int db, const QString &) { Vesk::ShowDatabase::ensureFixedObjects(db); }, true, 0},
        {"show", [](int db, const QString &) { addShowObjects(db); }, true, 0},
        {"references", &addProjectReferences, false, 0},
        {"parts", &addArraysInParts, false, 0},
        {"unordered", &addUnorderedPlaylists, false, UnorderedPlaylist::Version},
    };
    for (const Seed &seed : seeds) {
        const QString name = QLatin1String(seed.name);
        ScratchLocation location(scratch->filePath(QStringLiteral("locations")));
        location.setUuid(QUuid::createUuid());
        const QString path = scratch->filePath(QStringLiteral("seed.tsn"));
        if (!location.create(location.uuid(), path))
            fail(location.lastError());
        const QString folder = location.folderPath() + QLatin1Char('/') + TessaronProject::databaseFolderName();
        const int db = startDatabase(&FuzzSupport::makeShowDatabase, folder);
        seed.fill(db, location.folderPath());
        if (seed.version)
            Archive::saveDatabaseAs(folder, seed.version, 0, 0, QUuid(), db);
        else
            Archive::saveDatabase(db, 1);
        Archive::deleteDatabase(db);
        if (seed.gzip) {
            if (!location.save(path))
                fail(location.lastError());
            writeSeed(QStringLiteral("location"), QStringLiteral("gzip-") + name, readAll(path));
        }

        // The reader takes plain tar as well; unpacked, the fuzzer reaches the entries sooner.
        QBuffer plain;
        plain.open(QIODevice::WriteOnly);
        writeShowProjectHeader(location.uuid(), &plain);
        PackageArchive archive;
        const QString resources = location.folderPath() + QStringLiteral("/resources");
        if (!archive.open(PackageArchive::Mode::Write, &plain, PackageArchive::Format::Tar)
            || !archive.addPath(folder) || (QFileInfo(resources).isDir() && !archive.addPath(resources))
            || !archive.close())
            fail(archive.errorString());
        writeSeed(QStringLiteral("location"), QStringLiteral("tar-") + name, plain.data());
    }
}

void packageSeeds()
{
    const QString folder = scratch->filePath(QStringLiteral("package"));
    QDir().mkpath(folder + QStringLiteral("/inner/deeper"));
    for (const auto &file : {std::make_pair(QStringLiteral("/a.txt"), QByteArray("first file\n")),
                             std::make_pair(QStringLiteral("/inner/b.bin"), QByteArray(300, '\x5c')),
                             std::make_pair(QStringLiteral("/inner/deeper/.hidden"), QByteArray())}) {
        QFile out(folder + file.first);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
            fail(out.fileName());
    }
    const std::pair<PackageArchive::Format, QString> formats[] = {
        {PackageArchive::Format::TarGzip, QStringLiteral("targz")},
        {PackageArchive::Format::Tar, QStringLiteral("tar")},
        {PackageArchive::Format::Zip, QStringLiteral("zip")},
    };
    for (const auto &format : formats) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PackageArchive archive;
        if (!archive.open(PackageArchive::Mode::Write, &buffer, format.first) || !archive.addPath(folder)
            || !archive.close())
            fail(archive.errorString());
        writeSeed(QStringLiteral("packagearchive"), format.second, buffer.data());
    }
}

// One tar header block (ustar) with its checksum, and the entry's contents padded to whole blocks.
QByteArray tarEntry(const QByteArray &name, char type, const QByteArray &contents = QByteArray(),
                    const QByteArray &link = QByteArray(), int deviceMajor = 0, int deviceMinor = 0)
{
    QByteArray header(512, '\0');
    const auto put = [&header](int offset, int width, const QByteArray &value) {
        header.replace(offset, std::min(width, int(value.size())), value.left(width));
    };
    const auto octal = [&put](int offset, int width, qint64 value) {
        put(offset, width - 1, QByteArray::number(value, 8).rightJustified(width - 1, '0'));
    };
    put(0, 100, name);
    octal(100, 8, type == '5' ? 0755 : 0644);
    octal(108, 8, 0);
    octal(116, 8, 0);
    octal(124, 12, contents.size());
    octal(136, 12, 1700000000);
    header[156] = type;
    put(157, 100, link);
    put(257, 6, QByteArray("ustar\0", 6));
    put(263, 2, "00");
    octal(329, 8, deviceMajor);
    octal(337, 8, deviceMinor);
    put(148, 8, QByteArray(8, ' '));
    int sum = 0;
    for (const char c : header)
        sum += uchar(c);
    put(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    QByteArray data = contents;
    data.append(QByteArray((512 - data.size() % 512) % 512, '\0'));
    return header + data;
}

// Plain tar archives of a file and one entry the extractor must refuse or handle with care:
// links, a FIFO, devices, a name beyond the header's 100 bytes (as GNU and as pax write it),
// and names leaving the target folder.
void oddTarSeeds()
{
    const QByteArray first = tarEntry("first.txt", '0', "first file\n");
    const QByteArray end(1024, '\0');
    const QByteArray longName = "folder/" + QByteArray(140, 'n') + "/file.txt";
    const QByteArray paxRecord = [&longName] {
        const QByteArray body = " path=" + longName + '\n';
        // The record's length counts its own digits.
        int length = body.size() + 1;
        while (QByteArray::number(length).size() + body.size() != length)
            ++length;
        return QByteArray::number(length) + body;
    }();
    const std::pair<const char *, QByteArray> seeds[] = {
        {"tar-symlink", tarEntry("link", '2', QByteArray(), "/etc")},
        {"tar-hardlink", tarEntry("hard", '1', QByteArray(), "first.txt")},
        {"tar-fifo", tarEntry("pipe", '6')},
        {"tar-chardev", tarEntry("tty", '3', QByteArray(), QByteArray(), 1, 3)},
        {"tar-blockdev", tarEntry("disk", '4', QByteArray(), QByteArray(), 8, 0)},
        {"tar-gnu-long-name",
         tarEntry("././@LongLink", 'L', longName + '\0') + tarEntry(longName.left(99), '0', "long\n")},
        {"tar-pax-long-name", tarEntry("PaxHeaders/long", 'x', paxRecord) + tarEntry(longName.left(99), '0', "long\n")},
        {"tar-parent", tarEntry("../escape.txt", '0', "out\n")},
        {"tar-absolute", tarEntry("/tmp/absolute.txt", '0', "out\n")},
        {"tar-folder", tarEntry("inner/", '5') + tarEntry("inner/file.txt", '0', "in\n")},
    };
    for (const auto &seed : seeds)
        writeSeed(QStringLiteral("packagearchive"), QLatin1String(seed.first), first + seed.second + end);
}

// A received message of the given type: the header, then the body bytes.
QByteArray message(NodeMessageType type, const QByteArray &body)
{
    QByteArray bytes(NodeProtocol::headerSize, '\0');
    std::copy(std::begin(NodeProtocol::magic), std::end(NodeProtocol::magic), bytes.begin());
    qToBigEndian<quint16>(quint16(NodeProtocol::headerSize + body.size()), bytes.data() + 6);
    qToBigEndian<quint16>(quint16(type), bytes.data() + 8);
    return bytes + body;
}

QByteArray big32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray big16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A discovery reply holding the pairs, with its length and checksum.
QByteArray discoveryReply(const QList<std::pair<const char *, const char *>> &pairs)
{
    QByteArray text;
    for (const auto &pair : pairs)
        text += (text.isEmpty() ? "(" : ",(") + QByteArray(pair.first) + '=' + pair.second + ')';
    QByteArray reply = QByteArray("\x01\x02", 2) + big16(quint16(4 + text.size() + 2)) + text + '\0';
    int sum = 0;
    for (const char c : reply)
        sum += uchar(c);
    reply += char(-sum & 0xFF);
    return reply;
}

QList<std::pair<QString, QByteArray>> nodeMessages()
{
    const QUuid project = QUuid::createUuid();
    QByteArray serial("DC-1");
    serial.resize(16);
    QByteArray status(221 - NodeProtocol::headerSize + 4, '\0');
    qToBigEndian<quint32>(0x10, status.data());
    return {
        {QStringLiteral("response"), message(NodeMessageType::Response, big32(11) + big32(0))},
        {QStringLiteral("challenge"),
         message(NodeMessageType::Authenticate, QByteArray(1, NodeProtocol::authChallenge) + big32(0) + big32(77))},
        {QStringLiteral("result"),
         message(NodeMessageType::Authenticate, QByteArray(1, NodeProtocol::authResult)
                                                    + big32(NodeProtocol::authStateAuthenticated))},
        {QStringLiteral("nodeinfo"),
         message(NodeMessageType::NodeInfoReply, big16(4) + big16(0) + serial + QByteArray("\x02\x07\x07\x00", 4)
                                                     + big16(8) + big16(80) + big16(443) + QByteArray("\x01\x00", 2))},
        {QStringLiteral("status"), message(NodeMessageType::NodeStatus, status)},
        {QStringLiteral("log"),
         message(NodeMessageType::LogMessage, QByteArray(1, char(NodeProtocol::logMessageSub)) + "started")},
        {QStringLiteral("rdm"),
         message(NodeMessageType::RdmDevice, QByteArray(1, NodeProtocol::rdmDeviceSub) + QByteArray(22, '\x01'))},
        {QStringLiteral("projects"),
         message(NodeMessageType::ProjectList, QByteArray("\x02\x00", 2) + project.toRfc4122()
                                                   + QUuid::createUuid().toRfc4122())},
        {QStringLiteral("sync"),
         message(NodeMessageType::SyncStatus, QByteArray(1, NodeProtocol::syncProgress) + big32(1) + big32(4)
                                                  + big32(100) + big32(400))},
        {QStringLiteral("playlists"),
         message(NodeMessageType::PlaylistState, QByteArray("\x05\x00\x00\x01\x10\x00\x00\x00"
                                                            "\x06\x00\x00\x00\x00\x00\x00\x00", 16))},
        {QStringLiteral("cloud"), message(NodeMessageType::CloudState, QByteArray(1, '\x01'))},
        {QStringLiteral("syncstart"), buildSyncStart(QStringLiteral("http://127.0.0.1:8080/"),
                                                     QStringLiteral("sync_manifest"), 8080)},
        {QStringLiteral("playlistcommand"), buildPlaylistCommand(project, 3, true, 1000)},
    };
}

void networkSeeds()
{
    QByteArray stream;
    for (const auto &seed : nodeMessages()) {
        writeSeed(QStringLiteral("nodemessages"), seed.first, seed.second);
        stream += seed.second;
        if (stream.size() < 300)
            stream += "noise";
    }
    // Every message in one go to a node over TCP and as datagrams, logged out and in, and to a
    // remote device; and the challenge alone, which a logged-in node answers.
    QByteArray all;
    QByteArray challenge;
    for (const auto &seed : nodeMessages()) {
        all += seed.second;
        if (seed.first == QLatin1String("challenge"))
            challenge = seed.second;
    }
    const std::pair<const char *, char> handling[] = {
        {"tcp-logged-out", 0}, {"tcp-logged-in", 1}, {"datagrams-logged-out", 2},
        {"datagrams-logged-in", 3}, {"remote-device", 4},
    };
    for (const auto &seed : handling)
        writeSeed(QStringLiteral("nodehandling"), QLatin1String(seed.first), QByteArray(1, seed.second) + all);
    writeSeed(QStringLiteral("nodehandling"), QStringLiteral("challenge-logged-in"), QByteArray(1, '\x01') + challenge);

    for (const char step : {'\x00', '\x07', '\xff'})
        writeSeed(QStringLiteral("nodeframing"), QStringLiteral("step-%1").arg(int(uchar(step))),
                  QByteArray(1, step) + stream);

    // Two replies each: the node found, then refreshed with other values, from another source
    // address, port or interface as the first byte says.
    using Pairs = QList<std::pair<const char *, const char *>>;
    const Pairs controller = {{"type", "GVJ"}, {"port", "38008"}, {"serial", "DC-31"}, {"version", "2.7.7"},
                              {"subnet", "24"}, {"ipv4", "192.0.2.1"}, {"revision", "2"}, {"dhcp", "yes"},
                              {"variant", "Kolvar"}, {"web", "80/443"}, {"multicastKey", "12345"}};
    const Pairs refreshed = {{"type", "GVJ"}, {"port", "38010"}, {"serial", "DC-31"}, {"version", "2.8.0"},
                             {"subnet", "16"}, {"ipv4", "192.0.2.9"}, {"dhcp", "no"}, {"variant", "Kolvar"},
                             {"web", "8080"}, {"multicastKey", "999"}};
    const Pairs remote = {{"type", "YMA 80"}, {"port", "38009"}, {"serial", "R-7"}, {"version", "1.2.0"},
                          {"subnet", "16"}, {"wheel", "4"}};
    const Pairs turned = {{"type", "YMA 80"}, {"port", "38009"}, {"serial", "R-7"}, {"version", "1.2.0"},
                          {"subnet", "16"}, {"wheel", "65540"}};
    const struct
    {
        const char *name;
        char options;
        Pairs first;
        Pairs second;
    } replies[] = {
        {"controller-again", 0, controller, controller},
        {"controller-refreshed", 0, controller, refreshed},
        {"controller-moved", 7, controller, controller},
        {"controller-other-source", 1, controller, refreshed},
        {"remote-turned", 0, remote, turned},
        {"remote-other-interface", 4, remote, remote},
    };
    for (const auto &seed : replies) {
        const QByteArray first = discoveryReply(seed.first);
        writeSeed(QStringLiteral("discovery"), QLatin1String(seed.name),
                  QByteArray(1, seed.options) + big16(quint16(first.size())) + first
                      + discoveryReply(seed.second));
    }
}

// The header of a project file in its current format.
QByteArray projectFileHeader(const QUuid &uuid, qint32 revision)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData("Tolm", 4);
    out << qint16(2);
    out.writeRawData(uuid.toRfc4122().constData(), 16);
    out << qint8(0) << revision;
    return bytes;
}

// What a project typically holds: the features record, controllers, a pixel matrix placing an
// element, a composition with content and a replication. The records are written in their
// current layout, so a project saved at an older version holds only those whose layout was the
// same then.
void addProjectRecords(int db, quint16 version)
{
    const bool current = version >= 258;
    const bool controllers = version >= 140;
    const bool compositions = version < 62 || current;
    Archive::EditTransaction transaction(db);
    Archive::ObjectId id = 2;
    auto *features = new GuiFeatures;
    features->setFeature(37, 0);
    Archive::addObject(DraftelArray::Misc, id, Archive::ObjectPtr<>(features), db);
    PixmatFixtureInfo placement;
    if (controllers) {
        for (const quint8 kind : current ? QList<quint8>{1, 2} : QList<quint8>{1}) {
            auto *controller = new Controller;
            controller->setKind(kind);
            add(db, DraftelArray::Controller, controller);
        }
    }
    if (current) {
        auto *fixture = new Fixture;
        fixture->elementIds = {0};
        placement.fixtureId = add(db, DraftelArray::Fixture, fixture);
        auto *element = new FixtureElement;
        element->fixtureId = quint32(placement.fixtureId);
        placement.elementId = add(db, DraftelArray::FixtureElement, element);
    }
    auto *matrix = new PixelMatrix;
    if (current)
        matrix->addPlacement(placement);
    add(db, DraftelArray::PixelMatrix, matrix);
    if (compositions) {
        auto *composition = new Composition;
        composition->addInstance(0, QSize(16, 8), QPointF(0, 0));
        composition->addInstance(3, QSize(4, 4), QPointF(2, 2));
        add(db, DraftelArray::Composition, composition);
    }
    add(db, DraftelArray::ProjectReplication, new ProjectReplication);
    transaction.commit();
}

// A video pixel controller (kind 4) as versions 138 to 171 stored it, with an output region
// placed inside it: no writer of the program makes that layout any more, and only it holds
// such placements.
class LegacyVideoController final : public Archive::ObjectBase
{
public:
    static constexpr quint16 Version = 171;

    quint32 typeId() const override { return Controller::TypeCode; }
    LegacyVideoController *clone() const override { return new LegacyVideoController(*this); }
    void save(OutStream &out) override
    {
        using Payload::Op;
        const Controller defaults;
        out << quint8(4) << defaults.commonValueA << defaults.commonValueB << quint16(3) << QStringLiteral("Video 3");
        Archive::writeElement(out, QMap<quint32, QString>{{0, QStringLiteral("VPC-3")}});
        out << defaults.commonValueC << defaults.serialBaudRate << defaults.serialDataBits << defaults.serialStopBits;
        RecordStreaming::writeIntAsByte(out, defaults.serialParity);
        out << defaults.serialOption;
        for (const quint8 byte : defaults.byteTriples)
            out << byte;
        // The kind's block as that version had it: neither the long gone word nor the later level.
        const std::pair<Op, quint32> block[] = {
            {Op::U8, 1},  {Op::U32, 0}, {Op::U32, 0}, {Op::Bool, 1}, {Op::Bool, 0}, {Op::I32, 0},
            {Op::I32, 0}, {Op::U16, 1}, {Op::U8, 0},  {Op::U8, 0},   {Op::U16, 0xFFFF}, {Op::U32, quint32(-1)},
        };
        for (const auto &field : block)
            Payload::writeValue(out, field.first, field.second);
        out.writeOpeningTag(Archive::StreamCode::Map, true);
        out << quint32(1) << quint8(0);
        out.writeOpeningTag(Orvik::TypeCode, true);
        out << QStringLiteral("Region") << QPointF(4, 8) << QSize(320, 240) << qint32(90) << QPointF(1, 2)
            << quint32(0) << quint32(0);
        for (const float factor : {1.0f, 0.5f, 0.25f, 0.0f})
            out << factor;
        out.writeClosingTag(Orvik::TypeCode);
        out.writeClosingTag(Archive::StreamCode::Map);
        out << false << false << false; // flags A, C and D
    }
};

void addLegacyVideoController(int db)
{
    Archive::EditTransaction transaction(db);
    add(db, DraftelArray::Controller, new LegacyVideoController);
    transaction.commit();
}

// An imported project file as the authoring tool writes it (the header, then a tar of the
// database folder "archive.tolm") saved at the version, with the typical records and, when
// everyClass, a default record of every stored class; extra adds more.
QByteArray projectFile(quint16 version, bool records, bool everyClass, PackageArchive::Format format,
                       void (*extra)(int db))
{
    const QString staging = scratch->filePath(QStringLiteral("project"));
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    const int db = startDatabase(&FuzzSupport::makeImportedDatabase, scratch->filePath(QStringLiteral("start")));
    if (records)
        addProjectRecords(db, version);
    if (extra)
        extra(db);
    // The default objects the open adds take their fixed ids in the arrays left out.
    if (everyClass)
        addClasses(db, importedCodes,
                   {DraftelArray::Misc, DraftelArray::UserInterfaceState, DraftelArray::Group,
                    DraftelArray::Cuelist, DraftelArray::ObjectFolder, DraftelArray::Timeline});
    const QString folder = staging + QStringLiteral("/archive.tolm");
    Archive::saveDatabaseAs(folder, version, 1, 2, QUuid(), db);
    Archive::deleteDatabase(db);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    bytes.write(projectFileHeader(importedProjectUuid, importedProjectRevision));
    PackageArchive archive;
    if (!archive.open(PackageArchive::Mode::Write, &bytes, format) || !archive.addPath(folder) || !archive.close())
        fail(archive.errorString());
    QDir(staging).removeRecursively();
    return bytes.data();
}

void addLargeThemeImage(int db)
{
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 160));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    Archive::EditTransaction transaction(db);
    auto *theme = new InterfaceTheme;
    theme->name = QStringLiteral("Large");
    theme->setImage(7, png.data());
    add(db, DraftelArray::InterfaceTheme, theme);
    transaction.commit();
}

// Imported project files saved at versions on both sides of the upgrade steps.
void importedProjectSeeds()
{
    struct Seed
    {
        const char *name;
        quint16 version;
        bool records;
        PackageArchive::Format format;
    };
    const Seed seeds[] = {
        {"current", Archive::currentFormatVersion, true, PackageArchive::Format::TarGzip},
        {"current-tar", Archive::currentFormatVersion, true, PackageArchive::Format::Tar},
        {"every-class", Archive::currentFormatVersion, true, PackageArchive::Format::TarGzip},
        {"empty-26", 26, false, PackageArchive::Format::Tar},
        {"empty-140", 140, false, PackageArchive::Format::Tar},
        {"version-26", 26, true, PackageArchive::Format::Tar},
        {"version-60", 60, true, PackageArchive::Format::Tar},
        {"version-84", 84, true, PackageArchive::Format::Tar},
        {"version-140", 140, true, PackageArchive::Format::Tar},
        {"version-171", 171, true, PackageArchive::Format::Tar},
        {"version-199", 199, true, PackageArchive::Format::Tar},
        {"version-258", 258, true, PackageArchive::Format::Tar},
        {"version-266", 266, true, PackageArchive::Format::Tar},
        {"version-273", 273, true, PackageArchive::Format::Tar},
    };
    for (const Seed &seed : seeds) {
        writeSeed(QStringLiteral("importedproject"), QLatin1String(seed.name),
                  projectFile(seed.version, seed.records, QLatin1String(seed.name) == QLatin1String("every-class"),
                              seed.format));
    }
    writeSeed(QStringLiteral("importedproject"), QStringLiteral("version-171-placements"),
              projectFile(LegacyVideoController::Version, false, false, PackageArchive::Format::Tar,
                          &addLegacyVideoController));
    // A theme image larger than the panel, which the upgrade before version 267 scales.
    writeSeed(QStringLiteral("importedproject"), QStringLiteral("version-266-theme"),
              projectFile(266, false, false, PackageArchive::Format::TarGzip, &addLargeThemeImage));
}

// Project file headers of each known format, followed by a version stamp.
void projectHeaderSeeds()
{
    QByteArray stamp;
    writeVersionHeader(stamp);
    const QByteArray uuid = QUuid(QStringLiteral("{0b7e2a55-1c3d-4e5f-8a9b-0c1d2e3f4a5b}")).toRfc4122();
    const QByteArray magic("Tolm");
    writeSeed(QStringLiteral("projectheader"), QStringLiteral("format-0"), magic + big16(0) + uuid);
    writeSeed(QStringLiteral("projectheader"), QStringLiteral("format-1"), magic + big16(1) + uuid + '\x05');
    writeSeed(QStringLiteral("projectheader"), QStringLiteral("format-2"),
              magic + big16(2) + uuid + '\x05' + big32(12) + stamp);
    writeSeed(QStringLiteral("projectheader"), QStringLiteral("too-new"), magic + big16(3) + uuid);
}

// Every element name the text form uses, opening and closing.
// The palette's payloads, one per entry, and media-library payloads of a clip, a nested folder
// and an empty selection (the clip payload doubles as a playactionpayload seed).
void dragPayloadSeeds()
{
    const PlayActionTypeModel palette;
    const char *const names[] = {"media", "delay", "trigger", "intensity", "timeline-start", "timeline-release",
                                 "timeline-toggle"};
    for (int row = 0; row < palette.rowCount(); ++row) {
        const std::unique_ptr<QMimeData> data(palette.mimeData({palette.index(row, 0)}));
        // A kind added to the palette later still gets a seed, under its row number.
        const QString name = row < int(std::size(names)) ? QLatin1String(names[row]) : QStringLiteral("kind-%1").arg(row);
        writeSeed(QStringLiteral("playactionpayload"), name, data->data(data->formats().value(0)));
    }

    MediaClipFolderPayload payload;
    payload.generation = QUuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    writeSeed(QStringLiteral("mediaclipfolders"), QStringLiteral("empty"), payload.write());
    payload.root.clips.push_back(MediaClipRecord{QStringLiteral("A"), QStringLiteral("/m/a.mov"), 7});
    writeSeed(QStringLiteral("mediaclipfolders"), QStringLiteral("one-clip"), payload.write());
    // Clip 0 is the fuzz target's one stored clip.
    MediaClipFolderPayload stored = payload;
    stored.root.clips.front().id = 0;
    writeSeed(QStringLiteral("playactionpayload"), QStringLiteral("media-one-clip"), stored.write());
    MediaClipFolderRecord inner;
    inner.name = QStringLiteral("Inner");
    inner.id = 5;
    inner.clips.push_back(MediaClipRecord{QString(), QString(), 9});
    MediaClipFolderRecord outer;
    outer.name = QStringLiteral("Outer");
    outer.id = 4;
    outer.folders.push_back(inner);
    payload.root.folders.push_back(outer);
    writeSeed(QStringLiteral("mediaclipfolders"), QStringLiteral("nested"), payload.write());
}

// Short clips of a moving test picture, 16 x 16 at 5 frames a second, made by the real ffmpeg in
// several containers and codecs, and a single picture.
void mediaSeeds()
{
    const struct
    {
        const char *name;
        QStringList options;
    } clips[] = {
        {"mpeg4.avi", {"-c:v", "mpeg4"}},
        {"mjpeg.mov", {"-c:v", "mjpeg"}},
        {"mpeg2.ts", {"-c:v", "mpeg2video"}},
        {"vp8.webm", {"-c:v", "libvpx"}},
        {"raw.y4m", {"-pix_fmt", "yuv420p"}},
        {"picture.png", {"-frames:v", "1"}},
    };
    for (const auto &clip : clips) {
        const QString path = scratch->filePath(QLatin1String(clip.name));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc=size=16x16:rate=5:duration=0.6")}
                         + clip.options + QStringList{path});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            fail(QStringLiteral("ffmpeg cannot make %1: %2")
                     .arg(QLatin1String(clip.name), QString::fromLocal8Bit(ffmpeg.readAllStandardError())));
        writeSeed(QStringLiteral("videodecoder"), QLatin1String(clip.name), readAll(path));
    }

    // A fifth of a second of tone, 8 kHz mono, in the containers and codecs users bring; one
    // file holds a picture stream before its sound.
    const QStringList tone{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:sample_rate=8000:duration=0.2")};
    const QStringList small{QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-b:a"), QStringLiteral("8k")};
    const struct
    {
        const char *name;
        QStringList options;
    } sounds[] = {
        {"tone.wav", tone},
        {"tone.mp3", tone + small},
        {"tone.aac", tone + small + QStringList{QStringLiteral("-f"), QStringLiteral("adts")}},
        {"tone.m4a", tone + small},
        {"tone.ogg", tone + QStringList{QStringLiteral("-c:a"), QStringLiteral("libopus")} + small},
        {"picture-and-tone.mkv",
         QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=size=16x16:rate=5:duration=0.2")}
             + tone + small},
    };
    for (const auto &sound : sounds) {
        const QString path = scratch->filePath(QLatin1String(sound.name));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")}
                         + sound.options + QStringList{QStringLiteral("-map_metadata"), QStringLiteral("-1"),
                                                       QStringLiteral("-fflags"), QStringLiteral("+bitexact"), path});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            fail(QStringLiteral("ffmpeg cannot make %1: %2")
                     .arg(QLatin1String(sound.name), QString::fromLocal8Bit(ffmpeg.readAllStandardError())));
        writeSeed(QStringLiteral("audiodecoder"), QLatin1String(sound.name), readAll(path));
    }
}

// Settings files written by the versioned store itself: the current version's group with every
// kind of value; older versions' groups to inherit from (the oldest behind one that inherits
// nothing); a request to clear; and values of the wrong type.
void settingsSeeds()
{
    const QString older = QStringLiteral("2.6.0");
    const QString oldest = QStringLiteral("1.9.3");
    const struct
    {
        const char *name;
        std::function<void()> write;
    } seeds[] = {
        {"current",
         [] {
             VersionedSettings settings(SoftwareVersion::current());
             settings.setValue(QStringLiteral("Security/LoginSaltA"), QStringLiteral("00112233445566778899aabbccddee"));
             settings.setValue(QStringLiteral("Security/LoginSaltB"), QStringLiteral("ffeeddccbbaa998877665544332211"));
             settings.setValue(QStringLiteral("Mail/ApiHost"), QStringLiteral("https://127.0.0.1:8443"));
             settings.setValue(QStringLiteral("Mail/SendingDomain"), QStringLiteral("mail.example.net"));
             settings.setValue(QStringLiteral("Network/AdmitLoopbackInterface"), true);
             settings.setValue(QStringLiteral("Preference/Network/WebServerPort"), 20081);
             settings.setValue(QStringLiteral("Preference/Sync/AtTime"), true);
             settings.setValue(QStringLiteral("Preference/Sync/ScheduleTime"), QTime(3, 30));
             settings.setValue(QStringLiteral("Geometry/1/Position"), QPoint(40, 30));
             settings.setValue(QStringLiteral("Geometry/1/Size"), QSize(1200, 800));
             settings.setValue(QStringLiteral("Geometry/1/Maximised"), false);
             settings.setValue(QStringLiteral("File/RecentFile1"), QStringLiteral("/tmp/evening.tsn"));
             settings.setValue(QStringLiteral("Window/State"), QByteArray("\x00\xff\x10", 3));
         }},
        {"inherited",
         [&] {
             VersionedSettings oldestSettings(SoftwareVersion::fromString(oldest));
             oldestSettings.setValue(QStringLiteral("Preference/Language"), QStringLiteral("de"));
             oldestSettings.sync();
             VersionedSettings olderSettings(SoftwareVersion::fromString(older));
             olderSettings.setValue(QStringLiteral("InheritsOlderVersions"), false);
             olderSettings.setValue(QStringLiteral("Preference/Network/SimultaneousSyncNum"), 8);
             olderSettings.setValue(QStringLiteral("File/RecentFile2"), QStringLiteral("/tmp/older.tsn"));
             olderSettings.sync();
             VersionedSettings settings(SoftwareVersion::current());
             settings.setValue(QStringLiteral("Preference/Schedule/ColumnStart"), 2u);
         }},
        {"clear",
         [] {
             VersionedSettings settings(SoftwareVersion::current());
             settings.setValue(QStringLiteral("Preference/Language"), QStringLiteral("fr"));
             settings.setValue(QStringLiteral("ClearSettingsOnStartup"), true);
         }},
        {"wrong-types",
         [] {
             VersionedSettings settings(SoftwareVersion::current());
             settings.setValue(QStringLiteral("Security/LoginSaltA"), QStringLiteral("not hex"));
             settings.setValue(QStringLiteral("Geometry/1/Position"), QSize(3, 4));
             settings.setValue(QStringLiteral("Geometry/1/Size"), QStringLiteral("big"));
             settings.setValue(QStringLiteral("File/RecentFile1"), QPoint(1, 2));
             settings.setValue(QStringLiteral("Preference/Sync/ScheduleTime"), QRect(1, 2, 3, 4));
         }},
    };
    for (const auto &seed : seeds) {
        const QString folder = scratch->filePath(QStringLiteral("settings-") + QLatin1String(seed.name));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        seed.write();
        writeSeed(QStringLiteral("settings"), QLatin1String(seed.name),
                  readAll(folder + QLatin1Char('/') + VersionedSettings::organisationName() + QLatin1Char('/')
                          + VersionedSettings::applicationName() + QStringLiteral(".conf")));
    }
}

// A small picture with a gradient and transparency in each format Qt reads.
void imageSeeds()
{
    QImage picture(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 10, y * 15, 128, x < 12 ? 255 : 100));
    }
    for (const char *format : {"png", "bmp", "jpg", "gif", "ppm", "xpm", "ico"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, format))
            continue; // no plugin for this format here
        writeSeed(QStringLiteral("backgroundimage"), QStringLiteral("picture.") + QLatin1String(format), buffer.data());
        if (qstrcmp(format, "png") == 0 || qstrcmp(format, "bmp") == 0) {
            for (const char *target : {"planbackground", "overridebackground", "themeupgrade"})
                writeSeed(QLatin1String(target), QStringLiteral("picture.") + QLatin1String(format), buffer.data());
        }
    }
    QImage wide(600, 300, QImage::Format_RGB32);
    wide.fill(QColor(200, 40, 40));
    QBuffer panel;
    panel.open(QIODevice::WriteOnly);
    wide.save(&panel, "PNG");
    writeSeed(QStringLiteral("themeupgrade"), QStringLiteral("larger-than-the-panel.png"), panel.data());

    // Headers that claim far more pixels than their bytes hold: Qt 5 decodes a GIF into its
    // logical screen (32768 x 8000 is about 1 GB), a 16-bit PNG at 8 bytes a pixel.
    using namespace HostileImages;
    const std::pair<const char *, QByteArray> hostile[] = {
        {"gif-screen-32768x8000", bareGif(QSize(32768, 8000), QSize(1, 1))},
        {"gif-screen-65535x65535", gif(QSize(65535, 65535), QSize(1, 1))},
        {"gif-328x0", gif(QSize(328, 0), QSize(328, 0))},
        {"gif-frame-9000x9000", gif(QSize(1, 1), QSize(9000, 9000))},
        {"png-20000x20000", pngHeader(QSize(20000, 20000))},
        {"png-16bit-6000x6000", pngHeader(QSize(6000, 6000), 16)},
        // Formats the program does not read, which Qt's plugins would: an ICO decodes the PNG
        // inside at its own size or reads what its directory claims, an SVG draws another file,
        // an SVGZ inflates into millions of shapes, a 35-byte GIF and a 74-byte XBM claim
        // 8000 x 8000, and TIFF and WebP headers claim more.
        {"ico-holding-png-30000x30000", icoWithPng(QSize(30000, 30000))},
        {"ico-claiming-4-gb", icoClaiming(0xffffffffu)},
        {"svg-drawing-another-file", svgNaming(QStringLiteral("named.png"))},
        {"svgz-200000-rectangles", svgzBomb(200'000)},
        {"gif-screen-0x0-frame-8000x8000", gif(QSize(0, 0), QSize(8000, 8000))},
        {"xbm-8000x8000", xbm(QSize(8000, 8000))},
        {"tiff-30000x30000", tiff(QSize(30000, 30000))},
        {"webp-16000x16000", webp(QSize(16000, 16000))},
        // Read formats past the bounds: libjpeg's coefficients of a progressive image, text
        // chunks that inflate a thousandfold, a profile, and a side beyond any picture.
        {"jpeg-progressive-8000x8000", progressiveJpeg(QSize(8000, 8000))},
        {"jpeg-first-scan-one-component-8000x8000", baselineJpeg(QSize(8000, 8000), false)},
        {"png-ztxt-6-of-7900000", pngWithText(6, 7'900'000)},
        {"png-iccp-7900000", pngWithProfile(7'900'000)},
        {"png-40000x2", pngHeader(QSize(40000, 2))},
    };
    for (const auto &[name, bytes] : hostile) {
        for (const char *target :
             {"backgroundimage", "playlistbuttonimage", "planbackground", "overridebackground", "themeupgrade"})
            writeSeed(QLatin1String(target), QLatin1String(name), bytes);
    }
}

// Drops and pastes on the media library: the first byte is the action (0 copy, 1 move, 2 link)
// plus 4 for a URI list.
void mediaDropSeeds()
{
    const std::pair<const char *, QByteArray> lists[] = {
        {"uris-absolute", "file:///m/a.mov\r\nfile:///m/d%20e.wav\r\n"},
        {"uris-relative", "file:notes.mp4\r\nfile:../m/b.mp4\r\n"},
        {"uris-web", "https://example.org/c.mp4\r\nfile://host/m/c.mp4\r\n"},
    };
    for (const auto &[name, list] : lists)
        writeSeed(QStringLiteral("mediaclipdrop"), QLatin1String(name), QByteArray(1, '\x04') + list);

    MediaClipFolderPayload payload;
    payload.generation = QUuid(QStringLiteral("{3b7e2c10-5d4f-4e8a-9c1b-2a3f4e5d6c7b}"));
    payload.root.clips.push_back(MediaClipRecord{QStringLiteral("A"), QStringLiteral("/etc/passwd"), 7});
    payload.root.clips.push_back(MediaClipRecord{QStringLiteral("B"), QStringLiteral("/dev/null"), 8});
    payload.root.clips.push_back(MediaClipRecord{QStringLiteral("C"), QStringLiteral("notes.mp4"), 9});
    writeSeed(QStringLiteral("mediaclipdrop"), QStringLiteral("paste-clips"), QByteArray(1, '\x00') + payload.write());
    writeSeed(QStringLiteral("mediaclipdrop"), QStringLiteral("move-clips"), QByteArray(1, '\x01') + payload.write());
    writeSeed(QStringLiteral("mediaclipdrop"), QStringLiteral("link-clips"), QByteArray(1, '\x02') + payload.write());
    MediaClipFolderPayload empty;
    empty.generation = payload.generation;
    writeSeed(QStringLiteral("mediaclipdrop"), QStringLiteral("move-nothing"), QByteArray(1, '\x01') + empty.write());
}

// A core as the reporter takes it, of the user and process the target checks for, and some with
// one thing wrong.
void coreDumpSeeds()
{
    CoreDumpBytes::Shape good;
    good.owner = 1000;
    good.processId = 4242;
    writeSeed(QStringLiteral("coredumpcheck"), QStringLiteral("core"), CoreDumpBytes::bytes(good));
    CoreDumpBytes::Shape noNote = good;
    noNote.processNote = false;
    writeSeed(QStringLiteral("coredumpcheck"), QStringLiteral("no-process-note"), CoreDumpBytes::bytes(noNote));
    CoreDumpBytes::Shape cut = good;
    cut.cut = 8;
    writeSeed(QStringLiteral("coredumpcheck"), QStringLiteral("cut"), CoreDumpBytes::bytes(cut));
    CoreDumpBytes::Shape otherProgram = good;
    otherProgram.program = "velmora_tessar";
    writeSeed(QStringLiteral("coredumpcheck"), QStringLiteral("other-program"), CoreDumpBytes::bytes(otherProgram));
}

void textDictionary()
{
    QFile file(outputRoot + QStringLiteral("/dict/textstream.dict"));
    QDir().mkpath(outputRoot + QStringLiteral("/dict"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(file.fileName());
    QTextStream out(&file);
    out << "# Element names of the text form, written by fuzz_make_seeds.\n";
    out << "declaration=\"" << TextOutStream::declarationLine().replace(QLatin1Char('"'), QStringLiteral("\\\""))
        << "\"\n";
    out << "stream_data=\"<StreamData version=\\\"\"\n"
        << "base64=\" encoding=\\\"base64\\\"\"\n"
        << "code=\" code=\\\"\"\n"
        << "raw=\"<" << TextStreamNames::rawElementName() << ">\"\n";
    QStringList seen;
    for (quint32 code = 0; code < 1000; ++code) {
        if (!Archive::Registry::isRegistered(code))
            continue;
        const QString name = TextStreamNames::elementName(code);
        if (name.isEmpty() || seen.contains(name) || name.contains(QLatin1Char('"')))
            continue;
        seen.append(name);
        out << "\"<" << name << ">\"\n\"</" << name << ">\"\n";
    }
    // Classes whose name is not unique are written with their code.
    for (quint32 code = 0; code < 1000; ++code) {
        if (!Archive::Registry::isRegistered(code) || TextStreamNames::codeAttribute(code).isEmpty())
            continue;
        out << "\"<" << TextStreamNames::elementName(code)
            << TextStreamNames::codeAttribute(code).replace(QLatin1Char('"'), QStringLiteral("\\\"")) << ">\"\n";
    }
}

// Frame-array masters made by the file's own writer, with a patterned frame body, behind the
// two bytes of the framearray target (cell count, driven cells).
void frameArraySeeds()
{
    struct Seed
    {
        const char *name;
        quint8 cells;
        quint8 driven;
        quint32 width;
        quint32 height;
        bool oneByteLong;
    };
    const Seed seeds[] = {
        {"three-cells", 3, 0x05, 3, 2, false},
        {"empty-map", 0, 0x00, 0, 1, false},
        {"no-cells-driven", 4, 0x00, 4, 3, false},
        {"one-byte-long", 2, 0x03, 2, 2, true},
    };
    const QString folder = scratch->path() + QStringLiteral("/framearray/");
    QDir().mkpath(folder);
    for (const Seed &seed : seeds) {
        const QUuid uuid = QUuid::createUuid();
        {
            MappedFile file;
            if (!file.create(folder, uuid, seed.width, seed.height))
                fail(QStringLiteral("cannot make frame array %1").arg(QLatin1String(seed.name)));
            uchar *cell = file.view() + MappedFile::HeaderSize;
            for (quint32 f = 0; f < seed.height; ++f) {
                for (quint32 c = 0; c < seed.width; ++c) {
                    for (quint32 k = 0; k < 3; ++k)
                        *cell++ = uchar(c * 16 + f * 4 + k);
                }
            }
            file.release();
        }
        QByteArray bytes;
        bytes.append(char(seed.cells)).append(char(seed.driven));
        bytes.append(readAll(frameArrayFileName(folder, uuid)));
        if (seed.oneByteLong)
            bytes.append('\0');
        writeSeed(QStringLiteral("framearray"), QLatin1String(seed.name), bytes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: fuzz_make_seeds <fuzz folder>"));
    outputRoot = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir temporary;
    scratch = &temporary;
    findStoredClasses();
    streamSeeds();
    dateTimeSeeds();
    locationSeeds();
    packageSeeds();
    oddTarSeeds();
    frameArraySeeds();
    networkSeeds();
    projectHeaderSeeds();
    importedProjectSeeds();
    dragPayloadSeeds();
    mediaSeeds();
    settingsSeeds();
    imageSeeds();
    mediaDropSeeds();
    coreDumpSeeds();
    textDictionary();
    return 0;
}
