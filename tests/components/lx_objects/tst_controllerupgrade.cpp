/*
 * Runs the finishing step of a project import on a small hand-built project and checks what it
 * creates or repairs for a given file version. Each data row starts from a new project with
 * default objects; buildProject adds controllers, universes, a timeline and carried-over
 * placements, and one call to finishImportedProject does the rest. The placements wait in a table
 * outside the project, so that call has to empty it or they would spill into the next row.
 */
#include "lx_interface/interfaceregistry.h"
#include "lx_objects/adjustment.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/importedprojectupgrade.h"
#include "lx_objects/layout.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/projectdefaultobjects.h"
#include "lx_objects/projectproperties.h"
#include "lx_objects/timeline.h"
#include "lx_objects/timelinefragment.h"
#include "lx_objects/universe.h"
#include "upgradeproject.h"

#include "archive/archive.h"

#include <QtTest>

class tst_ControllerUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void upgrade_data();
    void upgrade();
    void designatedController_data();
    void designatedController();

private:
    void add(Archive::ArrayId arrayId, Archive::ObjectId id, Archive::ObjectBase *object)
    {
        m_project->add(arrayId, id, object);
    }
    void designate(qint32 controllerId);
    qint32 designated() const;
    void buildProject();
    // The sub-values of the video universes of each controller.
    std::map<quint32, std::vector<qint32>> videoUniverses() const;

    // Owns the project whose database m_db refers to, so m_db is usable only between init and
    // cleanup.
    std::unique_ptr<UpgradeProject> m_project;
    int m_db = -1;
};

namespace {
// Positions among the kind block's values.
constexpr int VideoPixelMatrixValue = 9; // kind 2
constexpr int VideoOutputValue = 4;      // kinds 4 and 5
constexpr int LayoutValue = 12;          // kinds 4 and 5

// These are controller ids, not kinds. 7 is left free to play the deleted controller, and 45 is
// given to no controller.
constexpr quint32 WideLayoutController = 2;
constexpr quint32 NoLayoutController = 3;
constexpr quint32 PixelMatrixController = 4;
constexpr quint32 VideoController = 5;
constexpr quint32 SilentVideoController = 6;
constexpr quint32 CoveredVideoController = 8;
constexpr quint32 BeyondControllers = 45;
constexpr quint32 WideLayout = 10;
constexpr qint32 OldComposition = 40;

Controller *controller(quint8 kind, int valueIndex = -1, quint32 value = 0)
{
    auto *c = new Controller;
    c->setKind(kind);
    c->setKindValue(valueIndex, value);
    return c;
}

// Packs the id high byte first behind the kind and leaves the other five bytes 0: target(10, 30)
// gives 10, 0, 30, 0, 0, 0, 0, 0.
FixOrGroupKey target(quint8 kind, quint16 id)
{
    return FixOrGroupKey{{{kind, quint8(id >> 8), quint8(id), 0, 0, 0, 0, 0}}};
}

// Each element starts with composition 40, so a later check can tell a rewritten element from one
// left alone.
void addElement(Timeline &timeline, const FixOrGroupKey &first)
{
    auto fragment = std::make_unique<TimelineFragment>();
    fragment->el.targets.insert(first);
    fragment->el.composition = OldComposition;
    timeline.insertFragment(fragment);
}

Orvik placement(qint32 value, quint32 maskParam)
{
    Orvik p;
    p.position = QPointF(1, 2);
    p.size = QSize(30, 20);
    p.offset = QPointF(3, 4);
    p.rotation = value;
    p.maskParamA = maskParam;
    p.factors = {0.5f, 0.25f, 2.f, 3.f};
    return p;
}
} // namespace

void tst_ControllerUpgrade::initTestCase()
{
    registerLxObjectClasses();
    registerInterfaceClasses();
}

void tst_ControllerUpgrade::init()
{
    // Qt Test calls this before each data row. The default objects have to come first, as
    // designate() edits the properties stored at Misc 0.
    m_project = std::make_unique<UpgradeProject>();
    m_db = m_project->database();
    Archive::EditTransaction transaction(m_db);
    createProjectDefaultObjects(m_db);
    transaction.commit();
}

void tst_ControllerUpgrade::cleanup()
{
    // This also runs after a failed row, where QCOMPARE has returned early from the test.
    m_project.reset();
}

void tst_ControllerUpgrade::designate(qint32 controllerId)
{
    Archive::EditTransaction transaction(m_db);
    const Archive::ObjectPtr<ProjectProperties> properties = Archive::editObject(DraftelArray::Misc, 0, m_db);
    properties->defaultController = controllerId;
    transaction.commit();
}

