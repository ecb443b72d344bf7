/*
 * Builds the same small project in memory for several saved versions, runs finishImportedProject
 * on it and checks which steps took effect. Patches are checked against universe sizes at each
 * version, while pruning of matrix placements, conversion of pixture containers and renumbering of
 * pixtures each stop at a version of their own. buildProject fills a fresh UpgradeProject and, for
 * old versions, parks a pixture table in CarryOver as a load would. The data rows say which steps
 * to expect, and upgrade derives its expected values from them.
 */
#include "lx_interface/interfaceregistry.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/importedprojectupgrade.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/pixturecontainer.h"
#include "lx_objects/universe.h"
#include "upgradeproject.h"

#include "archive/archive.h"

#include <QtTest>

// init and cleanup run around each data row, so every version starts from a new project.
class tst_PatchUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void upgrade_data();
    void upgrade();

private:
    void buildProject(quint16 version);
    // Callers hand over an object made with new and do not delete it themselves.
    void add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object)
    {
        m_project->add(arrayId, id, object);
    }
    template <typename T>
    Archive::ObjectPtr<T> find(Archive::ArrayId arrayId, Archive::ObjectId id) const
    {
        return m_project->find<T>(arrayId, id);
    }

    std::unique_ptr<UpgradeProject> m_project;
};

namespace {
// Position of the pixture container among the kind block's values of kinds 4 and 5.
constexpr int PixtureContainerValue = 12;

// Ids under which buildProject stores the two universes. The first has kind 1 and room for 512
// channels; the second has kind 256 and takes a range ending at 513.
constexpr quint32 SmallUniverse = 0;
constexpr quint32 WideUniverse = 1;
// Used as a patch target, but buildProject adds no universe under this id.
constexpr quint32 MissingUniverse = 99;
// Not in the project either; its patch fits the default size.
constexpr quint32 OtherMissingUniverse = 98;
// A controller of kind 4 claims the first container, one of kind 5 the second, and no controller
// the third.
constexpr quint32 KindFourContainer = 3;
constexpr quint32 KindFiveContainer = 4;
constexpr quint32 UnclaimedContainer = 5;
// Equals 80, well away from the new numbers 1 to 3, so a pixture that kept its number is easy to
// tell.
constexpr quint32 OldNumber = 0x50;

// Serves PatchRecord and GvjPatchRecord alike, as both have these three members. A range covers
// the channels from start to start + count - 1.
template <typename Range>
Range range(quint32 target, quint16 start, quint16 count)
{
    Range r;
    r.target = target;
    r.start = start;
    r.count = count;
    return r;
}

Controller *videoController(quint8 kind, quint32 containerId)
{
    auto *controller = new Controller;
    controller->setKind(kind);
    // The position counts within the block of the kind, so the kind is set first.
    controller->setKindValue(PixtureContainerValue, containerId);
    return controller;
}

using Keys = std::set<quint32>;

// Repeated targets fold into one key, so a target missing from the result has lost all its ranges.
template <typename Range>
Keys targetsOf(const std::set<Range> &ranges)
{
    Keys keys;
    for (const Range &r : ranges)
        keys.insert(r.target);
    return keys;
}
} // namespace

void tst_PatchUpgrade::initTestCase()
{
    registerLxObjectClasses();
    registerInterfaceClasses();
}

void tst_PatchUpgrade::init()
{
    m_project = std::make_unique<UpgradeProject>();
}

void tst_PatchUpgrade::cleanup()
{
    m_project.reset();
}

// Universes, patches, a pixel matrix and pixture containers as a project of the version holds
// them after loading.
void tst_PatchUpgrade::buildProject(quint16 version)
{
    UniverseKey small;
    small.kind = 1;
    auto *smallUniverse = new Universe(0, small);
    // Target 5 ends on the last channel; target 6 runs one past it and goes with its other range.
    smallUniverse->gvjPatches = {range<GvjPatchRecord>(5, 12, 500), range<GvjPatchRecord>(6, 13, 500),
                                 range<GvjPatchRecord>(6, 0, 1)};
    add(DraftelArray::Universe, SmallUniverse, smallUniverse);
    UniverseKey wide;
    wide.kind = 256;
    auto *wideUniverse = new Universe(0, wide);
    // Ends at 13 + 500 = 513, which is too much for the small universe but fits this kind.
    wideUniverse->gvjPatches = {range<GvjPatchRecord>(7, 13, 500)};
    add(DraftelArray::Universe, WideUniverse, wideUniverse);

    add(DraftelArray::Fixture, 0, new Fixture);
    add(DraftelArray::Fixture, 1, new Fixture);
    auto *element = new FixtureElement;
    element->fixtureId = 0;
    // For the missing universes the limit is 512: MissingUniverse has a range ending at 513 and
    // loses its short range at 0 with it, while OtherMissingUniverse ends at 512 and stays.
    element->patches = {range<PatchRecord>(SmallUniverse, 12, 500), range<PatchRecord>(WideUniverse, 13, 500),
                        range<PatchRecord>(MissingUniverse, 13, 500), range<PatchRecord>(MissingUniverse, 0, 1),
                        range<PatchRecord>(OtherMissingUniverse, 12, 500)};
    add(DraftelArray::FixtureElement, 0, element);
    auto *otherElement = new FixtureElement;
    // Element 2 belongs to fixture 1, which makes the placement {0, 2} below a mismatch.
    otherElement->fixtureId = 1;
    add(DraftelArray::FixtureElement, 2, otherElement);

    auto *matrix = new PixelMatrix;
    // The first two placements are valid. The others name a missing fixture 5, an element of
    // another fixture, and an element 77 that does not exist.
    for (const auto &[fixtureId, elementId] : std::vector<std::pair<quint32, quint32>>{
             {0, PixmatFixtureInfo::WholeFixture}, {0, 0}, {5, PixmatFixtureInfo::WholeFixture}, {0, 2}, {0, 77}})
        matrix->addPlacement(matrixPlacement(fixtureId, elementId));
    add(DraftelArray::PixelMatrix, 0, matrix);

    auto *model = new FixtureModel;
    // Two elements per model make the total checkable: three pixtures taken over give 3 * 2 = 6.
    model->elements.resize(2);
    add(DraftelArray::FixtureModel, 0, model);
    add(DraftelArray::Controller, 0, videoController(4, KindFourContainer));
    add(DraftelArray::Controller, 1, videoController(5, KindFiveContainer));
    for (const quint32 id : {KindFourContainer, KindFiveContainer, UnclaimedContainer})
        add(DraftelArray::PixtureContainer, id, new PixtureContainer);
    if (version > 71)
        return;
    // Only loads of old containers park their table.
    std::vector<Pixture> table(size_t(PixtureContainer::LegacyTableSize));
    for (const int index : {0, 1, 2, 3}) {
        table[size_t(index)].fixtureModelId = index == 3 ? 9 : 0; // model 9 does not exist
        table[size_t(index)].pixtureNumber = OldNumber;
    }
    // Keyed by container id, so the table belongs to the kind-4 container alone.
    CarryOver::legacyPixtures().insert(KindFourContainer, table);
}

