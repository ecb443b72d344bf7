/*
 * Checks the upgrade steps that repair or reinterpret references between objects of an older
 * project: fixture keys, frame array targets, action and trigger links, and the feature switches
 * derived from them. Each test builds a project in the state left by loading an old version, runs
 * upgrade() with that version, and then finds the objects again to compare them. References that
 * the objects themselves cannot hold are put into the CarryOver tables before the upgrade, keyed
 * by the object they belong to. The rows pair a version that a step applies to with a neighbouring
 * one that it must leave alone.
 */
#include "lx_interface/interfacepage.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/cuelist.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/framearray.h"
#include "lx_objects/group.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/scene.h"
#include "lx_objects/timeline.h"
#include "lx_objects/trigger.h"
#include "lx_objects/triggeraction.h"
#include "lx_objects/triggercondition.h"

#include "upgradeproject.h"

#include <QtTest>

#include <list>

// Lets the key travel in a QVariant, which addColumn() and QFETCH rely on. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(FixOrGroupKey)

class tst_ReferenceUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupMembers_data();
    void groupMembers();
    void classFromModelMadeInSameUpgrade();
    void looksRewritten_data();
    void looksRewritten();
    void timelineTargets_data();
    void timelineTargets();
    void frameArrayTargets_data();
    void frameArrayTargets();
    void actionPages_data();
    void actionPages();
    void actionCompositions_data();
    void actionCompositions();
    void touchDeviceTriggers_data();
    void touchDeviceTriggers();
    void triggerSources_data();
    void triggerSources();
    void danglingTriggerLists_data();
    void danglingTriggerLists();
    void actionScan_data();
    void actionScan();
};

namespace {

// Both switches are 0 in a new GuiFeatures object, so a 2 after the upgrade shows that the upgrade
// turned them on.
constexpr qint32 TriggerSourceFeature = 34;
constexpr qint32 ContentTargetFeature = 35;

// Eight raw bytes: the kind, two bytes of object id with the high one first, then a byte that
// holds the class for a fixture and the content target for kind 13. In {7, 0, 5, 2, ...} that is
// fixture 5 of class 2.
FixOrGroupKey key(std::array<quint8, 8> bytes)
{
    return FixOrGroupKey{bytes};
}

// Fixture 5 is a DALI device whose type uses function 4: class 2.
void addClassTwoFixture(UpgradeProject &project)
{
    auto *model = new FixtureModel;
    FixtureModelElement element;
    // The subscript alone inserts an entry for function 4 with a default value. It is the presence
    // of the key that counts, so nothing is assigned.
    element.parameters[4];
    model->elements.push_back(element);
    project.add(DraftelArray::FixtureModel, 0, model);
    auto *fixture = new Fixture;
    // Matches the id 0 under which the model was added above. Without this link the fixture's
    // class could not be taken from its type.
    fixture->fixtureModelId = 0;
    fixture->isDali = true;
    project.add(DraftelArray::Fixture, 5, fixture);
}

// Makes a look with a single fragment. The value 11 serves as a marker, for a rewrite of the
// target must leave the rest of the fragment alone.
Look lookTargeting(const FixOrGroupKey &target)
{
    Look look;
    LookFragment fragment;
    fragment.value1 = 11;
    fragment.el.targets.insert(target);
    look.appendFragment(fragment);
    return look;
}

// Adds timeline 0 with one fragment for the given targets. The fragment names no frame array
// unless an id is passed.
void addTimeline(UpgradeProject &project, const std::vector<FixOrGroupKey> &targets, qint32 frameArray = -1)
{
    auto *timeline = new Timeline;
    auto fragment = std::make_unique<TimelineFragment>();
    fragment->el.targets.insert(targets.begin(), targets.end());
    fragment->frameArray = frameArray;
    timeline->insertFragment(fragment);
    project.add(DraftelArray::Timeline, 0, timeline);
}

TriggerAction *actionOf(quint8 type)
{
    auto *action = new TriggerAction;
    action->data.setType(type);
    return action;
}

// Reads a switch after the upgrade from object 2 of the Misc array. The tests here do not add that
// object themselves.
qint32 feature(const UpgradeProject &project, qint32 id)
{
    return project.find<GuiFeatures>(DraftelArray::Misc, 2)->feature(id);
}

// Two forms of a reference to the same fixture. The old one has 9 in the class byte and leftovers
// behind it; the current one has the real class, 2, and zeros.
const FixOrGroupKey OldFixtureFive = key({7, 0, 5, 9, 1, 2, 3, 4});
const FixOrGroupKey CurrentFixtureFive = key({7, 0, 5, 2, 0, 0, 0, 0});

} // namespace