qint32 tst_ControllerUpgrade::designated() const
{
    const Archive::ObjectPtr<ProjectProperties> properties = Archive::findObject(DraftelArray::Misc, 0, m_db);
    return properties->defaultController;
}

std::map<quint32, std::vector<qint32>> tst_ControllerUpgrade::videoUniverses() const
{
    std::map<quint32, std::vector<qint32>> universes;
    Archive::ObjectIterator it = Archive::objectIterator(DraftelArray::Universe, m_db);
    while (it.next()) {
        const Archive::ObjectPtr<Universe> universe = it.current();
        if (universe && universe->key.kind == 32)
            universes[universe->controllerId].push_back(universe->key.number);
    }
    return universes;
}

void tst_ControllerUpgrade::buildProject()
{
    auto *layout = new Layout;
    // The composition is expected to be only 1920 wide, while the height of 720 is kept.
    layout->properties.size = QSize(2560, 720);
    add(DraftelArray::Layout, WideLayout, layout);
    add(DraftelArray::Controller, WideLayoutController, controller(4, LayoutValue, WideLayout));
    // Layout 33 is not added to the project, so the expected size falls back to 1920 by 1080.
    add(DraftelArray::Controller, NoLayoutController, controller(4, LayoutValue, 33));
    // 0 counts as a real value and leads to universe 0, whereas the kind 5 controller created
    // without a value gets no universe.
    add(DraftelArray::Controller, PixelMatrixController, controller(2, VideoPixelMatrixValue, 0));
    add(DraftelArray::Controller, VideoController, controller(5, VideoOutputValue, 1));
    add(DraftelArray::Controller, SilentVideoController, controller(5));
    add(DraftelArray::Controller, CoveredVideoController, controller(5, VideoOutputValue, 1));
    UniverseKey video;
    video.kind = 32;
    video.number = 7;
    // This controller has the same output value as VideoController but already owns a video
    // universe, so universe 1 must not be added to it.
    add(DraftelArray::Universe, 0, new Universe(CoveredVideoController, video));
    // Names no controller: passed over, the import goes on.
    add(DraftelArray::Universe, 1, new Universe(BeyondControllers, video));
    // Controller 7 was deleted.
    designate(7);

    auto *timeline = new Timeline;
    // Only this element qualifies, with target kind 10 and the id of an existing controller. The
    // second names controller 30, and the third has a matching id under kind 7.
    addElement(*timeline, target(10, WideLayoutController));
    addElement(*timeline, target(10, 30)); // no such controller
    addElement(*timeline, target(7, WideLayoutController));
    add(DraftelArray::Timeline, 0, timeline);

    // 16777217 is 2^24 + 1, the first whole number single precision cannot hold, and comes back as
    // 16777216. The mask parameter 1 is what leads to a mask with an image.
    CarryOver::legacyControllerPlacements().insert({WideLayoutController, 3}, placement(16777217, 1));
    CarryOver::legacyControllerPlacements().insert({NoLayoutController, 0}, placement(90, 0));
    // Rounds up to 2^31 in single precision, beyond what comes back.
    CarryOver::legacyControllerPlacements().insert({NoLayoutController, 1}, placement(2147483647, 0));
}

// Each column turns false at its own limit: compositions are made up to version 81, pixel matrix
// universes up to 152, adjustments up to 171 and video universes up to 271. Every limit has a row
// on either side.
void tst_ControllerUpgrade::upgrade_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("compositions");
    QTest::addColumn<bool>("adjustments");
    QTest::addColumn<bool>("pixelMatrixUniverse");
    QTest::addColumn<bool>("videoUniverse");

    QTest::newRow("81") << quint16(81) << true << true << true << true;
    QTest::newRow("82") << quint16(82) << false << true << true << true;
    QTest::newRow("152") << quint16(152) << false << true << true << true;
    QTest::newRow("153") << quint16(153) << false << true << false << true;
    QTest::newRow("171") << quint16(171) << false << true << false << true;
    QTest::newRow("172") << quint16(172) << false << false << false << true;
    QTest::newRow("271") << quint16(271) << false << false << false << true;
    QTest::newRow("272") << quint16(272) << false << false << false << false;
}

