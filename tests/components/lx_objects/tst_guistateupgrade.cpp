/*
 * Checks how stored groups and window states change when a project from an earlier version is
 * upgraded. A test puts hand-made objects at fixed array positions into a local UpgradeProject,
 * calls upgrade() with the version the project is said to come from, and then looks the objects up
 * again with find(). Nothing is shared between tests, so their order does not matter. The data
 * tables put versions on both sides of a limit, such as 66 and 67, so a step that moves to another
 * version makes one of the two rows fail.
 */
#include "lx_interface/interfacemanagerstate.h"
#include "lx_objects/colourdatastate.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/group.h"
#include "lx_objects/layout.h"
#include "lx_objects/layoutmanagerstate.h"
#include "lx_objects/timeline.h"
#include "lx_objects/timelineviewstate.h"
#include "lx_objects/userinterfacestate.h"

#include "upgradeproject.h"

#include <QtTest>

#include <vector>

class tst_GuiStateUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void daliGroups_data();
    void daliGroups();
    void singleStateSplit_data();
    void singleStateSplit();
    void timelineStatePruned_data();
    void timelineStatePruned();
    void layoutViewsPruned();
    void newInterfaceTemplate_data();
    void newInterfaceTemplate();
    void secondUpgradeChangesNothing();
};

namespace {

using Keys = std::vector<FixOrGroupKey>;

// Returns a bare pointer that is handed straight to project.add() by the callers here; nothing in
// this test deletes it.
Group *groupOf(const QString &name, const Keys &members)
{
    auto *group = new Group;
    group->name = name;
    group->members = members;
    return group;
}

} // namespace

// Needed so that the key list can travel through QVariant as a test data column. It has to stand
// at global scope, after the alias and outside the unnamed namespace.
Q_DECLARE_METATYPE(Keys)

void tst_GuiStateUpgrade::daliGroups_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<QString>("daliName");
    QTest::addColumn<Keys>("allGroups");

    // Group 3 sits between 1 and 2, not at the end, so taking it out must also leave the order of
    // the others alone: {1, 3, 2} becomes {1, 2}.
    const Keys without{FixOrGroupKey::group(1), FixOrGroupKey::group(2)};
    const Keys with{FixOrGroupKey::group(1), FixOrGroupKey::group(3), FixOrGroupKey::group(2)};
    // Two steps with different limits meet here. A project of version 36 gets both the new name
    // and the shorter list, one of version 37 loses just the list entry, and one of version 38
    // keeps both as they were.
    QTest::newRow("36: renamed and unlisted") << quint16(36) << "Unpatched DALI Fixtures" << without;
    QTest::newRow("37: unlisted only") << quint16(37) << "DALI" << without;
    QTest::newRow("38: untouched") << quint16(38) << "DALI" << with;
}

void tst_GuiStateUpgrade::daliGroups()
{
    QFETCH(quint16, version);
    QFETCH(QString, daliName);
    QFETCH(Keys, allGroups);

    UpgradeProject project;
    // The starting point is the same for all rows: group 3 is called "DALI" and is a member of
    // group 0. A difference in the result therefore comes from the version alone.
    project.add(DraftelArray::Group, 0, groupOf(QStringLiteral("All Groups"),
                                   {FixOrGroupKey::group(1), FixOrGroupKey::group(3), FixOrGroupKey::group(2)}));
    project.add(DraftelArray::Group, 1, groupOf(QStringLiteral("All Fixtures"), {}));
    project.add(DraftelArray::Group, 2, groupOf(QStringLiteral("All Pixel Matrices"), {}));
    project.add(DraftelArray::Group, 3, groupOf(QStringLiteral("DALI"), {}));
    project.upgrade(version);
    QCOMPARE(project.find<Group>(DraftelArray::Group, 3)->name, daliName);
    QCOMPARE(project.find<Group>(DraftelArray::Group, 0)->members, allGroups);
}

void tst_GuiStateUpgrade::singleStateSplit_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("split");

    // Version 66 is the last one whose single state object is taken apart; from 67 on it is left
    // where it is.
    QTest::newRow("66") << quint16(66) << true;
    QTest::newRow("67") << quint16(67) << false;
}