void tst_ReferenceUpgrade::groupMembers_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<FixOrGroupKey>("member");
    QTest::addColumn<FixOrGroupKey>("expected");

    // The class byte 9 is replaced by the 2 found through the fixture's type, and the last four
    // bytes are cleared.
    QTest::newRow("149: fixture of class 2") << quint16(149) << OldFixtureFive << CurrentFixtureFive;
    // No fixture 6 exists, so no class can be found: the byte becomes 255 and the tail is still
    // cleared. The member stays in the group.
    QTest::newRow("149: missing fixture") << quint16(149) << key({7, 0, 6, 1, 1, 1, 1, 1})
                                          << key({7, 0, 6, 255, 0, 0, 0, 0});
    // Kind 13 is not a fixture, so the bytes are kept even though the id and the tail look just
    // like those of the old fixture key.
    QTest::newRow("149: not a fixture") << quint16(149) << key({13, 0, 5, 9, 1, 2, 3, 4})
                                        << key({13, 0, 5, 9, 1, 2, 3, 4});
    QTest::newRow("150: untouched") << quint16(150) << OldFixtureFive << OldFixtureFive;
}

void tst_ReferenceUpgrade::groupMembers()
{
    QFETCH(quint16, version);
    QFETCH(FixOrGroupKey, member);
    QFETCH(FixOrGroupKey, expected);

    UpgradeProject project;
    addClassTwoFixture(project);
    auto *group = new Group;
    // The group keys on both sides show that the conversion replaces the member in place and keeps
    // the order of the list.
    group->members = {FixOrGroupKey::group(1), member, FixOrGroupKey::group(2)};
    project.add(DraftelArray::Group, 8, group);

    project.upgrade(version);
    const std::vector<FixOrGroupKey> members{FixOrGroupKey::group(1), expected, FixOrGroupKey::group(2)};
    QCOMPARE(project.find<Group>(DraftelArray::Group, 8)->members, members);
}

void tst_ReferenceUpgrade::classFromModelMadeInSameUpgrade()
{
    // Fixtures of old projects get their type from the carried-over records earlier in the same
    // upgrade; the class byte is taken from that type, not from the state before the upgrade.
    UpgradeProject project;
    auto *fixture = new Fixture;
    fixture->isDali = true;
    // The fixture has no type yet, only the id of an element record. The records that the type is
    // built from are put into the carry-over tables below, by fixture id 5 and element id 10.
    fixture->elementIds = {10};
    project.add(DraftelArray::Fixture, 5, fixture);
    FixtureModelElement element;
    // Function 4 again leads to class 2, but this time only once the upgrade has built the model
    // from this element.
    element.parameters[4];
    CarryOver::legacyFixtureSpecs().insert(5, FixtureModelSpec());
    CarryOver::legacyElementRecords().insert(10, element);
    auto *group = new Group;
    group->members = {OldFixtureFive};
    project.add(DraftelArray::Group, 8, group);

    project.upgrade(40);
    QCOMPARE(project.find<Group>(DraftelArray::Group, 8)->members, std::vector<FixOrGroupKey>{CurrentFixtureFive});
}

