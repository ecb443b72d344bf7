// The open panorama tabs: the tab-state edits against the stored panorama view state and the
// modified flag, the tab bar model mirroring that state, the rename from a tab as one undo step,
// and the failures (a missing state object, an edit asked for inside an open edit).

#include "commands/undocontroller.h"
#include "model/locationservices.h"
#include "model/panorama.h"
#include "model/panoramaviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/tabstateedits.h"
#include "panorama/panoramamanagementwidget.h"
#include "panorama/panoramamodel.h"
#include "panorama/panoramatabbarmodel.h"

#include "../model/showtesthelpers.h"

#include "archive/database.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QAction>
#include <QListView>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// Counts what the application would mark modified.
struct CountingServices : LocationServices
{
    // Set back to 0 in init(), so a test compares it with the exact number of edits it made. A row
    // expecting 1 therefore fails on a doubled mark as well as on a missing one.
    int marks = 0;
    void markModified() override { ++marks; }
};

// Counts the debug lines of the tab-state edits.
int s_reports = 0;
// The handler that was in place before init(). countReports() passes on to it what it does not
// count, and cleanup() puts it back.
QtMessageHandler s_previous = nullptr;

// Lines starting with "Tab state edit" are counted and swallowed; the rest go on to the previous
// handler, so Qt Test still sees ordinary warnings. The match is on the start of the text and is
// case sensitive, so rewording that prefix in the edits would leave s_reports at 0 and fail the
// tests that expect a report.
void countReports(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("Tab state edit")))
        ++s_reports;
    else
        s_previous(type, context, text);
}

// Looks the object up anew on every call, so a test that calls it after an edit sees what is
// stored now and not an older copy. It is null once the state object has been removed, which the
// missing-state test relies on; elsewhere the result is dereferenced unchecked and the object has
// to exist.
Archive::ObjectPtr<Vesk::PanoramaViewState> storedState()
{
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
}

// Puts the state into a known shape before the edit under test. It writes directly through
// ShowTest::edit() and not through TabStateEdits, and the mark counts expected later leave no room
// for a mark from here. Leaving out the views stores an empty map, which drops any saved before.
void storeState(const QVector<qint32> &tabs, qint32 current, const std::map<qint32, PlanTransformData> &views = {})
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::PanoramaViewState> state =
            Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
        state->setTabs(tabs);
        state->setCurrentTab(current);
        state->setViews(views);
    });
}

// The id is assigned inside the edit and handed out through the captured reference. In a freshly
// opened location the ids run from 0 upwards in the order of the calls, which
// openingSelectedPanoramas() checks and then builds on.
Archive::ObjectId addPanorama(const QString &name = QString())
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        auto *panorama = new Vesk::Panorama;
        panorama->setSize(QSize(1920, 1080));
        panorama->setName(name);
        id = ShowTest::add(Vesk::ShowArray::Panorama, panorama);
    });
    return id;
}

} // namespace

// Qt Test runs init() and cleanup() around every data row as well as around every plain test, so
// each row starts with its own location and with both counters at 0.
class tst_PanoramaTabs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tabEdits_data();
    void tabEdits();
    void viewEdits_data();
    void viewEdits();
    void setObjectTabs_data();
    void setObjectTabs();
    void tabBarActionsBecomeEdits();
    void renameIsOneUndoStep();
    void openingSelectedPanoramas_data();
    void openingSelectedPanoramas();
    void missingStateChangesNothingAndReportsOnce();
    void editInsideAnOpenEditRunsAfterIt();
    void waitingEditOfAClosedLocationIsDropped();

private:
    // LocationServices is given the address of this member in init() and has it taken away in
    // cleanup(), so it has to live longer than a single test function.
    CountingServices m_services;
};

// The location is opened first and the counters are set up after it, so nothing marked or printed
// while opening is charged to the test.
void tst_PanoramaTabs::init()
{
    ShowTest::openLocation();
    m_services.marks = 0;
    LocationServices::setInstance(&m_services);
    s_reports = 0;
    s_previous = qInstallMessageHandler(countReports);
}

