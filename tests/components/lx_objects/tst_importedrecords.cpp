/*
 * Checks that record classes can be made from their numeric codes and that a project survives
 * being saved and loaded. Two tables go through the registry, one for objects that stand alone in
 * a database and one for records held inside others. The round trip stores the sample placements
 * in one database, saves it, loads the folder into a second one and compares the records pair by
 * pair through the bytes they write. A load deliberately changes some samples, so the expected
 * record is first passed through normaliseAsLoaded(). Database ids are collected in m_databases
 * for cleanup().
 */
#include "lx_interface/interfaceregistry.h"
#include "lx_interface/interfaceslider.h"
#include "lx_objects/adjustment.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/function.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/iomodule.h"
#include "lx_objects/iomodulemetatypes.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/remotedevice.h"
#include "lx_objects/timeline.h"
#include "lx_objects/trigger.h"
#include "lx_objects/universe.h"
#include "oldstreams.h"
#include "samplerecords.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "files/loadparameters.h"
#include "streams/registry.h"

#include <QtTest>

using SampleRecords::Placement;
using SampleRecords::placements;

namespace {

// What a record writes, to compare a loaded record with the one saved.
QByteArray savedBytes(const Archive::ObjectBase &record)
{
    // save() is not const although it is used here just to read the record, hence the cast.
    // Comparing written bytes covers all stored fields without a comparison operator for every
    // class.
    return OldStreams::writtenBytes([&](OutStream &out) { const_cast<Archive::ObjectBase &>(record).save(out); });
}

// The fixed payload an element of kind 0 takes when it loads as kind 11.
std::vector<quint32> kind11Values()
{
    return {1, 1000, 0, 128, 128, 0, 0, 1, 1};
}

// The changes a load makes to the sample records it normalises.
void normaliseAsLoaded(quint32 array, quint32 objectId, Archive::ObjectBase &record)
{
    // The caller hands in the array and object id because they decide which class the record has,
    // and the casts below rely on that. Records that match neither pair are left as they are.
    if (array == DraftelArray::Timeline && objectId == 14) {
        // The sample timeline: its kind 0 element (the first) becomes kind 11, and its empty
        // number list gets the first number.
        auto &timeline = static_cast<Timeline &>(record);
        TimelineElPart &part = timeline.element(0).part;
        // The checks make sure that the sample still has the state the load is supposed to change.
        // On failure these macros just leave this function, which is why it returns void, and the
        // caller goes on with its own comparison.
        QCOMPARE(part.kind(), 0);
        part.setKind(11);
        part.payload()->values = kind11Values();
        QVERIFY(timeline.numbers.empty());
        timeline.numbers = {0};
    } else if (array == DraftelArray::InterfaceControl && objectId == 2) {
        // The sample slider: a free range of 0 to 100 with suffix "%" is the percent range.
        auto &slider = static_cast<InterfaceSlider &>(record);
        // The starting mode is checked first; if the sample were in the percent range already, the
        // comparison would say nothing about the change.
        QCOMPARE(slider.rangeMode, qint32(InterfaceSlider::FreeRange));
        slider.rangeMode = InterfaceSlider::PercentRange;
    }
}

} // namespace

class tst_ImportedRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void registryMakesEveryClass_data();
    void registryMakesEveryClass();
    void valueRecordsHaveFactories_data();
    void valueRecordsHaveFactories();
    void projectDatabaseRoundTrip();

private:
    // Ids of the databases made by the running test. They are noted as soon as they exist, because
    // a failed check returns from the test at once and skips anything after it.
    QList<int> m_databases;
};

void tst_ImportedRecords::initTestCase()
{
    // Both sets are needed, as the tables below mix codes of project objects with codes of
    // interface classes.
    registerLxObjectClasses();
    registerInterfaceClasses();
}

void tst_ImportedRecords::cleanup()
{
    // The check for existence lets a test delete a database itself without trouble here. qAsConst
    // keeps the loop from detaching the list.
    for (int id : qAsConst(m_databases))
        if (Archive::databaseExists(id))
            Archive::deleteDatabase(id);
    m_databases.clear();
}