void tst_ReferenceUpgrade::looksRewritten_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<FixOrGroupKey>("target");
    QTest::addColumn<FixOrGroupKey>("expected");
    QTest::addColumn<bool>("rewritten");

    // The last column tells whether the scene and the cuelist are stored anew, which can differ
    // from whether their content changes.
    QTest::newRow("149: old reference") << quint16(149) << OldFixtureFive << CurrentFixtureFive << true;
    // Every fixture reference counts, changed or not.
    QTest::newRow("149: current reference") << quint16(149) << CurrentFixtureFive << CurrentFixtureFive << true;
    QTest::newRow("149: no fixture reference") << quint16(149) << FixOrGroupKey::group(1) << FixOrGroupKey::group(1)
                                               << false;
    QTest::newRow("150: untouched") << quint16(150) << OldFixtureFive << OldFixtureFive << false;
}

void tst_ReferenceUpgrade::looksRewritten()
{
    QFETCH(quint16, version);
    QFETCH(FixOrGroupKey, target);
    QFETCH(FixOrGroupKey, expected);
    QFETCH(bool, rewritten);

    UpgradeProject project;
    addClassTwoFixture(project);
    auto *scene = new Scene;
    scene->look = lookTargeting(target);
    project.add(DraftelArray::Scene, 0, scene);
    auto *cuelist = new Cuelist;
    // Only the second cue gets a look. This shows that the step goes beyond the first cue, and
    // that a cue with an empty look stays empty.
    cuelist->cues.resize(2);
    cuelist->cues[1].look = lookTargeting(target);
    project.add(DraftelArray::Cuelist, 3, cuelist);
    // The sequence numbers are taken before the upgrade, because a replaced object is recognised
    // by its number having changed.
    const quint32 sceneSequence = project.find<Scene>(DraftelArray::Scene, 0).sequence();
    const quint32 cuelistSequence = project.find<Cuelist>(DraftelArray::Cuelist, 3).sequence();

    project.upgrade(version);
    const auto upgradedScene = project.find<Scene>(DraftelArray::Scene, 0);
    const auto upgradedCuelist = project.find<Cuelist>(DraftelArray::Cuelist, 3);
    // Compares in both directions: a needed rewrite must change the number, and an object without
    // fixture references or from version 150 must keep it.
    QCOMPARE(upgradedScene.sequence() != sceneSequence, rewritten);
    QCOMPARE(upgradedCuelist.sequence() != cuelistSequence, rewritten);
    QCOMPARE(*upgradedScene->look.lookFragments.at(0).el.targets.begin(), expected);
    QCOMPARE(upgradedScene->look.lookFragments.at(0).value1, 11);
    QCOMPARE(*upgradedCuelist->cues.at(1).look.lookFragments.at(0).el.targets.begin(), expected);
    QVERIFY(upgradedCuelist->cues.at(0).look.lookFragments.empty());
}

void tst_ReferenceUpgrade::timelineTargets_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint8>("contentTarget");
    QTest::addColumn<FixOrGroupKey>("fixture");
    QTest::addColumn<qint32>("feature");

    // The content target is stored counting from 0, so byte 2 is target 3 and byte 7 is target 8.
    // Below version 200 a byte of 2 or 7 turns the switch to 2, while 1, the secondary target, and
    // 255, all targets, do not.
    QTest::newRow("149: converted, target 3") << quint16(149) << quint8(2) << CurrentFixtureFive << 2;
    // At 150 the fixture key is no longer converted but the switch is still set, so the two steps
    // have separate version limits.
    QTest::newRow("150: target 8") << quint16(150) << quint8(7) << OldFixtureFive << 2;
    QTest::newRow("199: secondary target") << quint16(199) << quint8(1) << OldFixtureFive << 0;
    QTest::newRow("199: all targets") << quint16(199) << quint8(255) << OldFixtureFive << 0;
    QTest::newRow("200: target 3") << quint16(200) << quint8(2) << OldFixtureFive << 0;
}