// Undoes init() from the outside in: the message handler and the services go first, so closing the
// location can neither count a report nor reach m_services. The undo stack is emptied while the
// location is still open. After the missing-state test closeLocation() runs here for the second
// time, so it has to accept that no location is open.
void tst_PanoramaTabs::cleanup()
{
    qInstallMessageHandler(s_previous);
    LocationServices::setInstance(nullptr);
    UndoController::instance()->clear();
    ShowTest::closeLocation();
}

using Edit = std::function<void()>;
// addColumn<Edit>() and QFETCH carry the edit through Qt's meta-type system, which has to know
// std::function<void()> before the first use below.
Q_DECLARE_METATYPE(Edit)

void tst_PanoramaTabs::tabEdits_data()
{
    using namespace TabStateEdits;
    // A row holds the state before, the edit, and the state after. The edit is only stored here;
    // it runs in tabEdits() once the state before is in place. A bare lambda has a type of its
    // own, so each one is wrapped in Edit to match its column. The leading 0 in the edits is the
    // same 0 that storedState() passes to findObject().
    QTest::addColumn<QVector<qint32>>("tabs");
    QTest::addColumn<qint32>("current");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QVector<qint32>>("expectedTabs");
    QTest::addColumn<qint32>("expectedCurrent");
    QTest::addColumn<bool>("modified");

    const QVector<qint32> three{1, 2, 3};
    QTest::newRow("make an open one current") << three << 1 << Edit([] { setCurrentTab(0, 3); }) << three << 3 << true;
    // Panorama 7 has no tab yet, so it is added at the end and made current in the same edit,
    // which counts as one mark and not two.
    QTest::newRow("make a closed one current opens it") << three << 1 << Edit([] { setCurrentTab(0, 7); })
                                                        << QVector<qint32>{1, 2, 3, 7} << 7 << true;
    QTest::newRow("current again: nothing") << three << 2 << Edit([] { setCurrentTab(0, 2); }) << three << 2 << false;
    QTest::newRow("append an open one: nothing") << three << 1 << Edit([] { appendTab(0, 2); }) << three << 1 << false;
    QTest::newRow("append to none: current") << QVector<qint32>{} << -1 << Edit([] { appendTab(0, 4); })
                                             << QVector<qint32>{4} << 4 << true;
    // Appending moves the current tab only when there was none: here 2 stays current, while in the
    // row above the empty list with current -1 ends with 4 current.
    QTest::newRow("append keeps current") << three << 2 << Edit([] { appendTab(0, 4); })
                                          << QVector<qint32>{1, 2, 3, 4} << 2 << true;
    QTest::newRow("insert") << QVector<qint32>{1, 3} << 3 << Edit([] { insertTab(0, 1, 2); }) << three << 3 << true;
    // The list has two tabs and position 3 lies past the place after the last one. The edit is
    // refused as a whole and not clamped to the end.
    QTest::newRow("insert beyond the end: nothing") << QVector<qint32>{1, 3} << 3 << Edit([] { insertTab(0, 3, 2); })
                                                    << QVector<qint32>{1, 3} << 3 << false;
    QTest::newRow("insert an open one: nothing") << three << 3 << Edit([] { insertTab(0, 0, 2); }) << three << 3 << false;
    // The current tab 2 sits at index 1. Once it is gone, the tab that moved up to index 1 is 3,
    // and that becomes current. In the next row 3 was the last, nothing moves up, and the new last
    // tab 2 is taken instead.
    QTest::newRow("close current: next") << three << 2 << Edit([] { removeTab(0, 2); }) << QVector<qint32>{1, 3} << 3 << true;
    QTest::newRow("close current at the end: previous") << three << 3 << Edit([] { removeTab(0, 3); })
                                                       << QVector<qint32>{1, 2} << 2 << true;
    QTest::newRow("close the only one: -1") << QVector<qint32>{5} << 5 << Edit([] { removeTab(0, 5); })
                                           << QVector<qint32>{} << -1 << true;
    // The current tab is kept as a panorama id and not as a position: 3 stays current although
    // closing 1 moves it from index 2 to index 1.
    QTest::newRow("close another") << three << 3 << Edit([] { removeTab(0, 1); }) << QVector<qint32>{2, 3} << 3 << true;
    QTest::newRow("close a closed one: nothing") << three << 3 << Edit([] { removeTab(0, 9); }) << three << 3 << false;
    // The two positions change places and the tabs between them stay put: {1, 2, 3} becomes {3, 2,
    // 1}, where taking 1 out and putting it in last would give {2, 3, 1}. The current id 1 follows
    // its tab to index 2.
    QTest::newRow("drag 1 of 3 onto 3 exchanges the ends") << three << 1 << Edit([] { swapTabs(0, 0, 2); })
                                                          << QVector<qint32>{3, 2, 1} << 1 << true;
    QTest::newRow("drag onto itself: nothing") << three << 1 << Edit([] { swapTabs(0, 1, 1); }) << three << 1 << false;
    // Positions are unsigned, so -1 arrives as 4294967295 and is refused like any other position
    // beyond the end.
    QTest::newRow("drag from a negative position: nothing") << three << 1 << Edit([] { swapTabs(0, quint32(-1), 1); })
                                                           << three << 1 << false;
    QTest::newRow("drag beyond the end: nothing") << three << 1 << Edit([] { swapTabs(0, 0, 3); }) << three << 1 << false;
    QTest::newRow("close other tabs") << three << 1 << Edit([] { keepOnlyTab(0, 2); }) << QVector<qint32>{2} << 2 << true;
    // Closing the others and closing all differ from the edits above: they store and mark even
    // when the list comes out the same, so modified is true here with equal tabs before and after.
    QTest::newRow("close other tabs when alone still commits")
        << QVector<qint32>{2} << 2 << Edit([] { keepOnlyTab(0, 2); }) << QVector<qint32>{2} << 2 << true;
    QTest::newRow("close all") << three << 1 << Edit([] { clearTabs(0); }) << QVector<qint32>{} << -1 << true;
    QTest::newRow("close all with none still commits") << QVector<qint32>{} << -1 << Edit([] { clearTabs(0); })
                                                      << QVector<qint32>{} << -1 << true;
}