void tst_ImportedRecords::registryMakesEveryClass_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("name");
    const QList<QPair<quint32, const char *>> rows = {
        {105, "AudioBuses"},      {106, "EthernetSources"},  {111, "Controller"},  {120, "Fixture"},
        {122, "FixtureInstance"}, {123, "Function"},         {125, "FixtureElement"}, {126, "Group"},
        {128, "PixelMatrix"},     {189, "Universe"},         {203, "CustomProperties"},
        {212, "NonLocalControllerAddresses"}, {230, "FixtureModel"}, {250, "Composition"},
        {255, "PixtureContainer"}, {401, "Adjustment"},      {406, "PixtureGroup"},
        {107, "Trigger"}, {108, "TriggerCondition"}, {109, "TriggerAction"}, {131, "Layout"},
        {133, "DaliScene"}, {134, "DaliInterface"}, {166, "RemoteDevice"}, {170, "TriggerDirectory"},
        {181, "DaliProjectProperties"}, {187, "TriggerScript"}, {200, "KinetPowerSupply"},
        {201, "DaliSceneDirectory"}, {211, "ResourceKeys"}, {276, "IoModule"}, {281, "IoMInstance"},
        {284, "IoMTypeTracker"}, {110, "Timeline"}, {176, "Cuelist"}, {182, "CustomPreset"}, {191, "Scene"},
        {208, "CrossfadePath"}, {209, "FxTable"}, {210, "DimmerCurve"}, {103, "UserInterfaceState"},
        {259, "ColourDataState"}, {260, "BrowserState"}, {261, "LayoutManagerState"},
        {262, "InterfaceManagerState"}, {263, "ReportWidgetState"}, {264, "ExportWizardState"},
        {265, "PixelMatrixViewState"}, {266, "DaliViewState"}, {267, "TimelineViewState"},
        {268, "TriggerViewState"}, {330, "IoMManagerState"}, {334, "PatchViewState"},
        {146, "InterfacePageSwitcher"}, {160, "InterfaceTheme"}, {202, "FontData"}, {295, "InterfaceFont"},
    };
    // The names in this table do not repeat, so they can serve as row names by themselves.
    for (const auto &row : rows)
        QTest::newRow(row.second) << row.first << QString::fromLatin1(row.second);
}

void tst_ImportedRecords::registryMakesEveryClass()
{
    QFETCH(quint32, code);
    QFETCH(QString, name);
    // The name is looked up from the code without making an object, so a wrong entry is told apart
    // from a factory that makes the wrong class.
    QCOMPARE(Archive::Registry::nameForCode(code), name);
    std::unique_ptr<Archive::ObjectBase> made = Archive::Registry::makeAs<Archive::ObjectBase>(code);
    QVERIFY(made);
    // The object has to report the same code it was made from, since that code is what leads back
    // to its class.
    QCOMPARE(made->typeId(), code);
    // An id other than the default is set so that the last check means something: a copy must not
    // take over the 3, but start as an object without a place in a database.
    made->setObjectId(3);
    std::unique_ptr<Archive::ObjectBase> copy(made->clone());
    QVERIFY(copy);
    QCOMPARE(copy->typeId(), code);
    QCOMPARE(copy->objectId(), Archive::NoObject);
}

