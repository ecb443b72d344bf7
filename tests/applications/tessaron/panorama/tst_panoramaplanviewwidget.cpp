// The canvas of the Panorama view with its tab bar, over a location: the empty page, the tab bar's
// clicks, closes, drags and renames as edits of the stored panorama view state (not undoable) or
// of the panorama (one undo step), renames made elsewhere, and the read-only bar.

#include "commands/deletepanoramascommand.h"
#include "commands/panoramapropertycommands.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/themeinstallation.h"
#include "model/displaynames.h"
#include "model/locationservices.h"
#include "model/tabstateedits.h"
#include "panorama/panoramaplanview.h"
#include "panorama/panoramaplanviewwidget.h"
#include "panorama/panoramatabbarmodel.h"

#include "panoramafixture.h"

#include "commandroundtrip.h"
#include "fakecursor.h"
#include "mouseevents.h"

#include "archive/objecttransponder.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// The location's modified mark, which the tab edits set; not looked at here.
struct QuietServices : LocationServices
{
    void markModified() override {}
};

using Ids = QVector<qint32>;

// Looked up anew on each call, so a check made after an edit reads the state as it is stored then.
Archive::ObjectPtr<Vesk::PanoramaViewState> storedState()
{
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
}

// Writes the tab list and the current tab in one edit, so no state is stored in between whose
// current tab belongs to the old list. The tests call this before the widget loads the state, and
// they count on it adding no undo step: dragFirstTabToTheEnd stores its tabs this way and then
// expects an undo count of 0.
void storeTabs(const Ids &tabs, qint32 current)
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::PanoramaViewState> state =
            Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
        state->setTabs(tabs);
        state->setCurrentTab(current);
    });
}

// Edits the panorama directly instead of through SetPanoramaNameCommand, so the names given in
// init() leave the undo stack empty for the counts the tests take.
void rename(Archive::ObjectId panorama, const QString &name)
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::Panorama> p = Archive::editObject(Vesk::ShowArray::Panorama, panorama, 0);
        p->setName(name);
    });
}

// Lists the labels from left to right, so one comparison checks the number of tabs, their order
// and their names.
QStringList texts(const OrvikTabBarModel &model)
{
    QStringList result;
    for (int i = 0; i < model.count(); ++i)
        result << model.tabText(i);
    return result;
}

} // namespace

class tst_PanoramaPlanViewWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openAtTheSavedView_data();
    void openAtTheSavedView();
    void emptyPage_data();
    void emptyPage();
    void closeTab_data();
    void closeTab();
    void dragFirstTabToTheEnd();
    void keyboardSwitch_data();
    void keyboardSwitch();
    void renameElsewhere_data();
    void renameElsewhere();
    void renameThroughTheTab();
    void readOnlySwitchesOnly();
    void storedZoomKeepsARename();
    void undoneDeleteShowsThePanoramaAgain();
    void missingPanoramaKeepsTheCanvas();

private:
    // Opens the location's stored tabs as the Panorama view does.
    void open();
    void pressRelease(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
    QPoint closeButton(int index) const;
    QPoint tabCentre(int index) const { return m_widget->tabBar()->tabScreenRect(index).center(); }
    // Drags tab index by dx in small steps, as a hand would.
    void dragTab(int index, int dx);
    // The names of the tabs in stored order, for comparing the saved state with what the tab bar
    // shows.
    QStringList storedNames() const;

    PanoramaFixture m_show;
    // init() registers this object by address and cleanup() takes it out again, so it has to live
    // as long as a test may use it.
    QuietServices m_services;
    std::unique_ptr<QAction> m_newAction;
    // The widget gets plain pointers to this controller and to m_newAction, so both are made
    // before it and released after it.
    std::unique_ptr<PlanTransformController> m_zoom;
    std::unique_ptr<PanoramaPlanViewWidget> m_widget;
    std::unique_ptr<Archive::ObjectTransponder> m_viewState;
    // New ids for each test, given out by init(); the tests use them as tab ids as well as to find
    // the panoramas.
    Archive::ObjectId m_stage = 0;
    Archive::ObjectId m_lobby = 0;
    Archive::ObjectId m_roof = 0;
};

void tst_PanoramaPlanViewWidget::initTestCase()
{
    installTheme(false);
    // Qt can carry these types as arguments of queued signals and record them in signal spies only
    // once they are registered.
    qRegisterMetaType<bitvector>();
    qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
}