void tst_PanoramaTabs::tabEdits()
{
    QFETCH(QVector<qint32>, tabs);
    QFETCH(qint32, current);
    QFETCH(Edit, edit);
    QFETCH(QVector<qint32>, expectedTabs);
    QFETCH(qint32, expectedCurrent);
    QFETCH(bool, modified);
    storeState(tabs, current);
    // Taken after storeState(), whose own commit would otherwise count as a change. A differing
    // sequence afterwards shows that the object was stored again, even where its content is equal,
    // as in the two "still commits" rows.
    const quint32 sequence = storedState().sequence();
    const int undoSteps = UndoController::instance()->stack()->count();

    edit();

    QCOMPARE(storedState()->tabs(), expectedTabs);
    QCOMPARE(storedState()->currentTab(), expectedCurrent);
    QCOMPARE(m_services.marks, modified ? 1 : 0);
    // Nothing stored at all when the edit did not apply.
    QCOMPARE(storedState().sequence() != sequence, modified);
    // Tab edits stay off the undo stack whether they applied or not. An edit that has nothing to
    // do is no failure either, so it must not report.
    QCOMPARE(UndoController::instance()->stack()->count(), undoSteps);
    QCOMPARE(s_reports, 0);
}

void tst_PanoramaTabs::viewEdits_data()
{
    using namespace TabStateEdits;
    // With saved set, the row starts from the view of panorama 3; otherwise from no view at all.
    // The column entry tells whether a view exists afterwards. Where it is false, the zoom and
    // centre columns are not compared.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<qint32>("zoom");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<bool>("centreSet");

    // A saved view of panorama 3 at zoom 200, centre (5, 5).
    const QPointF c(5, 5);
    // Both offsets are real differences for a double near 5, so this row and the next one fix the
    // tolerance from both sides: a shift of 1e-13 counts as the same centre, one of 1e-11 as a new
    // one.
    QTest::newRow("centre 1e-13 off: not stored") << true << Edit([] { setPlanViewCentre(0, 3, QPointF(5 + 1e-13, 5 + 1e-13)); })
                                                  << false << true << 200 << c << true;
    QTest::newRow("centre 1e-11 off: stored")
        << true << Edit([] { setPlanViewCentre(0, 3, QPointF(5 + 1e-11, 5 + 1e-11)); }) << true << true << 200
        << QPointF(5 + 1e-11, 5 + 1e-11) << true;
    // Setting a centre has to create the view, and the new view gets zoom 100. That is also what a
    // panorama without a saved view counts as, so asking for zoom 100 two rows further down finds
    // nothing to store.
    QTest::newRow("centre without a saved view") << false << Edit([] { setPlanViewCentre(0, 3, QPointF(1, 2)); })
                                                 << true << true << 100 << QPointF(1, 2) << true;
    QTest::newRow("same zoom: nothing") << true << Edit([] { setPlanViewZoom(0, 3, 200); }) << false << true << 200 << c
                                        << true;
    QTest::newRow("zoom 100 without a saved view stores nothing")
        << false << Edit([] { setPlanViewZoom(0, 3, 100); }) << false << false << 100 << QPointF() << false;
    // A view created by a zoom has no centre yet. Its position reads (0, 0), and only hasPosition
    // being false tells that apart from a centre really set to the origin.
    QTest::newRow("zoom 150 without a saved view creates it")
        << false << Edit([] { setPlanViewZoom(0, 3, 150); }) << true << true << 150 << QPointF(0, 0) << false;
    QTest::newRow("zoom keeps the centre") << true << Edit([] { setPlanViewZoom(0, 3, 50); }) << true << true << 50 << c
                                           << true;
}