void tst_ImportedRecords::valueRecordsHaveFactories_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("name");
    // Several codes may lead to one name here, for example 173 and 298 to "Look", or 332 and 333
    // to "WaypointSection".
    const QList<QPair<quint32, const char *>> rows = {
        {121, "FixtureModelSpec"}, {124, "PatchMapEntry"}, {127, "FixOrGroupKey"}, {129, "PatchRecord"},
        {130, "FixtureModelElement"}, {178, "PixmatFixtureInfo"}, {185, "ColourGradient"}, {186, "RGBData"},
        {190, "Universe"}, {199, "DaliFixtureProperties"}, {252, "GvjPatchRecord"}, {253, "ContentTarget"},
        {256, "Pixture"}, {257, "ContentTargetInstance"}, {258, "Orvik"}, {297, "RDMKey"},
        {402, "OutputMask"}, {407, "Controller"}, {421, "FixtureModelKey"},
        {113, "ParamRange"}, {114, "Parameter"}, {115, "ConstChanInfo"}, {116, "PatchPointData"},
        {132, "DaliGroup"}, {161, "DateTimeMask"}, {162, "RDKey"}, {163, "MidiMessage"},
        {164, "SerialString"}, {168, "TriggerWildcard"}, {169, "LayoutProperties"},
        {188, "DaliTestSchedule"}, {206, "DaliTestSettings"}, {270, "HueTable"}, {275, "DaliEl"},
        {277, "IoMPropertyEditorTemplate"}, {278, "IoMPropertyTemplate"},
        {279, "IoMTriggerConditionActionTemplate"}, {280, "IoMConfiguration"}, {282, "IoMContributor"},
        {283, "IoMPackage"}, {285, "SourceCodeEditorData"}, {299, "DuplicateChanInfo"}, {331, "IoMTypeKey"},
        {400, "DaliPatchRecord"}, {403, "DaliMacro"}, {420, "IoMInstanceStatusVariable"},
        {102, "TimelineProperties"}, {171, "Lkel"}, {172, "LookSequence"}, {173, "Look"}, {174, "Cue"},
        {175, "TimelineOptions"}, {183, "CustomPreset"}, {184, "CustomPreset"}, {193, "TimelineEl"},
        {194, "ContourParameters"}, {195, "TextProperties"}, {196, "TimelineFragment"}, {197, "DynamicText"},
        {198, "DynamicTextPart"}, {251, "LookFragment"}, {273, "ParticleSystem"}, {274, "CueMacro"},
        {298, "Look"}, {332, "WaypointSection"}, {333, "WaypointSection"},
        {150, "SkinPropertyKey"}, {192, "TimelineTransformData"}, {204, "BitmapFont"}, {269, "BrowserModelPath"},
        {335, "BitmapFont"},
    };
    // Because names repeat, the code is put in front to keep the row names apart, as in "183
    // CustomPreset" and "184 CustomPreset".
    for (const auto &row : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(row.first).arg(row.second)))
            << row.first << QString::fromLatin1(row.second);
}

void tst_ImportedRecords::valueRecordsHaveFactories()
{
    QFETCH(quint32, code);
    QFETCH(QString, name);
    // Records held inside others: read in place by their holders, and made by the registry.
    QCOMPARE(Archive::Registry::nameForCode(code), name);
    // Nothing is made here, unlike in registryMakesEveryClass(); the test just asks whether a
    // factory is there.
    QVERIFY(Archive::Registry::hasFactory(code));
}