void tst_PanoramaPlanViewWidget::init()
{
    // Has to come first: the panoramas are added to the open location, and the widget below takes
    // its scene manager.
    m_show.open();
    LocationServices::setInstance(&m_services);
    // Three different sizes, so a canvas showing the wrong panorama can be told by its scene
    // rectangle. undoneDeleteShowsThePanoramaAgain expects the Lobby's 800 x 600.
    m_stage = PanoramaFixture::addPanorama(QSize(640, 480));
    m_lobby = PanoramaFixture::addPanorama(QSize(800, 600));
    m_roof = PanoramaFixture::addPanorama(QSize(320, 200));
    rename(m_stage, QStringLiteral("Stage"));
    rename(m_lobby, QStringLiteral("Lobby"));
    rename(m_roof, QStringLiteral("Roof"));
    m_newAction = std::make_unique<QAction>(QStringLiteral("New Panorama"));
    m_zoom = std::make_unique<PlanTransformController>();
    m_widget = std::make_unique<PanoramaPlanViewWidget>(m_show.manager.get(), m_zoom.get(), m_newAction.get());
    m_widget->resize(900, 600);
    // Plain pointers for the lambdas below to capture. The widget is also the context object of
    // the connections, so Qt drops them when it is destroyed.
    PanoramaPlanViewWidget *widget = m_widget.get();
    PanoramaSceneManager *manager = m_show.manager.get();
    // As the Panorama view forwards them: the manager first, then the canvas.
    connect(m_show.panoramas.get(), &Archive::ArrayTransponder::arrayChanged, widget,
            [widget](const Archive::ArrayChangeSignal &s) {
                widget->onPanoramaArrayChange(TypedArrayChange<Vesk::Panorama>(s));
            });
    connect(m_show.contents.get(), &Archive::ArrayTransponder::arrayChanged, widget,
            [widget](const Archive::ArrayChangeSignal &s) {
                widget->onPanoramaContentsArrayChange(TypedArrayChange<Vesk::PanoramaContentInstance>(s));
            });
    m_viewState = std::make_unique<Archive::ObjectTransponder>(Vesk::ShowArray::UserInterfaceState,
                                                               Vesk::FixedObject::PanoramaViewState);
    connect(m_viewState.get(), &Archive::ObjectTransponder::objectChanged, widget,
            [widget, manager](const Archive::ObjectChangeSignal &change) {
                // The new version may be invalid. The manager is then told so with a null pointer,
                // while the widget gets the whole change and can look for itself.
                const Archive::ObjectPtr<Vesk::PanoramaViewState> state(change.newVersion);
                manager->onViewStateChange(state.isValid() ? state.get() : nullptr);
                widget->onUiStateChange(change);
            });
}

void tst_PanoramaPlanViewWidget::cleanup()
{
    // The forwarding stops first, because its lambda calls both the widget and the manager, which
    // are taken down next.
    m_viewState.reset();
    if (m_widget)
        m_widget->clear();
    // Before the controller and the action, to which it was given plain pointers, and before
    // m_show.close() ends the location whose manager it uses.
    m_widget.reset();
    m_zoom.reset();
    m_newAction.reset();
    LocationServices::setInstance(nullptr);
    m_show.close();
}

void tst_PanoramaPlanViewWidget::open()
{
    // The same order as for changes: the manager, which hands out the scenes, is set up before the
    // widget loads the tabs and shows one of them.
    m_show.manager->initialise();
    m_widget->reloadFromViewState();
    m_widget->show();
    // The tests go on to read tab rectangles and check visibility, so the window has to be on
    // screen before this returns.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
}

void tst_PanoramaPlanViewWidget::pressRelease(const QPoint &pos, Qt::MouseButton button)
{
    // Both events are at the same point with no move in between, so the bar sees a click and not
    // the start of a drag.
    press(m_widget->tabBar(), pos, button);
    release(m_widget->tabBar(), pos, button);
}

QPoint tst_PanoramaPlanViewWidget::closeButton(int index) const
{
    const QRect r = m_widget->tabBar()->tabScreenRect(index);
    // A point 13 pixels in from the tab's right edge and 17 below the top of the bar: for a tab
    // whose right() is 119 that is (106, 17). It has to be kept in step with where the bar places
    // its close button. On a read-only bar the same sum gives a point on the tab itself.
    return QPoint(r.right() - 7 - 6, 4 + 7 + 6);
}