void tst_PanoramaTabs::viewEdits()
{
    QFETCH(bool, saved);
    QFETCH(Edit, edit);
    QFETCH(bool, modified);
    QFETCH(bool, entry);
    QFETCH(qint32, zoom);
    QFETCH(QPointF, centre);
    QFETCH(bool, centreSet);
    PlanTransformData view;
    view.zoom = 200;
    view.position = QPointF(5, 5);
    view.hasPosition = true;
    storeState({3}, 3, saved ? std::map<qint32, PlanTransformData>{{3, view}} : std::map<qint32, PlanTransformData>{});

    edit();

    QCOMPARE(m_services.marks, modified ? 1 : 0);
    PlanTransformData stored;
    // findView() returns whether panorama 3 has a view and fills stored if so. Without one there
    // is nothing to compare, hence the early return below.
    QCOMPARE(storedState()->findView(3, stored), entry);
    if (!entry)
        return;
    QCOMPARE(stored.zoom, zoom);
    // QCOMPARE compares doubles with a relative tolerance of about 1e-12. At 5 it sees 1e-11 as
    // different but 1e-13 as equal, so for the smaller offset it is the mark count above that
    // shows nothing was stored.
    QCOMPARE(stored.position.x(), centre.x());
    QCOMPARE(stored.position.y(), centre.y());
    QCOMPARE(stored.hasPosition, centreSet);
}

void tst_PanoramaTabs::setObjectTabs_data()
{
    QTest::addColumn<QVector<qint32>>("ids");
    QTest::addColumn<qint32>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("currentIndex");

    // Id 9 is not in the list, so index 0 is taken and not -1. An index of -1 is left to the empty
    // list.
    QTest::newRow("current not among them: the first") << QVector<qint32>{4, 7, 2} << 9 << 3 << 0;
    QTest::newRow("current among them") << QVector<qint32>{4, 7, 2} << 2 << 3 << 2;
    QTest::newRow("none") << QVector<qint32>{} << -1 << 0 << -1;
}