void tst_ReferenceUpgrade::timelineTargets()
{
    QFETCH(quint16, version);
    QFETCH(quint8, contentTarget);
    QFETCH(FixOrGroupKey, fixture);
    QFETCH(qint32, feature);

    UpgradeProject project;
    addClassTwoFixture(project);
    // The timeline holds a kind 13 key for the switch and an old fixture key for the conversion,
    // so one upgrade exercises both steps on the same target set.
    addTimeline(project, {key({13, 0, 1, contentTarget, 0, 0, 0, 0}), OldFixtureFive});

    project.upgrade(version);
    const std::set<FixOrGroupKey> &targets = project.find<Timeline>(DraftelArray::Timeline, 0)->element(0).targets;
    // Changing a key in a set means removing and inserting it. The size shows that neither target
    // was lost and that no old copy stayed behind.
    QCOMPARE(targets.size(), size_t(2));
    QCOMPARE(targets.count(fixture), size_t(1));
    // The scope operator is needed because the fetched column is a local variable that hides the
    // function of the same name.
    QCOMPARE(::feature(project, ContentTargetFeature), feature);
}

void tst_ReferenceUpgrade::frameArrayTargets_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint8>("kind");
    QTest::addColumn<qint32>("target");

    // The target is worked out again at 111 and at 120 and 124, but not at 112 and 119 in between
    // nor at 125. Such a gap means that a single upper version limit would not do for this step.
    QTest::newRow("111: drawn for object 9") << quint16(111) << quint8(4) << 9;
    // The first target is of kind 3 and not 4, so no object can be taken from it. The old id is
    // not kept; it becomes -1.
    QTest::newRow("111: first target of another kind") << quint16(111) << quint8(3) << -1;
    QTest::newRow("112: untouched") << quint16(112) << quint8(4) << 77;
    QTest::newRow("119: untouched") << quint16(119) << quint8(4) << 77;
    QTest::newRow("120") << quint16(120) << quint8(4) << 9;
    QTest::newRow("124") << quint16(124) << quint8(4) << 9;
    QTest::newRow("125: untouched") << quint16(125) << quint8(4) << 77;
}

void tst_ReferenceUpgrade::frameArrayTargets()
{
    QFETCH(quint16, version);
    QFETCH(quint8, kind);
    QFETCH(qint32, target);

    UpgradeProject project;
    auto *frameArray = new FrameArray;
    // 77 is neither the expected 9 nor -1, so an untouched frame array can be told from a
    // recalculated one.
    frameArray->setTargetId(77);
    project.add(DraftelArray::FrameArray, 3, frameArray);
    // The last argument is the id of the frame array added above. Through it the upgrade gets from
    // the frame array to the fragment and its first target, object 9.
    addTimeline(project, {key({kind, 0, 9, 0, 0, 0, 0, 0})}, 3);

    project.upgrade(version);
    QCOMPARE(project.find<FrameArray>(DraftelArray::FrameArray, 3)->targetId(), target);
}

void tst_ReferenceUpgrade::actionPages_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint32>("pageId");
    QTest::addColumn<quint32>("number");

    // At 58, 62 and 63 the parked page reference is resolved into the page's number; at 59 and 64
    // the action keeps 0. A reference to a page that does not exist also ends as 0.
    QTest::newRow("58") << quint16(58) << 2u << 0x1234u;
    QTest::newRow("58: page missing") << quint16(58) << 3u << 0u;
    QTest::newRow("59") << quint16(59) << 2u << 0u;
    // The load parks page references at 62 and 63 too.
    QTest::newRow("62") << quint16(62) << 2u << 0x1234u;
    QTest::newRow("63") << quint16(63) << 2u << 0x1234u;
    QTest::newRow("64") << quint16(64) << 2u << 0u;
}