void tst_GuiStateUpgrade::singleStateSplit()
{
    QFETCH(quint16, version);
    QFETCH(bool, split);

    UpgradeProject project;
    // Layouts 4 and 6 exist and 5 does not, while the old state below lists all three as tabs and
    // has 5 as the current one. This makes the split and the removal of dead tabs work on the same
    // data.
    project.add(DraftelArray::Layout, 4, new Layout);
    project.add(DraftelArray::Layout, 6, new Layout);
    auto *old = new UserInterfaceState;
    old->colourListA = {9, 8};
    old->layoutTabs.tabs = {4, 5, 6};
    old->layoutTabs.current = 5;
    project.add(DraftelArray::Misc, 1, old);

    project.upgrade(version);
    // The old object must be gone exactly when its contents were moved, so that they are not held
    // twice.
    QCOMPARE(project.find<UserInterfaceState>(DraftelArray::Misc, 1).isValid(), !split);
    // Both pointers are dereferenced in either branch, so objects 0 and 2 are expected after the
    // upgrade even if nothing was split. In that case they must be empty.
    const auto colours = project.find<ColourDataState>(DraftelArray::UserInterfaceState, 0);
    const auto layouts = project.find<LayoutManagerState>(DraftelArray::UserInterfaceState, 2);
    if (split) {
        QCOMPARE(colours->listA, (std::vector<quint32>{9, 8}));
        // Layout 5 does not exist: it is closed, and the first remaining tab becomes current.
        QCOMPARE(layouts->tabs(), (QVector<qint32>{4, 6}));
        QCOMPARE(layouts->currentTab(), 4);
    } else {
        QVERIFY(colours->listA.empty());
        QVERIFY(layouts->tabs().isEmpty());
    }
}

void tst_GuiStateUpgrade::timelineStatePruned_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<QVector<qint32>>("existing");
    QTest::addColumn<QVector<qint32>>("tabs");
    QTest::addColumn<qint32>("current");
    QTest::addColumn<QVector<qint32>>("listA");

    const QVector<qint32> all{0, 1, 2};
    // The value 5 stands at both ends, so a removal that stops at the first match would leave {3,
    // 5} and fail the row for version 199.
    const QVector<qint32> fives{5, 3, 5};
    // The test opens tabs 0, 1 and 2 with 1 as the current one. Without timeline 1 the tabs shrink
    // to {0, 2}, and the current tab falls back to 0, the first that is left.
    QTest::newRow("275: current deleted, first open one") << quint16(275) << QVector<qint32>{0, 2}
                                                          << QVector<qint32>{0, 2} << 0 << fives;
    // With no tab left there is nothing to fall back to, and the current tab is -1.
    QTest::newRow("275: all deleted") << quint16(275) << QVector<qint32>{} << QVector<qint32>{} << -1 << fives;
    QTest::newRow("275: all there") << quint16(275) << all << all << 1 << fives;
    // The list step has its limit between 199 and 200, while the tabs are pruned at 275 as well
    // and so do not depend on it.
    QTest::newRow("199: fives removed") << quint16(199) << all << all << 1 << QVector<qint32>{3};
    QTest::newRow("200: fives kept") << quint16(200) << all << all << 1 << fives;
}