void tst_PanoramaPlanViewWidget::dragTab(int index, int dx)
{
    FakeCursor cursor;
    OrvikTabBar *bar = m_widget->tabBar();
    // Near the tab's left end, so that the press does not land on the close button at the right.
    const QPoint start = bar->tabScreenRect(index).topLeft() + QPoint(20, 20);
    cursor.position = bar->mapToGlobal(start);
    press(bar, start);
    // With dx = 12 the moves go to 5 and 10 and the release comes at 12. The fake cursor is moved
    // before each event, so the event and the cursor position agree. Only drags to the right are
    // made; a dx below 5 gives a press and a release without a move.
    for (int x = 5; x <= dx; x += 5) {
        cursor.position = bar->mapToGlobal(start + QPoint(x, 0));
        dragTo(bar, start + QPoint(x, 0));
    }
    release(bar, start + QPoint(dx, 0));
}

QStringList tst_PanoramaPlanViewWidget::storedNames() const
{
    QStringList names;
    for (const qint32 id : storedState()->tabs())
        names << Vesk::panoramaName(id);
    return names;
}

void tst_PanoramaPlanViewWidget::openAtTheSavedView_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<uint>("zoom");
    QTest::addColumn<QPointF>("centre");
    // The values have to be of the column's exact type, hence 250u for a uint column. They repeat
    // the zoom and centre that the test stores for the Lobby.
    QTest::newRow("a saved view") << true << 250u << QPointF(300, 200);
    QTest::newRow("none saved: 100 % at the origin") << false << 100u << QPointF(0, 0);
}

void tst_PanoramaPlanViewWidget::openAtTheSavedView()
{
    QFETCH(bool, saved);
    QFETCH(uint, zoom);
    QFETCH(QPointF, centre);
    storeTabs({qint32(m_stage), qint32(m_lobby)}, qint32(m_lobby));
    if (saved) {
        TabStateEdits::setPlanViewZoom(0, quint32(m_lobby), 250);
        TabStateEdits::setPlanViewCentre(0, quint32(m_lobby), QPointF(300, 200));
    }
    // Another panorama's view, and a controller left elsewhere by the last location.
    TabStateEdits::setPlanViewZoom(0, quint32(m_stage), 400);
    // Neither row expects 75 or (5, 5), so the checks pass only if loading sets the controller,
    // also when the Lobby has no saved view.
    m_zoom->setZoomLevel(75);
    m_zoom->setCenter(QPointF(5, 5));
    // Taken after the last store; the comparison at the end shows that opening reads the state
    // without writing to it.
    const quint32 sequence = storedState().sequence();

    // Not shown yet: a shown view moves the centre to the nearest one it can scroll to.
    m_show.manager->initialise();
    m_widget->reloadFromViewState();

    QCOMPARE(m_zoom->zoomLevel(), zoom);
    QCOMPARE(m_zoom->center(), centre);
    QCOMPARE(m_widget->currentPanorama(), qint32(m_lobby));
    QCOMPARE(texts(*m_widget->tabModel()), (QStringList{"Stage", "Lobby"}));
    QCOMPARE(storedState().sequence(), sequence);
}

void tst_PanoramaPlanViewWidget::emptyPage_data()
{
    QTest::addColumn<bool>("closeLocation");
    QTest::newRow("no open tab stored") << false;
    QTest::newRow("tabs open, then the location closes") << true;
}