void tst_ImportedRecords::projectDatabaseRoundTrip()
{
    QTemporaryDir dir;
    const int db = ImportedProjectDatabase::create();
    // Noted before anything can fail, so that cleanup() finds it.
    m_databases.append(db);
    Archive::LoadParameters start;
    start.path = dir.filePath(QStringLiteral("project"));
    start.openExisting = false;
    // This ties the database to a new project folder. The save further down takes just the id, so
    // the path has to be set here first.
    Archive::loadDatabase(start, db);
    {
        // The block ends the transaction before the database is saved.
        Archive::EditTransaction transaction(db);
        for (const Placement &p : placements()) {
            Archive::ObjectId id = p.objectId;
            Archive::addObject(p.array, id, Archive::ObjectPtr<>(p.make()), db);
        }
        transaction.commit();
    }
    Archive::saveDatabase(db);
    // The folder is loaded under a second id while the first database stays open, so both versions
    // of a record can be looked up side by side.
    const int loaded = ImportedProjectDatabase::load(start.path);
    m_databases.append(loaded);
    // The list is asked for a second time and must give the same arrays and ids as when the
    // records were added.
    for (const Placement &p : placements()) {
        const Archive::ObjectPtr<> before = Archive::findObject(p.array, p.objectId, db);
        const Archive::ObjectPtr<> after = Archive::findObject(p.array, p.objectId, loaded);
        // A record marked as not persistent must be absent after loading. That is a result to
        // check, not a reason to skip the placement unseen.
        if (!p.persistent) {
            QVERIFY(!after.isValid());
            continue;
        }
        // The message names array and object, because all placements run within one test function
        // and a bare failure would not tell which record is missing.
        QVERIFY2(after.isValid(), qPrintable(QStringLiteral("array %1 object %2").arg(p.array).arg(p.objectId)));
        QCOMPARE(after->typeId(), before->typeId());
        // Records the load completes from the rest of the project (a controller's pixture
        // container, a remote device's entries) are checked field by field below; every other
        // record reads back as it was written, after the normalisations of the load.
        const QSet<QPair<quint32, quint32>> completedOnLoad{{DraftelArray::Controller, 39}, {DraftelArray::RemoteDevice, 6}};
        if (!completedOnLoad.contains(qMakePair(p.array, p.objectId))) {
            // A clone is changed so that the record in the first database stays as it was. Clones
            // lose their object id, which is why the id is passed on from the placement.
            const std::unique_ptr<Archive::ObjectBase> expected(before->clone());
            normaliseAsLoaded(p.array, p.objectId, *expected);
            QCOMPARE(savedBytes(*after), savedBytes(*expected));
        }
    }
    const Archive::ObjectPtr<Timeline> timeline = Archive::findObject(DraftelArray::Timeline, 14, loaded);
    // The first element was kind 0 when saved. This and the next lines state the changes of the
    // load directly, apart from the comparison of bytes above.
    QCOMPARE(timeline->element(0).part.kind(), 11);
    QCOMPARE(timeline->element(0).part.payload()->values, kind11Values());
    QCOMPARE(timeline->numbers, std::vector<qint32>{0});
    // The slider was saved with a free range and must come back with the percent range.
    QCOMPARE(Archive::ObjectPtr<InterfaceSlider>(Archive::findObject(DraftelArray::InterfaceControl, 2, loaded))->rangeMode,
             qint32(InterfaceSlider::PercentRange));
    // A few fields that depend on the store's reader: the function id in the stream context,
    // the kind blocks and the masks sized by their owners.
    QCOMPARE(Archive::ObjectPtr<Function>(Archive::findObject(DraftelArray::Function, 0, loaded))->functionFlags, 9);
    // Controller 39 was left out of the comparison of bytes, so its container id is checked here
    // instead.
    QCOMPARE(Archive::ObjectPtr<Controller>(Archive::findObject(DraftelArray::Controller, 39, loaded))->pixtureContainerId(), 1u);
    QCOMPARE(Archive::ObjectPtr<Adjustment>(Archive::findObject(DraftelArray::Adjustment, 0, loaded))->mask.image.width(), 3);
    QVERIFY(Archive::ObjectPtr<Fixture>(Archive::findObject(DraftelArray::Fixture, 3, loaded))->isDali);
    QCOMPARE(Archive::ObjectPtr<Universe>(Archive::findObject(DraftelArray::Universe, 9999, loaded))->levelTable[100], quint8(255));
    QCOMPARE(Archive::ObjectPtr<Composition>(Archive::findObject(DraftelArray::Composition, 99, loaded))->contentTarget(0)->size,
             QSize(8, 8));
    QVERIFY(Archive::ObjectPtr<Trigger>(Archive::findObject(DraftelArray::Trigger, 3, loaded))->event.ioModule);
    // The remote device is the other record left out above; after loading it must have its full 32
    // entries.
    QCOMPARE(Archive::ObjectPtr<RemoteDevice>(Archive::findObject(DraftelArray::RemoteDevice, 6, loaded))->entries.size(), size_t(32));
    const Archive::ObjectPtr<IoModule> module = Archive::findObject(DraftelArray::IoModule, 10, loaded);
    const QVariant resource = module->values.at(QStringLiteral("v"));
    // value() does not fail on a variant of another type but gives a default-made SerialResource,
    // so a field inside it is compared.
    QCOMPARE(resource.value<SerialResource>().data().high, quint8(255));
}

// A core application is enough here too, as records are made and stored but not shown.
QTEST_GUILESS_MAIN(tst_ImportedRecords)
#include "tst_importedrecords.moc"