void tst_GuiStateUpgrade::timelineStatePruned()
{
    QFETCH(quint16, version);
    QFETCH(QVector<qint32>, existing);
    QFETCH(QVector<qint32>, tabs);
    QFETCH(qint32, current);
    QFETCH(QVector<qint32>, listA);

    UpgradeProject project;
    for (const qint32 id : existing)
        project.add(DraftelArray::Timeline, Archive::ObjectId(id), new Timeline);
    auto *state = new TimelineViewState;
    state->setTabs({0, 1, 2});
    state->setCurrentTab(1);
    // Tabs 1 and 2 get a transform and tab 0 gets none. The check at the end therefore looks at
    // those two ids.
    state->transforms[1] = TimelineTransformData();
    state->transforms[2] = TimelineTransformData();
    state->setListAValues({5, 3, 5});
    project.add(DraftelArray::UserInterfaceState, 8, state);

    project.upgrade(version);
    const auto upgraded = project.find<TimelineViewState>(DraftelArray::UserInterfaceState, 8);
    QCOMPARE(upgraded->tabs(), tabs);
    QCOMPARE(upgraded->currentTab(), current);
    QCOMPARE(upgraded->listAValues(), listA);
    // A transform lives exactly as long as its timeline. With timelines 0 and 2 present, the entry
    // for 1 must be gone and the entry for 2 must remain.
    for (const quint32 id : {1u, 2u})
        QCOMPARE(upgraded->transforms.count(id) == 1, existing.contains(qint32(id)));
}

void tst_GuiStateUpgrade::layoutViewsPruned()
{
    UpgradeProject project;
    project.add(DraftelArray::Layout, 1, new Layout);
    auto *state = new LayoutManagerState;
    state->setTabs({1});
    state->setCurrentTab(1);
    state->setViewZoom(1, 3);
    // View 2 belongs to a layout that is neither in the project nor open as a tab, so it is the
    // one that has to go.
    state->setViewZoom(2, 4);
    project.add(DraftelArray::UserInterfaceState, 2, state);

    project.upgrade(275);
    const auto upgraded = project.find<LayoutManagerState>(DraftelArray::UserInterfaceState, 2);
    // The size alone would also fit if the wrong view had been dropped; together with the count
    // for key 1 it shows that view 2 went.
    QCOMPARE(upgraded->views().size(), size_t(1));
    QCOMPARE(upgraded->views().count(1), size_t(1));
    QCOMPARE(upgraded->currentTab(), 1);
}

void tst_GuiStateUpgrade::newInterfaceTemplate_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<bool>("switchersKept");

    // Switcher ids in the template are dropped up to version 267 and kept from 268 on.
    QTest::newRow("267") << quint16(267) << false;
    QTest::newRow("268") << quint16(268) << true;
}

void tst_GuiStateUpgrade::newInterfaceTemplate()
{
    QFETCH(quint16, version);
    QFETCH(bool, switchersKept);

    UpgradeProject project;
    auto *state = new InterfaceManagerState;
    state->newInterface().name = QStringLiteral("Template");
    state->newInterface().pages.resize(2);
    state->newInterface().switcherIds = {4, 9};
    project.add(DraftelArray::UserInterfaceState, 3, state);

    project.upgrade(version);
    const auto upgraded = project.find<InterfaceManagerState>(DraftelArray::UserInterfaceState, 3);
    QCOMPARE(upgraded->newInterface().switcherIds.empty(), !switchersKept);
    // The rest of the template stays.
    QCOMPARE(upgraded->newInterface().name, QStringLiteral("Template"));
    QCOMPARE(upgraded->newInterface().pages.size(), size_t(2));
}

void tst_GuiStateUpgrade::secondUpgradeChangesNothing()
{
    // The steps that run at every version find nothing more to do in a project they upgraded.
    UpgradeProject project;
    // The project gives several steps work at once: tab 1 has no timeline, the list holds a 5, and
    // the old single state has a tab for a layout that does not exist.
    project.add(DraftelArray::Timeline, 0, new Timeline);
    auto *timelines = new TimelineViewState;
    timelines->setTabs({0, 1});
    timelines->setCurrentTab(1);
    timelines->setListAValues({5});
    project.add(DraftelArray::UserInterfaceState, 8, timelines);
    auto *old = new UserInterfaceState;
    old->layoutTabs.tabs = {3};
    project.add(DraftelArray::Misc, 1, old);
    // Version 26 lies below the limits tested above, so the first run goes through those steps
    // too.
    project.upgrade(26);

    // The flag is cleared between the runs so that it tells about the second one alone.
    Archive::database(project.database())->setModified(false);
    project.upgrade(275);
    QVERIFY(!Archive::database(project.database())->isModified());
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included afterwards
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_GuiStateUpgrade)
#include "tst_guistateupgrade.moc"