// The rows stand on both sides of each border: 67 and 68 for the numbers, 71 and 72 for the
// containers, 273 and 274 for the placements.
void tst_PatchUpgrade::upgrade_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("cellsPruned");
    QTest::addColumn<bool>("containersUpgraded");
    QTest::addColumn<bool>("renumbered");

    QTest::newRow("67") << quint16(67) << true << true << true;
    QTest::newRow("68") << quint16(68) << true << true << false;
    QTest::newRow("71") << quint16(71) << true << true << false;
    QTest::newRow("72") << quint16(72) << true << false << false;
    QTest::newRow("273") << quint16(273) << true << false << false;
    QTest::newRow("274") << quint16(274) << false << false << false;
    QTest::newRow("275") << quint16(275) << false << false << false;
}

void tst_PatchUpgrade::upgrade()
{
    QFETCH(quint16, version);
    QFETCH(bool, cellsPruned);
    QFETCH(bool, containersUpgraded);
    QFETCH(bool, renumbered);

    buildProject(version);
    // The version is passed in because a project built in memory was not read from files that
    // carry one.
    ImportedProjectUpgrade::finishImportedProject(m_project->database(), version);

    // Patches are held to their universe's size at every version.
    QCOMPARE(targetsOf(find<Universe>(DraftelArray::Universe, SmallUniverse)->gvjPatches), Keys({5}));
    QCOMPARE(targetsOf(find<Universe>(DraftelArray::Universe, WideUniverse)->gvjPatches), Keys({7}));
    // A universe the project lacks is held to the default size.
    QCOMPARE(targetsOf(find<FixtureElement>(DraftelArray::FixtureElement, 0)->patches),
             Keys({SmallUniverse, WideUniverse, OtherMissingUniverse}));

    std::set<PixelMatrix::PlacementKey> kept;
    for (const auto &entry : find<PixelMatrix>(DraftelArray::PixelMatrix, 0)->placements())
        kept.insert(entry.first);
    std::set<PixelMatrix::PlacementKey> expected{{0, PixmatFixtureInfo::WholeFixture}, {0, 0}};
    if (!cellsPruned)
        expected.insert({{5, PixmatFixtureInfo::WholeFixture}, {0, 2}, {0, 77}});
    QCOMPARE(kept, expected);

    const auto kindFour = find<PixtureContainer>(DraftelArray::PixtureContainer, KindFourContainer);
    // Kind 5 gives 512000, kind 4 and a container without a controller give 256000. From version
    // 72 on the capacity stays at the 0 of a new container.
    QCOMPARE(kindFour->capacity(), containersUpgraded ? 256000 : 0);
    QCOMPARE(find<PixtureContainer>(DraftelArray::PixtureContainer, KindFiveContainer)->capacity(), containersUpgraded ? 512000 : 0);
    QCOMPARE(find<PixtureContainer>(DraftelArray::PixtureContainer, UnclaimedContainer)->capacity(),
             containersUpgraded ? 256000 : 0);
    // Of the four parked entries, the one at index 3 refers to the missing model 9 and is dropped.
    QCOMPARE(kindFour->pixtureCount(), containersUpgraded ? 3 : 0);
    QCOMPARE(kindFour->elementTotal(), containersUpgraded ? 6 : 0);
    QVERIFY(!kindFour->isUsed(3));
    if (containersUpgraded) {
        // Below version 68 the numbers become index + 1, so 1, 2 and 3; from 68 on the stored 0x50
        // is kept.
        for (const int index : {0, 1, 2})
            QCOMPARE(kindFour->pixtureAt(index).pixtureNumber, renumbered ? quint32(index + 1) : OldNumber);
    }
    // The upgrade must take the parked table out, so it cannot reach another project's container
    // with the same id.
    QCOMPARE(CarryOver::legacyPixtures().size(), size_t(0));
}

QTEST_GUILESS_MAIN(tst_PatchUpgrade)
#include "tst_patchupgrade.moc"