void tst_PanoramaTabs::setObjectTabs()
{
    QFETCH(QVector<qint32>, ids);
    QFETCH(qint32, current);
    QFETCH(int, count);
    QFETCH(int, currentIndex);
    PanoramaTabBarModel model;
    // Start from another state, so that the current index moves.
    model.setObjectTabs({11, 12}, 12);
    // The spies are made after the first setObjectTabs(), so they hear the second one alone. It
    // starts from two tabs with index 1, and every row ends with another count (3 or 0) and
    // another index (0, 2 or -1). Both signals are therefore due, once for the whole replacement
    // and not once per tab.
    QSignalSpy counts(&model, &OrvikTabBarModel::tabCountChanged);
    QSignalSpy currents(&model, &OrvikTabBarModel::currentChanged);

    model.setObjectTabs(ids, current);

    QCOMPARE(model.count(), count);
    QCOMPARE(model.currentIndex(), currentIndex);
    QCOMPARE(counts.count(), 1);
    QCOMPARE(currents.count(), 1);
    QCOMPARE(currents.first().first().toInt(), currentIndex);
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(model.objectAt(i), Archive::ObjectId(ids.at(i)));
    // Nothing is stored by mirroring.
    QCOMPARE(m_services.marks, 0);
}

// The bar's own operations become edits of the stored state, and the model changes only when
// it is given that state again.
void tst_PanoramaTabs::tabBarActionsBecomeEdits()
{
    const Archive::ObjectId a = addPanorama(QStringLiteral("Stage"));
    const Archive::ObjectId b = addPanorama(QStringLiteral("Lobby"));
    const Archive::ObjectId c = addPanorama(QStringLiteral("Roof"));
    storeState({qint32(a), qint32(b), qint32(c)}, qint32(a));
    PanoramaTabBarModel model;
    // Plays the part of the code that hands the stored state back to the model. The model's
    // operations take positions, so it has to run between them; otherwise a position would refer
    // to the old order.
    const auto mirror = [&] { model.setObjectTabs(storedState()->tabs(), storedState()->currentTab()); };
    mirror();
    QCOMPARE(model.tabText(1), QStringLiteral("Lobby"));

    model.setCurrentIndex(2);
    QCOMPARE(model.currentIndex(), 0);
    QCOMPARE(storedState()->currentTab(), qint32(c));
    mirror();
    QCOMPARE(model.currentIndex(), 2);

    // Exchanges the ends: Stage, Lobby, Roof becomes Roof, Lobby, Stage. Roof is current by now,
    // so the removeTab(0) that follows closes the current tab and Lobby, next in line, takes over.
    model.moveTab(0, 2);
    QCOMPARE(storedState()->tabs(), (QVector<qint32>{qint32(c), qint32(b), qint32(a)}));
    mirror();
    model.removeTab(0);
    QCOMPARE(storedState()->tabs(), (QVector<qint32>{qint32(b), qint32(a)}));
    QCOMPARE(storedState()->currentTab(), qint32(b));
    mirror();
    // There is no tab 7, so this must change nothing. After the last mirror() the bar shows Lobby
    // and Stage, so keeping index 1 keeps Stage.
    model.removeTab(7);
    model.removeOtherTabs(1);
    QCOMPARE(storedState()->tabs(), (QVector<qint32>{qint32(a)}));
    QCOMPARE(storedState()->currentTab(), qint32(a));
    mirror();
    model.removeAllTabs();
    QCOMPARE(storedState()->tabs(), QVector<qint32>{});
    QCOMPARE(storedState()->currentTab(), -1);
    // One mark each for setCurrentIndex(2), moveTab(0, 2), removeTab(0), removeOtherTabs(1) and
    // removeAllTabs(); removeTab(7) adds none. The model still counts one tab because mirror() was
    // not called after the last edit.
    QCOMPARE(m_services.marks, 5);
    QCOMPARE(model.count(), 1);

    // Closing the location empties the model and stores nothing.
    model.removeAllObjectTabs(false);
    QCOMPARE(model.count(), 0);
    QCOMPARE(m_services.marks, 5);
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
}