void tst_ReferenceUpgrade::actionPages()
{
    QFETCH(quint16, version);
    QFETCH(quint32, pageId);
    QFETCH(quint32, number);

    UpgradeProject project;
    auto *page = new InterfacePage;
    // The number is wider than 16 bits on purpose: only the low 16 bits reach the action, so
    // 0x51234 arrives as 0x1234.
    page->number = 0x51234;
    project.add(DraftelArray::InterfacePage, 2, page);
    project.add(DraftelArray::Action, 6, actionOf(34));
    // The table maps the action's id, 6, to the page's id. The action itself does not say which
    // page it means until the upgrade fills in the number.
    CarryOver::pendingActionPageRefs().insert(6, pageId);

    project.upgrade(version);
    QCOMPARE(project.find<TriggerAction>(DraftelArray::Action, 6)->data.p[0], number);
    // The table must be empty afterwards even when the version does not use it, or entries would
    // carry over into the next project.
    QCOMPARE(CarryOver::pendingActionPageRefs().size(), size_t(0));
}

void tst_ReferenceUpgrade::actionCompositions_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint32>("compositionId");
    QTest::addColumn<quint32>("number");
    QTest::addColumn<qint32>("controller");

    QTest::newRow("83") << quint16(83) << 1u << 0x4321u << 7;
    // If the composition cannot be found, neither value is filled in: the number stays 0 and the
    // controller -2, the same as at version 85, where the step does not run.
    QTest::newRow("83: composition missing") << quint16(83) << 2u << 0u << -2;
    // The load parks composition references below 85.
    QTest::newRow("84") << quint16(84) << 1u << 0x4321u << 7;
    QTest::newRow("85") << quint16(85) << 1u << 0u << -2;
}

void tst_ReferenceUpgrade::actionCompositions()
{
    QFETCH(quint16, version);
    QFETCH(quint32, compositionId);
    QFETCH(quint32, number);
    QFETCH(qint32, controller);

    UpgradeProject project;
    auto *composition = new Composition;
    // As with pages, only the low 16 bits are passed on, so 0x24321 becomes 0x4321. The second
    // value, 7, becomes the action's controller.
    composition->number = 0x24321;
    composition->compositionValue = 7;
    project.add(DraftelArray::Composition, 1, composition);
    project.add(DraftelArray::Action, 6, actionOf(44));
    // Action 6 refers to the composition by object id. The upgrade has to turn that id into the
    // pair of number and controller checked below.
    CarryOver::pendingActionCompositionRefs().insert(6, compositionId);

    project.upgrade(version);
    const auto action = project.find<TriggerAction>(DraftelArray::Action, 6);
    QCOMPARE(action->data.p[0], number);
    QCOMPARE(action->data.controllerId, controller);
    QCOMPARE(CarryOver::pendingActionCompositionRefs().size(), size_t(0));
}

void tst_ReferenceUpgrade::touchDeviceTriggers_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint8>("kind");
    QTest::addColumn<qint32>("controller");

    // Up to version 200 a trigger on a device of kind 6 is moved to the controller given by the
    // device's commonValueB, here from 2 to 4. Another kind, or version 201, leaves it at 2.
    QTest::newRow("200: touch device") << quint16(200) << quint8(6) << 4;
    QTest::newRow("200: other kind") << quint16(200) << quint8(5) << 2;
    QTest::newRow("201: touch device") << quint16(201) << quint8(6) << 2;
}

void tst_ReferenceUpgrade::touchDeviceTriggers()
{
    QFETCH(quint16, version);
    QFETCH(quint8, kind);
    QFETCH(qint32, controller);

    UpgradeProject project;
    auto *device = new Controller;
    device->setKind(kind);
    // Set for each kind in the rows, so the kind 5 row shows that the value by itself does not
    // redirect a trigger.
    device->commonValueB = 4;
    project.add(DraftelArray::Controller, 2, device);
    auto *trigger = new Trigger;
    trigger->event.controllerId = 2;
    project.add(DraftelArray::Trigger, 0, trigger);

    project.upgrade(version);
    QCOMPARE(project.find<Trigger>(DraftelArray::Trigger, 0)->event.controllerId, controller);
}