void tst_ControllerUpgrade::upgrade()
{
    QFETCH(quint16, version);
    QFETCH(bool, compositions);
    QFETCH(bool, adjustments);
    QFETCH(bool, pixelMatrixUniverse);
    QFETCH(bool, videoUniverse);

    buildProject();
    ImportedProjectUpgrade::finishImportedProject(m_db, version);

    // Controller 7 is gone, so the lowest id present, 2, takes its place, whatever the version of
    // the row.
    QCOMPARE(designated(), qint32(WideLayoutController));

    using Sizes = std::map<quint32, QSize>;
    Sizes made;
    std::map<quint32, quint32> compositionOf;
    Archive::ObjectIterator it = Archive::objectIterator(DraftelArray::Composition, m_db);
    while (it.next()) {
        const Archive::ObjectPtr<Composition> composition = it.current();
        QVERIFY(composition->contentTarget(0));
        QCOMPARE(composition->contentTarget(0)->position, QPointF(0, 0));
        made[composition->compositionValue] = composition->contentTarget(0)->size;
        compositionOf[composition->compositionValue] = composition->objectId();
    }
    const Sizes expected{{WideLayoutController, QSize(1920, 720)}, {NoLayoutController, QSize(1920, 1080)}};
    QCOMPARE(made, compositions ? expected : Sizes());

    const Archive::ObjectPtr<Timeline> timeline = Archive::findObject(DraftelArray::Timeline, 0, m_db);
    // The id of the new composition is looked up only in rows that make compositions; in the
    // others the element must still hold 40.
    QCOMPARE(timeline->element(0).composition,
             compositions ? qint32(compositionOf[WideLayoutController]) : OldComposition);
    QCOMPARE(timeline->element(1).composition, OldComposition);
    QCOMPARE(timeline->element(2).composition, OldComposition);

    using Made = std::vector<std::tuple<quint32, quint32, qint32, bool>>;
    Made adjustmentsMade;
    Archive::ObjectIterator adjustmentIt = Archive::objectIterator(DraftelArray::Adjustment, m_db);
    while (adjustmentIt.next()) {
        const Archive::ObjectPtr<Adjustment> a = adjustmentIt.current();
        QCOMPARE(a->position, QPointF(1, 2));
        QCOMPARE(a->size, QSize(30, 20));
        QCOMPARE(a->offset, QPointF(3, 4));
        QCOMPARE(a->factors, (std::array<float, 4>{0.5f, 0.25f, 2.f, 3.f}));
        adjustmentsMade.emplace_back(a->number, a->controllerId, a->rotation, a->mask.hasImage());
    }
    // In key order; the value passes through single precision; a mask parameter fills the mask.
    const Made expectedAdjustments{{4, WideLayoutController, 16777216, true},
                                   {1, NoLayoutController, 90, false},
                                   {2, NoLayoutController, 2147483647, false}};
    // The number is the second part of the placement key plus one: {2, 3} gives 4 and {3, 0} gives
    // 1. As a float, 2147483647 becomes 2147483648, which qint32 cannot hold, so the qint32
    // maximum is expected.
    QCOMPARE(adjustmentsMade, adjustments ? expectedAdjustments : Made());
    // The table must be empty in all rows, including those from version 172 on that make no
    // adjustments from it.
    QCOMPARE(CarryOver::legacyControllerPlacements().size(), size_t(0));

    std::map<quint32, std::vector<qint32>> universes{{CoveredVideoController, {7}}, {BeyondControllers, {7}}};
    if (pixelMatrixUniverse)
        universes[PixelMatrixController] = {0};
    if (videoUniverse)
        universes[VideoController] = {1};
    QCOMPARE(videoUniverses(), universes);
}

void tst_ControllerUpgrade::designatedController_data()
{
    QTest::addColumn<qint32>("before");
    QTest::addColumn<QList<quint32>>("controllers");
    QTest::addColumn<qint32>("after");

    QTest::newRow("deleted, none left") << 7 << QList<quint32>() << -1;
    // Id 4 is chosen although 9 is added first, so the order of creation does not decide.
    QTest::newRow("none while some exist") << -1 << QList<quint32>{9, 4} << 4;
    QTest::newRow("existing kept") << 9 << QList<quint32>{9, 4} << 9;
}

void tst_ControllerUpgrade::designatedController()
{
    QFETCH(qint32, before);
    QFETCH(QList<quint32>, controllers);
    QFETCH(qint32, after);

    for (const quint32 id : controllers)
        add(DraftelArray::Controller, id, controller(1));
    designate(before);
    // Version 275 lies past every limit in upgrade_data, so this repair has to work without any of
    // the version-bound steps.
    ImportedProjectUpgrade::finishImportedProject(m_db, 275);
    QCOMPARE(designated(), after);
}

QTEST_GUILESS_MAIN(tst_ControllerUpgrade)
#include "tst_controllerupgrade.moc"