void tst_PanoramaTabs::renameIsOneUndoStep()
{
    const Archive::ObjectId id = addPanorama(QStringLiteral("Stage"));
    storeState({qint32(id)}, qint32(id));
    PanoramaTabBarModel model;
    model.setObjectTabs(storedState()->tabs(), storedState()->currentTab());
    QUndoStack *stack = UndoController::instance()->stack();

    // Setting the name it already has must not leave an empty step on the undo stack.
    model.setTabText(0, QStringLiteral("Stage"));
    QCOMPARE(stack->count(), 0);

    // An empty name is a valid rename. The tab then falls back to "Panorama" and the panorama's
    // number, so the text shown differs from the stored name.
    model.setTabText(0, QString());
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Set Panorama Name"));
    const Archive::ObjectPtr<Vesk::Panorama> renamed = Archive::findObject(Vesk::ShowArray::Panorama, id, 0);
    QCOMPARE(renamed->name(), QString());
    QCOMPARE(model.objectTabText(id), QStringLiteral("Panorama %1").arg(renamed->number()));
    QCOMPARE(model.tabText(0), model.objectTabText(id));
    QCOMPARE(model.updateTabTexts(), 1);
    QCOMPARE(model.tabText(0), QStringLiteral("Panorama %1").arg(renamed->number()));

    // objectTabText() follows the panorama itself: the old name is back without the model being
    // told of the undo.
    stack->undo();
    QCOMPARE(model.objectTabText(id), QStringLiteral("Stage"));
    // The tab list itself is not renamed by the model: no tab edit was stored.
    QCOMPARE(m_services.marks, 0);
}

void tst_PanoramaTabs::openingSelectedPanoramas_data()
{
    QTest::addColumn<QVector<qint32>>("open");
    QTest::addColumn<QVector<qint32>>("expected");
    QTest::addColumn<qint32>("current");

    // Panoramas 0 to 4 exist; the list selects 3, 1, 4 in that order.
    QTest::newRow("no tab open: all appended, the first current") << QVector<qint32>{} << QVector<qint32>{3, 1, 4} << 3;
    // Panorama 3 is made current and so opened, giving {0, 1, 3}; 1 is open already and keeps its
    // place; 4 is appended. In the row above the tabs follow the order of selection, 3, 1, 4, and
    // not the order of the list.
    QTest::newRow("tabs open: the first current, the others appended")
        << QVector<qint32>{0, 1} << QVector<qint32>{0, 1, 3, 4} << 3;
}

void tst_PanoramaTabs::openingSelectedPanoramas()
{
    QFETCH(QVector<qint32>, open);
    QFETCH(QVector<qint32>, expected);
    QFETCH(qint32, current);
    // The rows name panoramas by plain ids, so the ids handed out must really be 0 to 4.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(addPanorama(QStringLiteral("P%1").arg(i)), Archive::ObjectId(i));
    storeState(open, open.isEmpty() ? -1 : open.first());
    PanoramaModel panoramas;
    panoramas.reload();
    PanoramaTabBarModel tabs;
    tabs.setObjectTabs(storedState()->tabs(), storedState()->currentTab());
    PanoramaManagementWidget list(&panoramas);
    list.setTabBarModel(&tabs);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QListView *view = list.findChild<QListView *>();
    QVERIFY(view);
    // The list first selects the current tab's panorama.
    view->selectionModel()->clearSelection();
    for (const QString &name : {QStringLiteral("P3"), QStringLiteral("P1"), QStringLiteral("P4")}) {
        const QModelIndexList hits = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                          Qt::MatchExactly);
        QCOMPARE(hits.size(), 1);
        // Select adds to the selection, so the three calls build it up in the order 3, 1, 4. A
        // flag that clears first would leave P4 alone.
        view->selectionModel()->select(hits.first(), QItemSelectionModel::Select);
    }
    QAction *openAction = list.findChild<QAction *>(QStringLiteral("openAction"));
    QVERIFY(openAction);
    // The action may be enabled a little later, through the event loop. Triggering a disabled
    // QAction does nothing, so going on too early would look like a failed open.
    QTRY_VERIFY(openAction->isEnabled());

    openAction->trigger();

    QCOMPARE(storedState()->tabs(), expected);
    QCOMPARE(storedState()->currentTab(), current);
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
}