void tst_ReferenceUpgrade::triggerSources_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint8>("eventType");
    QTest::addColumn<quint32>("selector");
    QTest::addColumn<qint32>("feature");

    // The switch goes to 2 only when three things hold together: version 155, event type 16, and
    // selector 3 or 4. The last three rows each break one of them.
    QTest::newRow("155: selector 3") << quint16(155) << quint8(16) << 3u << 2;
    QTest::newRow("155: selector 4") << quint16(155) << quint8(16) << 4u << 2;
    QTest::newRow("155: selector 5") << quint16(155) << quint8(16) << 5u << 0;
    QTest::newRow("155: other event") << quint16(155) << quint8(17) << 3u << 0;
    QTest::newRow("156: selector 3") << quint16(156) << quint8(16) << 3u << 0;
}

void tst_ReferenceUpgrade::triggerSources()
{
    QFETCH(quint16, version);
    QFETCH(quint8, eventType);
    QFETCH(quint32, selector);
    QFETCH(qint32, feature);

    UpgradeProject project;
    auto *trigger = new Trigger;
    trigger->event.setType(eventType);
    // The selector is the second parameter of the event.
    trigger->event.p[1] = selector;
    project.add(DraftelArray::Trigger, 0, trigger);

    project.upgrade(version);
    QCOMPARE(::feature(project, TriggerSourceFeature), feature);
}

void tst_ReferenceUpgrade::danglingTriggerLists_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("repaired");

    QTest::newRow("153") << quint16(153) << true;
    QTest::newRow("154") << quint16(154) << false;
}

void tst_ReferenceUpgrade::danglingTriggerLists()
{
    QFETCH(quint16, version);
    QFETCH(bool, repaired);

    UpgradeProject project;
    auto *trigger = new Trigger;
    // Condition 9 and action 8 are gone, each named twice; condition 2 and action 3 name
    // another trigger.
    trigger->conditionIds = {1, 9, 2, 9};
    trigger->actionIds = {8, 3, 8};
    project.add(DraftelArray::Trigger, 5, trigger);
    for (const quint32 id : {1u, 2u}) {
        auto *condition = new TriggerCondition;
        // Condition 1 already names trigger 5, whose list it is in. Condition 2 names trigger 6,
        // so the list and the back reference disagree until the repair.
        condition->triggerId = id == 1 ? 5 : 6;
        project.add(DraftelArray::Condition, id, condition);
    }
    auto *action = new TriggerAction;
    action->triggerId = 6;
    project.add(DraftelArray::Action, 3, action);

    project.upgrade(version);
    const auto upgraded = project.find<Trigger>(DraftelArray::Trigger, 5);
    const std::list<quint32> conditions = repaired ? std::list<quint32>{1, 2} : std::list<quint32>{1, 9, 2, 9};
    const std::list<quint32> actions = repaired ? std::list<quint32>{3} : std::list<quint32>{8, 3, 8};
    QCOMPARE(upgraded->conditionIds, conditions);
    QCOMPARE(upgraded->actionIds, actions);
    // The list decides: an object that exists is kept in it, and its back reference is set to
    // trigger 5. At version 154 both sides stay as they were.
    QCOMPARE(project.find<TriggerCondition>(DraftelArray::Condition, 2)->triggerId, repaired ? 5 : 6);
    QCOMPARE(project.find<TriggerAction>(DraftelArray::Action, 3)->triggerId, repaired ? 5 : 6);
}