void tst_PanoramaPlanViewWidget::emptyPage()
{
    QFETCH(bool, closeLocation);
    // An empty tab list goes with -1 as the current tab, the value currentPanorama() also gives
    // when none is shown.
    storeTabs(closeLocation ? Ids{qint32(m_stage)} : Ids{}, closeLocation ? qint32(m_stage) : -1);
    open();
    if (closeLocation) {
        // Makes sure the canvas was showing, so that finding it hidden further down is the effect
        // of clear().
        QVERIFY(m_widget->planView()->isVisible());
        // In the Panorama view's order: the scenes go first.
        m_show.manager->clear();
        m_widget->clear();
    }

    QCOMPARE(m_widget->currentPanorama(), -1);
    QCOMPARE(m_widget->tabModel()->count(), 0);
    QCOMPARE(m_widget->tabModel()->placeholderText, QStringLiteral("No panorama selected"));
    QVERIFY(m_widget->emptyPage()->isVisible());
    QVERIFY(!m_widget->planView()->isVisible());
    // The manager has let go of its scenes by now, so the canvas must not hold on to one.
    QVERIFY(!m_widget->planView()->planScene());
    // Found by type alone, so this relies on the New Panorama button being the first tool button
    // found on the empty page.
    auto *button = m_widget->emptyPage()->findChild<QToolButton *>();
    QVERIFY(button);
    QCOMPARE(button->defaultAction(), m_newAction.get());
    QSignalSpy triggered(m_newAction.get(), &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    // Closing the location leaves its stored tabs for the next time it opens.
    if (closeLocation)
        QCOMPARE(storedState()->tabs(), Ids{qint32(m_stage)});
}

void tst_PanoramaPlanViewWidget::closeTab_data()
{
    // current and close are positions in Stage, Lobby, Roof; remaining and shown are names after
    // the close.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("close");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("shown");

    const QStringList names{"Stage", "Lobby", "Roof"};
    // Closing position 1 moves Roof from 2 to 1, and it becomes current. In the next row nothing
    // follows the closed tab, so Lobby before it is taken. In the last row Roof stays current
    // although its position goes from 2 to 1.
    QTest::newRow("the current middle one: the third") << 1 << 1 << QStringList{"Stage", "Roof"} << "Roof";
    QTest::newRow("the current last one: the one before") << 2 << 2 << QStringList{"Stage", "Lobby"} << "Lobby";
    QTest::newRow("another one: the current stays") << 2 << 0 << QStringList{"Lobby", "Roof"} << "Roof";
}

void tst_PanoramaPlanViewWidget::closeTab()
{
    QFETCH(int, current);
    QFETCH(int, close);
    QFETCH(QStringList, remaining);
    QFETCH(QString, shown);
    const Ids all{qint32(m_stage), qint32(m_lobby), qint32(m_roof)};
    storeTabs(all, all.at(current));
    open();
    // An undoable edit before the close: undo takes back that one, never the close.
    UndoController::instance()->pushIfExecutable(
        new SetPanoramaNameCommand(bitvector(50, m_stage), QStringLiteral("Main Stage")));
    QCOMPARE(PanoramaFixture::stack()->count(), 1);

    pressRelease(closeButton(close));

    QCOMPARE(PanoramaFixture::stack()->count(), 1);
    // Turns Main Stage back into Stage, which is why the expected names can use the old one. Had
    // the close been an undo step, the count above would be 2 and this undo would bring the closed
    // tab back.
    PanoramaFixture::stack()->undo();
    QCOMPARE(storedNames(), remaining);
    QCOMPARE(texts(*m_widget->tabModel()), remaining);
    // From the name to the id by its place in the stored order: Roof is at 2, so all.at(2) is
    // m_roof. The stored state, the widget, the tab model and the canvas then all have to agree on
    // it.
    const qint32 shownId = all.at(QStringList({"Stage", "Lobby", "Roof"}).indexOf(shown));
    QCOMPARE(storedState()->currentTab(), shownId);
    QCOMPARE(m_widget->currentPanorama(), shownId);
    QCOMPARE(m_widget->tabModel()->currentIndex(), remaining.indexOf(shown));
    QCOMPARE(m_widget->planView()->planScene(), m_show.manager->sceneFor(shownId));
    QCOMPARE(m_widget->planView()->panoramaId(), shownId);
    QVERIFY(m_widget->planView()->isVisible());
    QVERIFY(!m_widget->emptyPage()->isVisible());
}

void tst_PanoramaPlanViewWidget::dragFirstTabToTheEnd()
{
    storeTabs({qint32(m_stage), qint32(m_lobby), qint32(m_roof)}, qint32(m_stage));
    open();
    // From the left edge of the first tab to the right edge of the third. With three adjoining
    // tabs 100 wide, starting at 0, this is 299: the last move is at 295 and the release at 299.
    const int end = m_widget->tabBar()->tabScreenRect(2).right() - m_widget->tabBar()->tabScreenRect(0).left();

    dragTab(0, end);

    QCOMPARE(storedNames(), (QStringList{"Lobby", "Roof", "Stage"}));
    QCOMPARE(texts(*m_widget->tabModel()), (QStringList{"Lobby", "Roof", "Stage"}));
    // The current tab is stored as an id, so it is still the Stage after the drag, while its
    // position in the bar goes from 0 to 2.
    QCOMPARE(storedState()->currentTab(), qint32(m_stage));
    QCOMPARE(m_widget->tabModel()->currentIndex(), 2);
    QCOMPARE(PanoramaFixture::stack()->count(), 0);
}

void tst_PanoramaPlanViewWidget::keyboardSwitch_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab: the next") << 0 << ctrl << 1;
    // Switching does not wrap around at either end of the bar.
    QTest::newRow("Ctrl+Tab on the last stays") << 2 << ctrl << 2;
    QTest::newRow("Ctrl+Shift+Tab: the previous") << 2 << ctrlShift << 1;
    QTest::newRow("Ctrl+Shift+Tab on the first stays") << 0 << ctrlShift << 0;
}