void tst_PanoramaTabs::missingStateChangesNothingAndReportsOnce()
{
    storeState({1, 2}, 1);
    ShowTest::edit([] {
        const Archive::ObjectPtr<> state = Archive::findObjectInContext(
            Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
        Archive::removeObject(Vesk::ShowArray::UserInterfaceState, state, 0);
    });

    // Each edit would have changed something had the state been there: 3 is not open, and 300
    // differs from zoom 100. Each one reports once, and neither creates the missing object anew.
    TabStateEdits::appendTab(0, 3);
    QCOMPARE(s_reports, 1);
    TabStateEdits::setPlanViewZoom(0, 1, 300);
    QCOMPARE(s_reports, 2);
    QVERIFY(!storedState());
    QCOMPARE(m_services.marks, 0);

    // No location at all.
    ShowTest::closeLocation();
    TabStateEdits::clearTabs(0);
    QCOMPARE(s_reports, 3);
    QCOMPARE(m_services.marks, 0);
}

// A modal question inside an open edit runs the event loop: a tab edit asked for then is not
// nested into that edit, and runs once it is over.
void tst_PanoramaTabs::editInsideAnOpenEditRunsAfterIt()
{
    storeState({1}, 1);
    {
        // The inner block ends the transaction before the checks. Inside it the current tab is set
        // to the value it already has, so a change in the tabs can come from the waiting append
        // alone.
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::PanoramaViewState> state =
            Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
        state->setCurrentTab(1);
        TabStateEdits::appendTab(0, 2);
        transaction.commit();
    }
    // The event loop has not run since the commit, so the append is still waiting. QTRY_COMPARE
    // below runs the loop and lets it through. The single mark is the append's; the open edit
    // itself added none.
    QCOMPARE(storedState()->tabs(), QVector<qint32>{1});
    QCOMPARE(m_services.marks, 0);
    QTRY_COMPARE(storedState()->tabs(), (QVector<qint32>{1, 2}));
    QCOMPARE(m_services.marks, 1);
    QCOMPARE(s_reports, 0);
}

// A tab edit that waits for an open edit belongs to its location: when that location closes
// and the next opens under the same database id before the edit runs, the next is not touched.
void tst_PanoramaTabs::waitingEditOfAClosedLocationIsDropped()
{
    const int first = Archive::defaultDatabase();
    // Each location has a uuid of its own, as the program's have.
    Archive::setDatabaseUuid(QUuid::createUuid(), 0);
    storeState({1}, 1);
    {
        // This transaction ends without a commit, and no event loop runs before the location
        // closes, so the append is still waiting when the next location opens.
        Archive::EditTransaction transaction(0);
        TabStateEdits::appendTab(0, 2);
    }
    ShowTest::closeLocation();
    ShowTest::openLocation();
    // The case depends on the database id being used again. With another id the old edit would
    // miss the new location anyway, and the test would show nothing.
    QCOMPARE(Archive::defaultDatabase(), first);
    Archive::setDatabaseUuid(QUuid::createUuid(), 0);
    // The same single tab as in the first location, so a stray append would show up as {1, 2}.
    // Dropping the edit is reported once and marks nothing.
    storeState({1}, 1);
    QTest::qWait(0);
    QTRY_COMPARE(s_reports, 1);
    QCOMPARE(storedState()->tabs(), QVector<qint32>{1});
    QCOMPARE(m_services.marks, 0);
}

QTEST_MAIN(tst_PanoramaTabs)
#include "tst_panoramatabs.moc"