void tst_ReferenceUpgrade::actionScan_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<quint8>("type");
    QTest::addColumn<QList<quint32>>("values"); // p1, p2, p3 ...
    QTest::addColumn<quint8>("addressKind");
    QTest::addColumn<qint32>("contentTargets");
    QTest::addColumn<qint32>("triggerSources");
    QTest::addColumn<quint8>("subAddress");

    // 255 marks an address kind or sub-address that is not set.
    const quint8 none = 255;
    // The values fill the parameters from index 0. Only the low byte of the second one is the
    // content target: 0x102 gives 2, which is target 3, and the switch is set.
    QTest::newRow("199: type 13, target 3") << quint16(199) << quint8(13) << QList<quint32>{4, 0x102} << none << 2 << 0
                                            << none;
    QTest::newRow("199: type 15, secondary") << quint16(199) << quint8(15) << QList<quint32>{4, 1} << none << 0 << 0
                                             << none;
    // The target byte would qualify, but the first parameter is 3 and not 4, so the action does
    // not refer to a composition and is not counted.
    QTest::newRow("199: type 14, no composition") << quint16(199) << quint8(14) << QList<quint32>{3, 2} << none << 0
                                                  << 0 << none;
    QTest::newRow("200: type 13, target 3") << quint16(200) << quint8(13) << QList<quint32>{4, 2} << none << 0 << 0
                                            << none;
    // Type 45 has its target in the third parameter, where 3 means target 4.
    QTest::newRow("199: type 45, target 4") << quint16(199) << quint8(45) << QList<quint32>{0, 0, 3} << none << 2
                                            << 0 << none;
    // Here the third parameter is 4 and the target is in the fourth, where 7 means target 8. The
    // next row has 3 in the third place, and its 7 is then not taken for a target.
    QTest::newRow("199: type 17, target 8") << quint16(199) << quint8(17) << QList<quint32>{0, 0, 4, 7} << none
                                            << 2 << 0 << none;
    QTest::newRow("199: type 16, not drawn for") << quint16(199) << quint8(16) << QList<quint32>{0, 0, 3, 7}
                                                 << none << 0 << 0 << none;
    // For type 26 the address kind is what counts: 3 at version 155 sets the trigger source
    // switch, while the next row shows that 4 at 156 no longer does.
    QTest::newRow("155: type 26, source 3") << quint16(155) << quint8(26) << QList<quint32>{} << quint8(3) << 0 << 2
                                            << none;
    QTest::newRow("156: type 26, source 4") << quint16(156) << quint8(26) << QList<quint32>{} << quint8(4) << 0 << 0
                                            << none;
    // Up to version 264 an address of kind 10 gets sub-address 0. From 265 on an unset sub-address
    // stays 255.
    QTest::newRow("264: type 26, kind 10") << quint16(264) << quint8(26) << QList<quint32>{} << quint8(10) << 0 << 0
                                           << quint8(0);
    QTest::newRow("265: type 26, kind 10") << quint16(265) << quint8(26) << QList<quint32>{} << quint8(10) << 0 << 0
                                           << none;
}

void tst_ReferenceUpgrade::actionScan()
{
    QFETCH(quint16, version);
    QFETCH(quint8, type);
    QFETCH(QList<quint32>, values);
    QFETCH(quint8, addressKind);
    QFETCH(qint32, contentTargets);
    QFETCH(qint32, triggerSources);
    QFETCH(quint8, subAddress);

    UpgradeProject project;
    TriggerAction *action = actionOf(type);
    // Parameters beyond the listed values keep what a new action has. The rows for type 26 list
    // none and depend on the address kind alone.
    for (int i = 0; i < values.size(); ++i)
        action->data.p[size_t(i)] = values[i];
    action->data.address.kind = addressKind;
    project.add(DraftelArray::Action, 0, action);

    project.upgrade(version);
    // Both switches are checked for each row, so an action that sets one of them must not touch
    // the other.
    QCOMPARE(feature(project, ContentTargetFeature), contentTargets);
    QCOMPARE(feature(project, TriggerSourceFeature), triggerSources);
    QCOMPARE(project.find<TriggerAction>(DraftelArray::Action, 0)->data.address.subAddress, subAddress);
}

QTEST_GUILESS_MAIN(tst_ReferenceUpgrade)
#include "tst_referenceupgrade.moc"