void tst_PanoramaPlanViewWidget::keyboardSwitch()
{
    QFETCH(int, current);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    const Ids all{qint32(m_stage), qint32(m_lobby), qint32(m_roof)};
    storeTabs(all, all.at(current));
    open();
    // Keyboard input belongs to the active window, so the exposure that open() waits for is not
    // enough here.
    QApplication::setActiveWindow(m_widget.get());
    QVERIFY(QTest::qWaitForWindowActive(m_widget.get()));

    // Sent to the canvas and not to the tab bar: the keys have to switch tabs while the user works
    // in the plan.
    QTest::keyClick(m_widget->planView(), Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(storedState()->currentTab(), all.at(expected));
    QCOMPARE(m_widget->currentPanorama(), all.at(expected));
}

void tst_PanoramaPlanViewWidget::renameElsewhere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("numbered");
    QTest::newRow("a new name") << "Terrace" << false;
    QTest::newRow("an empty name shows the number") << QString() << true;
}

void tst_PanoramaPlanViewWidget::renameElsewhere()
{
    QFETCH(QString, name);
    QFETCH(bool, numbered);
    storeTabs({qint32(m_stage), qint32(m_lobby)}, qint32(m_stage));
    open();

    // As the properties form renames it.
    UndoController::instance()->pushIfExecutable(new SetPanoramaNameCommand(bitvector(50, m_lobby), name));

    const Archive::ObjectPtr<Vesk::Panorama> lobby = Archive::findObject(Vesk::ShowArray::Panorama, m_lobby, 0);
    // The number is read from the panorama, so the test does not depend on how numbers are given
    // out. The Lobby is not the current tab, which shows that the labels of the others follow too.
    const QString expected = numbered ? QStringLiteral("Panorama %1").arg(lobby->number()) : name;
    QCOMPARE(texts(*m_widget->tabModel()), (QStringList{"Stage", expected}));
    PanoramaFixture::stack()->undo();
    QCOMPARE(texts(*m_widget->tabModel()), (QStringList{"Stage", "Lobby"}));
}

void tst_PanoramaPlanViewWidget::renameThroughTheTab()
{
    // The renamed tab is current already: its click stores nothing.
    storeTabs({qint32(m_stage), qint32(m_lobby)}, qint32(m_lobby));
    open();
    OrvikTabBar *bar = m_widget->tabBar();
    QUndoStack *stack = PanoramaFixture::stack();

    // Records the rename for the undo and redo check in verifyRoundTrip(). The rename is in force
    // again afterwards, so Foyer is expected first and Lobby only after one more undo.
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack, [&] {
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, tabCentre(1));
        QVERIFY(bar->isRenaming());
        auto *editor = bar->findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Lobby"));
        editor->setText(QStringLiteral("Foyer"));
        // Return commits the editor's text as a single named undo step on the panorama.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->text(0), QStringLiteral("Set Panorama Name"));
        QCOMPARE(texts(*m_widget->tabModel()), (QStringList{"Stage", "Foyer"}));
    });

    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(texts(*m_widget->tabModel()), (QStringList{"Stage", "Foyer"}));
    stack->undo();
    QCOMPARE(texts(*m_widget->tabModel()), (QStringList{"Stage", "Lobby"}));
    // The tabs themselves were not edited.
    QCOMPARE(storedState()->tabs(), (Ids{qint32(m_stage), qint32(m_lobby)}));
}

void tst_PanoramaPlanViewWidget::readOnlySwitchesOnly()
{
    const Ids all{qint32(m_stage), qint32(m_lobby), qint32(m_roof)};
    storeTabs(all, qint32(m_stage));
    open();
    OrvikTabBar *bar = m_widget->tabBar();
    // Measured while the close button is still there, to compare with both the read-only width and
    // the width after editing is allowed again.
    const int editableWidth = bar->tabScreenRect(0).width();
    m_widget->setReadOnly(true);
    // Without its close button the tab is narrower.
    QVERIFY(bar->tabScreenRect(0).width() < editableWidth);

    // Switching still works on a read-only bar and is stored as usual.
    pressRelease(tabCentre(1));
    QCOMPARE(storedState()->currentTab(), qint32(m_lobby));
    QCOMPARE(m_widget->currentPanorama(), qint32(m_lobby));

    // Each gesture that would edit an editable bar is tried in turn: the close button's place, a
    // middle click, a drag to the end and a double click. The tabs have to keep their number and
    // order, and no undo step may appear.
    pressRelease(closeButton(1));
    pressRelease(tabCentre(2), Qt::MiddleButton);
    dragTab(0, bar->tabScreenRect(2).right());
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, tabCentre(2));
    QVERIFY(!bar->isRenaming());
    QCOMPARE(storedState()->tabs(), all);
    QCOMPARE(PanoramaFixture::stack()->count(), 0);

    // Editable again: the close button is back and closes.
    m_widget->setReadOnly(false);
    QCOMPARE(bar->tabScreenRect(0).width(), editableWidth);
    pressRelease(closeButton(1));
    QCOMPARE(storedState()->tabs(), (Ids{qint32(m_stage), qint32(m_roof)}));
}

// Zoom and centre live in the tab state too; storing them does not rebuild the bar.
void tst_PanoramaPlanViewWidget::storedZoomKeepsARename()
{
    storeTabs({qint32(m_stage), qint32(m_lobby)}, qint32(m_stage));
    open();
    OrvikTabBar *bar = m_widget->tabBar();
    // An open rename editor serves as the probe: it would not survive a rebuild of the bar.
    bar->startRename(1);
    QVERIFY(bar->isRenaming());
    QSignalSpy counts(m_widget->tabModel(), &OrvikTabBarModel::tabCountChanged);

    TabStateEdits::setPlanViewZoom(0, quint32(m_stage), 250);
    TabStateEdits::setPlanViewCentre(0, quint32(m_stage), QPointF(30, 40));

    PlanTransformData view;
    // Shows that both edits did reach the stored state; without this the checks below could pass
    // because nothing had changed.
    QVERIFY(storedState()->findView(qint32(m_stage), view));
    QCOMPARE(view.zoom, 250);
    QVERIFY(bar->isRenaming());
    QCOMPARE(counts.count(), 0);
}

// The panorama's scene is emptied when it goes; undo brings back the panorama and its tab, and the
// canvas shows it again at its size.
void tst_PanoramaPlanViewWidget::undoneDeleteShowsThePanoramaAgain()
{
    storeTabs({qint32(m_stage), qint32(m_lobby)}, qint32(m_lobby));
    open();
    // The Lobby is the current tab, so deleting it also has to move the canvas on to the Stage.
    QVERIFY(UndoController::instance()->pushIfExecutable(new DeletePanoramasCommand(quint32(m_lobby))));
    QCOMPARE(m_widget->currentPanorama(), qint32(m_stage));

    PanoramaFixture::stack()->undo();

    QCOMPARE(storedState()->currentTab(), qint32(m_lobby));
    QCOMPARE(m_widget->currentPanorama(), qint32(m_lobby));
    // Asked for again after the undo and not kept from before, since the canvas has to match what
    // the manager hands out now. The size checks that the emptied scene was filled again.
    PanoramaPlanScene *scene = m_show.manager->sceneFor(qint32(m_lobby));
    QCOMPARE(m_widget->planView()->planScene(), scene);
    QCOMPARE(scene->panoramaId(), qint32(m_lobby));
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 800, 600));
}

// A stored current tab naming no panorama leaves the canvas as it was; the bar shows the tab.
void tst_PanoramaPlanViewWidget::missingPanoramaKeepsTheCanvas()
{
    storeTabs({qint32(m_stage)}, qint32(m_stage));
    open();
    // Kept to check afterwards that the canvas still holds this very scene, not a new one for the
    // same panorama.
    PlanScene *shown = m_widget->planView()->planScene();
    QVERIFY(shown);

    // Relies on 42 not being the id of one of the three panoramas from init(). The id is not among
    // the open tabs, so it is added behind the Stage: the bar then has 2 tabs, with position 1
    // current.
    TabStateEdits::setCurrentTab(0, 42);

    QCOMPARE(m_widget->tabModel()->count(), 2);
    QCOMPARE(m_widget->tabModel()->currentIndex(), 1);
    QCOMPARE(m_widget->currentPanorama(), qint32(m_stage));
    QCOMPARE(m_widget->planView()->planScene(), shown);
    QCOMPARE(m_widget->planView()->panoramaId(), qint32(m_stage));
    QVERIFY(m_widget->planView()->isVisible());
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included below.
QTEST_MAIN(tst_PanoramaPlanViewWidget)
#include "tst_panoramaplanviewwidget.moc"
