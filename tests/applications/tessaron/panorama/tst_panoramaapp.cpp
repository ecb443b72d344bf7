// The panorama canvas in the real program: a new location through the application object, a
// panorama with content made by the program's commands and made current through the stored view
// state, shown in the Panorama view; a drag with the mouse on its plan view moves the content
// in one undo step of the main stack. With STRELL_PANORAMA_SHOT set, the primary window is
// grabbed into that file once the canvas shows selected, unselected and overlapping content.
//
// The open panoramas are tabs of the view: a panorama made with "New Panorama" opens as the
// current tab, a click on a tab and a zoom are stored in the location without an undo step but
// mark it modified, and the saved location reopens with the same tabs at the same zoom. With
// STRELL_PANORAMA_SHOT_DIR set, the window and the three panorama widgets are grabbed there.
//
// The Panorama view's tool bar: without an open tab only "New Panorama" acts and Ctrl+G opens
// nothing; a panorama never zoomed shows at 100 % at the origin and stores no view until zoomed,
// and one zoom is one write whose notification moves nothing; schedule and override users see
// "Panorama - Read Only", the override user also a browse-only library, and neither drags from the
// library; Delete and Ctrl+D go through the main undo stack.
//
// A clip imported into the location and chosen in the preview controls plays over the canvas;
// closing the location stops it and joins its thread before the canvases go. With
// STRELL_PREVIEW_SHOT_DIR set, the window is grabbed there in each preview mode. A double-click
// on a clip in the page's media library chooses it in the preview controls; one beside the
// clips chooses nothing.
//
// The project contents dock lists an imported project's pixel matrix; "Add to Panorama" places it
// on the current panorama's canvas, and the selections of the dock and the canvas follow each
// other. A schedule user's Delete in the dock removes nothing. With STRELL_CONTENTS_SHOT set, the
// window is grabbed into that file with the placed row selected. The item properties show only
// while the current panorama has a selection; otherwise "No item selected".

#include "shellwidgets/logintarget.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"
#include "commands/createobjectfoldercommand.h"
#include "commands/createpanoramacommand.h"
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/importmediaclipcommand.h"
#include "commands/movepanoramacontentscommand.h"
#include "commands/setpanoramabackgroundimagepathcommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/planview.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/searchablecombobox.h"
#include "location/archiveproject.h"
#include "media/view/previewcontroller.h"
#include "media/view/ruvudevawidget.h"
#include "panorama/panoramaplanview.h"
#include "panorama/panoramapreviewruvudeva.h"
#include "panorama/panoramapropertieswidget.h"
#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/segmentedcontrol.h"
#include "media/objectfoldermodel.h"
#include "media/view/medialibrarywidget.h"
#include "model/mediaclipmodel.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/tabstateedits.h"
#include "model/user.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidget.h"
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/deltaspinbox.h"
#include "gui_kit/steppedspinbox.h"
#include "panorama/newpanoramawidget.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/panoramaitem.h"
#include "panorama/panoramaitempropertieswidget.h"
#include "panorama/panoramaitempropertymodel.h"
#include "panorama/panoramamanagementwidget.h"
#include "panorama/panoramatabbarmodel.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramascenemanager.h"
#include "panorama/panoramaviewwidget.h"
#include "panorama/projectcontentsmodel.h"
#include "panorama/projectcontentswidget.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include "commandroundtrip.h"
#include "draftelprojectfiles.h"
#include "mediatesthelpers.h"
#include "applicationtestrun.h"
#include "mouseevents.h"
#include "threadtesthelpers.h"
#include "programhome.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "archive/archive.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QAction>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWindow>
#include <QtTest>

namespace {

MainWindowsGui *gui()
{
    return static_cast<MainWindowsGui *>(TessaronGui::instance());
}

int database()
{
    return StrellApp::instance()->project()->databaseId();
}

QRect storedRect(Archive::ObjectId id)
{
    const Archive::ObjectPtr<Vesk::PanoramaContentInstance> i =
        Archive::findObject(Vesk::ShowArray::PanoramaContent, id, database());
    return i.isValid() ? QRect(i->position(), QSize(i->width(), i->height())) : QRect();
}

bool push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

} // namespace

class tst_PanoramaApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void canvasInTheProgram();
    void tabsInTheProgram();
    void cropActsOnceAfterThreeLocations();
    void noOpenTabDisablesTheEditingActions();
    void savedViewIsRestoredAndStoredOnce();
    void readOnlyLevels_data();
    void readOnlyLevels();
    void deleteAndDuplicateRoundTrip_data();
    void deleteAndDuplicateRoundTrip();
    void livePreviewInTheProgram();
    void libraryDoubleClickPreviewsTheClip();
    void clipMovedIntoAFolderByKeys();
    void contentsDockInTheProgram();
    void contentAddedWithoutADrag_data();
    void contentAddedWithoutADrag();
    void selectionOnAnotherPanoramaShowsNoItem();
    void pageAtLevels0And1();
    void escapeInATabRenameCancelsIt();
    void escapeClosesAnOpenPopover();
    void pageShortcutsLeaveTypingAlone_data();
    void pageShortcutsLeaveTypingAlone();
    void ctrlZAfterTypingInTheItemUndoesIt();
    void refusedBackgroundSaysWhyOnTheCanvas(); // last: it leaves a location of its own

private:
    // A new location with one imported project of one pixel matrix, a panorama shown, and the
    // matrix's row of Project Contents.
    struct Site
    {
        ProjectContentsWidget *dock = nullptr;
        PanoramaPlanScene *scene = nullptr;
        QStandardItem *matrix = nullptr;
    };
    void openSiteWithOneMatrix(QTemporaryDir &dir);
    Site m_site;
};

// The primary window at a known size, the plan unscaled and centred on the point.
static bool showPlanAt(PlanView *planView, const QPointF &centre)
{
    VeskWindow *window = gui()->primaryWindow();
    window->move(0, 0);
    window->resize(1600, 900);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    planView->setTransform(QTransform());
    planView->centerOn(centre);
    QCoreApplication::processEvents();
    return true;
}

void tst_PanoramaApp::canvasInTheProgram()
{
    QVERIFY(StrellApp::instance()->newProject());
    QVERIFY(gui());
    QUndoStack *stack = UndoController::instance()->stack();
    QVERIFY(push(new CreatePanoramaCommand(QSize(1280, 720))));
    Archive::ObjectId panorama = Archive::NoObject;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Panorama, database());
    while (it.next())
        panorama = it.current()->objectId();
    QVERIFY(panorama != Archive::NoObject);
    QList<Archive::ObjectId> content;
    for (const auto &[rect, kind] : {std::pair<QRect, quint8>(QRect(80, 60, 480, 270), 0), {QRect(400, 200, 320, 180), 1},
                                     {QRect(800, 100, 240, 240), 252}, {QRect(900, 420, 300, 200), 2}}) {
        auto *create = new CreatePanoramaContentInstanceCommand(qint32(panorama), -1, 0, rect.topLeft(), rect.size(), kind);
        QVERIFY(push(create));
        content << create->instanceId();
    }
    // The view follows the stored view state's current panorama, as a tab switch stores it.
    {
        Archive::EditTransaction transaction(database());
        Archive::ObjectPtr<Vesk::PanoramaViewState> state =
            Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, database());
        state->setCurrentTab(qint32(panorama));
        transaction.commit();
    }
    gui()->activateView(TessaronViewTabBar::Panorama);
    auto *view = static_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
    PlanView *planView = view->planView();
    auto *scene = static_cast<PanoramaPlanScene *>(planView->planScene());
    QVERIFY(scene);
    QCOMPARE(scene, view->sceneManager()->sceneFor(qint32(panorama)));
    QCOMPARE(int(scene->contentItems().size()), 4);
    QVERIFY(showPlanAt(planView, QPointF(320, 195)));

    // A drag of the first content by (40, 30): live, then stored at the release, one step.
    QWidget *viewport = planView->viewport();
    const auto at = [planView](const QPointF &p) { return planView->mapFromScene(p); };
    const int before = stack->count();
    press(viewport, at(QPointF(150, 100)));
    dragTo(viewport, at(QPointF(170, 110)));
    dragTo(viewport, at(QPointF(190, 130)));
    QCOMPARE(scene->contentItem(qint32(content[0]))->rect(), QRect(120, 90, 480, 270));
    release(viewport, at(QPointF(190, 130)));
    QCOMPARE(storedRect(content[0]), QRect(120, 90, 480, 270));
    QCOMPARE(stack->count(), before + 1);
    QCOMPARE(stack->text(stack->count() - 1), QStringLiteral("Move Panoram Content Instance"));
    stack->undo();
    QCOMPARE(storedRect(content[0]), QRect(80, 60, 480, 270));
    QCOMPARE(scene->contentItem(qint32(content[0]))->rect(), QRect(80, 60, 480, 270));

    // Delete of the selection from the keyboard, and undo.
    scene->setSelection([&] {
        bitvector s(PanoramaPlanScene::SelectionBits);
        s.set(content[3]);
        return s;
    }());
    planView->setFocus();
    QTest::keyClick(planView, Qt::Key_Delete);
    QVERIFY(storedRect(content[3]).isNull());
    QCOMPARE(int(scene->contentItems().size()), 3);
    stack->undo();
    QCOMPARE(int(scene->contentItems().size()), 4);

    // A schedule user's canvas moves nothing; without users the location is editable again.
    gui()->setAccessLevel(Vesk::User::Schedule);
    QVERIFY(scene->isReadOnly());
    const int held = stack->count();
    press(viewport, at(QPointF(150, 100)));
    dragTo(viewport, at(QPointF(170, 110)));
    dragTo(viewport, at(QPointF(190, 130)));
    release(viewport, at(QPointF(190, 130)));
    QCOMPARE(storedRect(content[0]), QRect(80, 60, 480, 270));
    QCOMPARE(stack->count(), held);
    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    QVERIFY(!scene->isReadOnly());

    const QString shot = qEnvironmentVariable("STRELL_PANORAMA_SHOT");
    if (!shot.isEmpty()) {
        bitvector s(PanoramaPlanScene::SelectionBits);
        s.set(content[0]);
        s.set(content[2]);
        scene->setSelection(s);
        planView->zoomToFit();
        QTest::qWait(300);
        QVERIFY(gui()->primaryWindow()->windowHandle()->screen()->grabWindow(gui()->primaryWindow()->winId()).save(shot));
    }
}

// A stored background the reader refuses (a GIF under a .png name, as a mailed location may
// carry) is not drawn; the canvas shows an empty frame with the reason where it would be.
void tst_PanoramaApp::refusedBackgroundSaysWhyOnTheCanvas()
{
    StrellApp::instance()->setModifiedState(false); // the earlier test's edits are not kept
    QVERIFY(StrellApp::instance()->newProject());
    QVERIFY(gui());
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("hall.png"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
        QCOMPARE(out.write(gif), qint64(gif.size()));
    }
    auto *create = new CreatePanoramaCommand(QSize(640, 360));
    QVERIFY(push(create));
    const qint32 panorama = create->panoramaId();
    bitvector selection(PanoramaPlanScene::SelectionBits);
    selection.set(quint32(panorama));
    QVERIFY(push(new SetPanoramaBackgroundImagePathCommand(selection, file)));
    {
        Archive::EditTransaction transaction(database());
        Archive::ObjectPtr<Vesk::PanoramaViewState> state =
            Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, database());
        state->setCurrentTab(panorama);
        transaction.commit();
    }
    gui()->activateView(TessaronViewTabBar::Panorama);
    auto *view = static_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
    PlanView *planView = view->planView();
    auto *scene = static_cast<PanoramaPlanScene *>(planView->planScene());
    QCOMPARE(scene, view->sceneManager()->sceneFor(panorama));
    QVERIFY(scene->backgroundPixmap().isNull());
    QVERIFY2(scene->backgroundImageRefusal().contains(QStringLiteral("hall.png")), qPrintable(scene->backgroundImageRefusal()));
    QVERIFY(showPlanAt(planView, QPointF(320, 180)));

    // Ink on the plan's plain background: the frame and the reason.
    const QImage shown = planView->viewport()->grab().toImage();
    const QRect plan = planView->mapFromScene(scene->sceneRect()).boundingRect() & shown.rect();
    const QColor background = shown.pixelColor(plan.center().x(), plan.top() + 2);
    int ink = 0;
    for (int y = plan.top() + 20; y < plan.bottom() - 20; ++y) {
        for (int x = plan.left() + 20; x < plan.right() - 20; ++x)
            ink += std::abs(qGray(shown.pixel(x, y)) - qGray(background.rgb())) > 60;
    }
    QVERIFY2(ink > 300, qPrintable(QString::number(ink)));

    const QString shot = qEnvironmentVariable("STRELL_REFUSED_PLAN_SHOT");
    if (!shot.isEmpty())
        QVERIFY(gui()->primaryWindow()->windowHandle()->screen()->grabWindow(gui()->primaryWindow()->winId()).save(shot));
    StrellApp::instance()->setModifiedState(false);
}

namespace {

Archive::ObjectPtr<Vesk::PanoramaViewState> storedTabs()
{
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, database());
}

PanoramaViewWidget *panoramaView()
{
    return static_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
}

void grab(QWidget *widget, const QString &folder, const char *name)
{
    if (!folder.isEmpty())
        QVERIFY(widget->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
}

} // namespace

void tst_PanoramaApp::tabsInTheProgram()
{
    const QString shots = qEnvironmentVariable("STRELL_PANORAMA_SHOT_DIR");
    gui()->activateView(TessaronViewTabBar::Panorama);
    PanoramaViewWidget *view = panoramaView();
    PanoramaTabBarModel *tabs = view->tabBarModel();
    QCOMPARE(tabs->count(), storedTabs()->tabs().size());
    QCOMPARE(tabs->objectAt(tabs->currentIndex()), Archive::ObjectId(storedTabs()->currentTab()));
    QUndoStack *stack = UndoController::instance()->stack();
    UndoController::instance()->clear();
    StrellApp::instance()->setModifiedState(false);

    // "New Panorama": the new one is the current tab and the popover closes.
    const int tabsBefore = tabs->count();
    VeskWindow *window = gui()->primaryWindow();
    view->newPanoramaAction()->showPopoverIn(window);
    if (Popover::openPopovers().isEmpty())
        Popover::showPopover(view->newPanoramaWidget(), view, QRect(0, 0, 10, 10), Qt::BottomEdge, true);
    QVERIFY(!Popover::openPopovers().isEmpty());
    grab(view->newPanoramaWidget(), shots, "57-new-panorama.png");
    const int steps = stack->count();
    QTest::mouseClick(view->newPanoramaWidget()->addPanoramaButton, Qt::LeftButton);
    QVERIFY(Popover::openPopovers().isEmpty());
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(tabs->count(), tabsBefore + 1);
    QCOMPARE(tabs->currentIndex(), tabs->count() - 1);
    const Archive::ObjectId created = tabs->objectAt(tabs->currentIndex());
    QCOMPARE(Archive::ObjectId(view->sceneManager()->currentPanoramaId()), created);
    QVERIFY(view->tabBar()->isVisible());

    // A click on the first tab and a zoom: stored, marked modified, no undo step.
    StrellApp::instance()->setModifiedState(false);
    QVERIFY(!StrellApp::saveAction()->isEnabled());
    const Archive::ObjectId first = tabs->objectAt(0);
    tabs->setCurrentIndex(0);
    QCOMPARE(storedTabs()->currentTab(), qint32(first));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(Archive::ObjectId(view->sceneManager()->currentPanoramaId()), first);
    QVERIFY(StrellApp::saveAction()->isEnabled());
    view->planView()->transformController()->setZoomLevel(250);
    QCoreApplication::processEvents();
    PlanTransformData saved;
    QVERIFY(storedTabs()->findView(qint32(first), saved));
    QCOMPARE(saved.zoom, 250);
    QCOMPARE(stack->count(), steps + 1);

    view->managePanoramasAction()->showPopoverIn(window);
    if (Popover::openPopovers().isEmpty())
        Popover::showPopover(view->managementWidget(), view, QRect(0, 0, 10, 10), Qt::BottomEdge, true);
    QCoreApplication::processEvents();
    grab(view->managementWidget(), shots, "57-manage-panoramas.png");
    Popover::closeAllPopovers();
    if (!shots.isEmpty()) {
        QTest::qWait(300);
        QVERIFY(window->windowHandle()->screen()->grabWindow(window->winId()).save(QDir(shots).filePath("57-window.png")));
    }

    // Saved and opened again: the same tabs, the same current one, at its zoom.
    const QVector<qint32> openTabs = storedTabs()->tabs();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tabs.tsn"));
    {
        ScriptedFileChooser chooser;
        chooser.answers = {{path}};
        QVERIFY(StrellApp::instance()->saveProject());
    }
    QVERIFY(QFile::exists(path));
    StrellApp::instance()->closeProject(nullptr);
    QCOMPARE(tabs->count(), 0);
    QVERIFY(StrellApp::instance()->openProject(path, nullptr, nullptr));
    QCOMPARE(storedTabs()->tabs(), openTabs);
    QCOMPARE(tabs->count(), openTabs.size());
    QCOMPARE(tabs->objectAt(tabs->currentIndex()), first);
    gui()->activateView(TessaronViewTabBar::Panorama);
    QCOMPARE(panoramaView()->planView()->transformController()->zoomLevel(), 250u);
    QVERIFY(!StrellApp::saveAction()->isEnabled());

    // The item properties follow the canvas selection of the current tab.
    view = panoramaView();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!view->sceneManager()->sceneFor(qint32(tabs->objectAt(i)))->contentItems().empty()) {
            tabs->setCurrentIndex(i);
            break;
        }
    }
    auto *scene = static_cast<PanoramaPlanScene *>(view->planView()->planScene());
    QVERIFY(scene && !scene->contentItems().empty());
    bitvector one(PanoramaPlanScene::SelectionBits);
    one.set(size_t(scene->contentItems().begin()->first));
    scene->setSelection(one);
    QCOMPARE(view->itemPropertyModel()->flags(PanoramaItemPropertyModel::X),
             AbstractPropertyModel::Flags(AbstractPropertyModel::Enabled));
    QVERIFY(view->itemPropertiesWidget()->resetToDefaultButton->isEnabled());
    QVERIFY(view->itemPropertyModel()->value(PanoramaItemPropertyModel::Width).isValid());
    grab(view->itemPropertiesWidget(), shots, "57-item-properties.png");
    if (!shots.isEmpty()) {
        view->planView()->zoomToFit();
        QTest::qWait(300);
        QVERIFY(window->windowHandle()->screen()->grabWindow(window->winId()).save(QDir(shots).filePath("57-window-selection.png")));
    }
}

// Each opened location shows its canvas again; the shared crop action still pushes one command.
void tst_PanoramaApp::cropActsOnceAfterThreeLocations()
{
    QUndoStack *stack = UndoController::instance()->stack();
    for (int location = 0; location < 3; ++location) {
        if (StrellApp::instance()->project() && StrellApp::instance()->project()->databaseId() != -1) {
            StrellApp::instance()->setModifiedState(false);
            StrellApp::instance()->closeProject(nullptr);
        }
        QVERIFY(StrellApp::instance()->newProject());
        QVERIFY(push(new CreatePanoramaCommand(QSize(1000, 800))));
        Archive::ObjectId panorama = Archive::NoObject;
        Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Panorama, database());
        while (it.next())
            panorama = it.current()->objectId();
        QVERIFY(panorama != Archive::NoObject);
        QVERIFY(push(new CreatePanoramaContentInstanceCommand(qint32(panorama), -1, 0, QPoint(100, 50), QSize(50, 50), 0)));
        gui()->activateView(TessaronViewTabBar::Panorama);
        panoramaView()->tabBarModel()->setCurrentIndex(panoramaView()->tabBarModel()->count() - 1);
        QCOMPARE(panoramaView()->sceneManager()->sceneFor(qint32(panorama))->contentItems().size(), size_t(1));
    }
    QVERIFY(panoramaEditorActions().cropToContents);
    const int before = stack->count();
    panoramaEditorActions().cropToContents->trigger();
    QCOMPARE(stack->count(), before + 1);
}

namespace {

// A location of its own for each of the view's tests, edited by an administrator.
void freshLocation()
{
    if (StrellApp::instance()->project() && StrellApp::instance()->project()->databaseId() != -1) {
        StrellApp::instance()->setModifiedState(false);
        StrellApp::instance()->closeProject(nullptr);
    }
    QVERIFY(StrellApp::instance()->newProject());
    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    gui()->activateView(TessaronViewTabBar::Panorama);
}

VeskWindow *activeWindow()
{
    VeskWindow *window = gui()->primaryWindow();
    window->move(0, 0);
    window->resize(1600, 900);
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

qint32 lastPanorama()
{
    qint32 id = -1;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Panorama, database());
    while (it.next())
        id = qint32(it.current()->objectId());
    return id;
}

QList<QAction *> editingActions()
{
    return {PanoramaViewWidget::deletePanoramaAction(), PanoramaViewWidget::managePanoramasAction(),
            PanoramaViewWidget::panoramaPropertiesAction()};
}

} // namespace

void tst_PanoramaApp::noOpenTabDisablesTheEditingActions()
{
    freshLocation();
    // A new location opens its first panorama; without its tab the page edits none.
    TabStateEdits::clearTabs(Vesk::FixedObject::PanoramaViewState);
    QCoreApplication::processEvents();
    PanoramaViewWidget *view = panoramaView();
    QVERIFY(storedTabs()->tabs().isEmpty());
    PlanTransformController *zoom = view->transformController();
    QVERIFY(PanoramaViewWidget::newPanoramaAction()->isEnabled());
    for (QAction *action : editingActions() + QList<QAction *>{zoom->zoomInAction(), zoom->zoomOutAction()})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName() + action->text()));
    QCOMPARE(view->currentPanorama(), -1);
    QVERIFY(view->propertiesWidget()->selection().none());

    // Ctrl+G without a tab opens nothing; with one it opens the management popover.
    VeskWindow *window = activeWindow();
    QVERIFY(window);
    Popover::closeAllPopovers();
    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(Popover::openPopovers().isEmpty());

    QVERIFY(push(new CreatePanoramaCommand(QSize(800, 600))));
    const qint32 panorama = lastPanorama();
    QCOMPARE(view->currentPanorama(), panorama);
    for (QAction *action : editingActions() + QList<QAction *>{zoom->zoomInAction(), zoom->zoomOutAction()})
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    const bitvector edited = view->propertiesWidget()->selection();
    QCOMPARE(edited.size(), size_t(50));
    QCOMPARE(edited.count(), size_t(1));
    QVERIFY(edited.test(quint32(panorama)));
    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(Popover::openPopovers().size(), 1);
    Popover::closeAllPopovers();
}

void tst_PanoramaApp::savedViewIsRestoredAndStoredOnce()
{
    freshLocation();
    PanoramaViewWidget *view = panoramaView();
    QVERIFY(activeWindow());
    QVERIFY(push(new CreatePanoramaCommand(QSize(3000, 2000))));
    const qint32 zoomed = lastPanorama();
    view->transformController()->setZoomLevel(50);
    QCoreApplication::processEvents();
    QVERIFY(push(new CreatePanoramaCommand(QSize(800, 600))));
    const qint32 fresh = lastPanorama();
    QCoreApplication::processEvents();

    // Never zoomed: 100 % at the origin, and nothing is stored for it.
    QCOMPARE(view->currentPanorama(), fresh);
    QCOMPARE(view->transformController()->zoomLevel(), 100u);
    QCOMPARE(view->transformController()->center(), QPointF(0, 0));
    PlanTransformData saved;
    QVERIFY(!storedTabs()->findView(fresh, saved));

    // Back to the zoomed one by its tab: its zoom comes back.
    view->tabBarModel()->setCurrentIndex(view->tabBarModel()->indexOfObject(Archive::ObjectId(zoomed)));
    QCoreApplication::processEvents();
    QCOMPARE(view->currentPanorama(), zoomed);
    QCOMPARE(view->transformController()->zoomLevel(), 50u);

    // One zoom is one write, and its notification leaves the view where it is.
    const QPointF centre = view->transformController()->center();
    view->clearCalls();
    view->transformController()->setZoomLevel(200);
    QCoreApplication::processEvents();
    QCOMPARE(view->calls().filter(QStringLiteral("onUiStateChange")).size(), 1);
    QVERIFY(storedTabs()->findView(zoomed, saved));
    QCOMPARE(saved.zoom, 200);
    QCOMPARE(view->transformController()->zoomLevel(), 200u);
    QCOMPARE(view->transformController()->center(), centre);
    QVERIFY(!storedTabs()->findView(fresh, saved));
}

void tst_PanoramaApp::readOnlyLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("browseOnly");
    QTest::newRow("schedule user: library editable") << int(Vesk::User::Schedule) << false;
    QTest::newRow("override user: library browse-only") << int(Vesk::User::Override) << true;
}

void tst_PanoramaApp::readOnlyLevels()
{
    QFETCH(int, level);
    QFETCH(bool, browseOnly);
    freshLocation();
    QVERIFY(push(new CreatePanoramaCommand(QSize(800, 600))));
    PanoramaViewWidget *view = panoramaView();
    QCOMPARE(view->titleLabel()->text(), QStringLiteral("Panorama"));
    gui()->setAccessLevel(level);
    QCOMPARE(view->titleLabel()->text(), QStringLiteral("Panorama - Read Only"));
    QVERIFY(!PanoramaViewWidget::newPanoramaAction()->isEnabled());
    for (QAction *action : editingActions())
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QCOMPARE(view->projectContents()->view()->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(view->mediaLibrary()->isBrowseOnly(), browseOnly);
    QCOMPARE(view->mediaLibrary()->isReadOnly(), browseOnly);
    // The library's drag is dropped, not started.
    QPointer<QMimeData> data = new QMimeData;
    Q_EMIT view->mediaLibrary()->dragStarted(view->mediaLibrary(), data);
    QVERIFY(data.isNull());
    // Ctrl+D duplicates nothing either.
    VeskWindow *window = activeWindow();
    QVERIFY(window);
    QCOMPARE(view->currentPanorama(), lastPanorama());
    const int steps = UndoController::instance()->stack()->count();
    const int panoramas = Archive::objectCount(Vesk::ShowArray::Panorama, database());
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(UndoController::instance()->stack()->count(), steps);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Panorama, database()), panoramas);

    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    QCOMPARE(view->titleLabel()->text(), QStringLiteral("Panorama"));
    for (QAction *action : editingActions())
        QVERIFY(action->isEnabled());
    QVERIFY(!view->mediaLibrary()->isBrowseOnly());
}

void tst_PanoramaApp::deleteAndDuplicateRoundTrip_data()
{
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<int>("panoramasAdded");
    // A new panorama's id stays taken after its undo.
    QTest::addColumn<bool>("withCounters");
    QTest::newRow("Delete Panorama") << false << QStringLiteral("Delete Panorama") << -1 << true;
    QTest::newRow("Ctrl+D duplicates") << true << QStringLiteral("Duplicate Panorama") << 1 << false;
}

void tst_PanoramaApp::deleteAndDuplicateRoundTrip()
{
    QFETCH(bool, duplicate);
    QFETCH(QString, undoText);
    QFETCH(int, panoramasAdded);
    QFETCH(bool, withCounters);
    freshLocation();
    VeskWindow *window = activeWindow();
    QVERIFY(window);
    QVERIFY(push(new CreatePanoramaCommand(QSize(800, 600))));
    QVERIFY(push(new CreatePanoramaCommand(QSize(1280, 720))));
    const qint32 current = lastPanorama();
    QVERIFY(push(new CreatePanoramaContentInstanceCommand(current, -1, 0, QPoint(10, 20), QSize(64, 32), 0)));
    PanoramaViewWidget *view = panoramaView();
    QCOMPARE(view->currentPanorama(), current);
    QUndoStack *stack = UndoController::instance()->stack();
    const int steps = stack->count();
    const int panoramas = Archive::objectCount(Vesk::ShowArray::Panorama, database());
    const ShowSnapshot::RoundTrip round = ShowSnapshot::roundTrip(stack, [&] {
        if (duplicate)
            QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        else
            PanoramaViewWidget::deletePanoramaAction()->trigger();
    });
    ShowSnapshot::verifyRoundTrip(round, withCounters);
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->text(stack->count() - 1), undoText);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Panorama, database()), panoramas + panoramasAdded);
    QCoreApplication::processEvents();
    QCOMPARE(view->currentPanorama(), storedTabs()->currentTab());
}

namespace {

// A test pattern clip of that many seconds, imported into the library's root; its id, or -1.
qint32 importedClip(const QString &file, int seconds)
{
    MediaTest::makeClip(file, QStringLiteral("testsrc2=size=640x360:rate=25:duration=%1").arg(seconds),
                        {QStringLiteral("-c:v"), QStringLiteral("ffv1")});
    if (!push(new ImportMediaClipCommand(QStringList{file}, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)))
        return -1;
    qint32 clip = -1;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::MediaClip, database());
    while (it.next())
        clip = qint32(it.current()->objectId());
    return clip;
}

} // namespace

void tst_PanoramaApp::livePreviewInTheProgram()
{
    freshLocation();
    QTemporaryDir clips;
    QVERIFY(clips.isValid());
    const qint32 clip = importedClip(clips.filePath(QStringLiteral("preview.mkv")), 20);
    QVERIFY(clip >= 0);

    QVERIFY(push(new CreatePanoramaCommand(QSize(1280, 720))));
    const qint32 panorama = lastPanorama();
    for (const QRect &rect : {QRect(80, 60, 480, 270), QRect(700, 120, 400, 300), QRect(200, 420, 360, 220)})
        QVERIFY(push(new CreatePanoramaContentInstanceCommand(panorama, -1, 0, rect.topLeft(), rect.size(), 0)));
    PanoramaViewWidget *view = panoramaView();
    PanoramaPlanView *planView = view->panoramaPlanView();
    QCOMPARE(planView->panoramaId(), panorama);
    QCOMPARE(planView->previewMode(), int(PanoramaPreviewMode::Off));
    QVERIFY(activeWindow());

    // Chosen in the preview controls: it plays over the canvas in the Dual mode.
    PanoramaPreviewRuvudeva *preview = view->previewControls();
    preview->selectClip(quint32(clip));
    auto *player = dynamic_cast<MediaWidgets::PreviewController *>(preview->player());
    QVERIFY(player);
    QVERIFY(player->isPlaying());
    QCOMPARE(planView->previewMode(), int(PanoramaPreviewMode::Dual));
    MediaWidgets::RuvudevaWidget *transport = preview->transport();
    QCOMPARE(transport->slider()->maximum(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(transport->slider()->value() > 0, ThreadTest::StateTimeoutMs);
    QVERIFY(planView->renderer()->readIndex() >= 0);
    planView->zoomToFit();

    const QString shots = qEnvironmentVariable("STRELL_PREVIEW_SHOT_DIR");
    for (int mode : {0, 1, 2}) {
        preview->modePicker()->setCurrentIndex(mode);
        const int from = transport->slider()->value();
        QTRY_VERIFY_WITH_TIMEOUT(transport->slider()->value() > from, ThreadTest::StateTimeoutMs);
        const QString picture = QStringLiteral("56-mode%1.png").arg(mode);
        if (!shots.isEmpty())
            QVERIFY(gui()->primaryWindow()->grab().save(QDir(shots).filePath(picture)));
    }

    // Closing the location stops the clip and joins its thread before the canvases go.
    bool openWhenTheSceneWent = true;
    connect(view->sceneManager()->sceneFor(panorama), &QObject::destroyed, this,
            [&] { openWhenTheSceneWent = player->preview()->isOpen() || player->isPlaying(); });
    StrellApp::instance()->closeProject(nullptr);
    QVERIFY(!openWhenTheSceneWent);
    QVERIFY(!player->preview()->isOpen());
    QCOMPARE(planView->renderer()->writeIndex(), -1);
    QCOMPARE(planView->previewMode(), int(PanoramaPreviewMode::Off));
    QCOMPARE(planView->panoramaId(), -1);
    QCOMPARE(preview->currentClip(), -1);
}

void tst_PanoramaApp::libraryDoubleClickPreviewsTheClip()
{
    freshLocation();
    QTemporaryDir clips;
    QVERIFY(clips.isValid());
    const qint32 clip = importedClip(clips.filePath(QStringLiteral("double-click.mkv")), 2);
    QVERIFY(clip >= 0);
    QVERIFY(activeWindow());
    PanoramaViewWidget *view = panoramaView();
    PanoramaPreviewRuvudeva *preview = view->previewControls();
    MediaLibraryWidget *library = view->mediaLibrary();
    library->navigateToRoot();
    QCoreApplication::processEvents();
    PresetListView *list = library->view();
    QModelIndex row;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        if (index.data(MediaClipModel::ObjectIdRole).toInt() == clip)
            row = index;
    }
    QVERIFY(row.isValid());
    const QRect shown = list->visualRect(row);
    QVERIFY(list->viewport()->rect().contains(shown));

    // Beside the last item nothing is hit, and so nothing is chosen.
    const QPoint empty = list->viewport()->rect().bottomRight() - QPoint(2, 2);
    QVERIFY(!list->indexAt(empty).isValid());
    doubleClick(list->viewport(), empty);
    QCOMPARE(preview->currentClip(), -1);
    QCOMPARE(preview->clipPicker()->currentIndex(), -1);
    // No click reaches the page with an invalid index; the page stays safe against one anyway.
    Q_EMIT library->mediaDoubleClick(QModelIndex(), QRect(), list);
    QCOMPARE(preview->currentClip(), -1);

    doubleClick(list->viewport(), shown.center());
    QCOMPARE(preview->currentClip(), clip);
    QCOMPARE(preview->clipPicker()->currentData(MediaClipModel::ObjectIdRole).toInt(), clip);
    QVERIFY(preview->isOpen());
    preview->clear();
}

void tst_PanoramaApp::openSiteWithOneMatrix(QTemporaryDir &dir)
{
    m_site = Site();
    if (StrellApp::instance()->project() && StrellApp::instance()->project()->databaseId() != -1) {
        StrellApp::instance()->setModifiedState(false);
        StrellApp::instance()->closeProject(nullptr);
    }
    QVERIFY(StrellApp::instance()->newProject());
    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    const QString file = dir.filePath(QStringLiteral("site.wq2"));
    DraftelProjectFiles::Contents contents;
    contents.pixelMatrices = {5};
    contents.name = QStringLiteral("Site");
    QVERIFY(DraftelProjectFiles::writeProject(file, dir.filePath(QStringLiteral("scratch")), QUuid::createUuid(), 1,
                                              contents));
    RecordingPrompt prompt;
    QVERIFY(push(new ImportDraftelProjectsCommand(QStringList{file})));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(prompt.shown.size(), 0);
    QVERIFY(push(new CreatePanoramaCommand(QSize(1000, 800))));
    gui()->activateView(TessaronViewTabBar::Panorama);
    PanoramaViewWidget *view = panoramaView();
    view->tabBarModel()->setCurrentIndex(view->tabBarModel()->count() - 1);
    const qint32 panorama = view->sceneManager()->currentPanoramaId();
    QVERIFY(panorama >= 0);
    PanoramaPlanScene *scene = view->sceneManager()->sceneFor(panorama);
    QVERIFY(scene);

    ProjectContentsWidget *dock = view->projectContents();
    QCOMPARE(dock->currentPanorama(), panorama);
    ProjectContentsItemModel *model = dock->itemModel();
    QCOMPARE(model->rowCount(), 1);
    QStandardItem *matrix = model->item(0)->child(0)->child(0);
    QVERIFY(matrix);
    QCOMPARE(matrix->data(ProjectContents::KindRole).toInt(), int(ProjectContents::PixelMatrixKind));
    m_site = {dock, scene, matrix};
}

// A clip of the Media Library goes into a folder without a drag: Ctrl+X on it, Return on the
// folder, which opens it, and Ctrl+V there move it as its drop on the folder would, one undo
// step that undo takes back; a second Ctrl+V moves nothing.
void tst_PanoramaApp::clipMovedIntoAFolderByKeys()
{
    freshLocation();
    QTemporaryDir clips;
    QVERIFY(clips.isValid());
    const qint32 clip = importedClip(clips.filePath(QStringLiteral("moved.mkv")), 1);
    QVERIFY(clip >= 0);
    QVERIFY(push(new CreateObjectFolderCommand(qint32(Vesk::FixedObject::MediaLibraryRoot))));
    QVERIFY(activeWindow());
    MediaLibraryWidget *library = panoramaView()->mediaLibrary();
    library->navigateToRoot();
    QCoreApplication::processEvents();
    PresetListView *list = library->view();
    const auto rowOf = [list](int kind, qint32 id) {
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            const QModelIndex index = list->model()->index(i, 0);
            if (index.data(ObjectFolderModel::KindRole).toInt() == kind && index.data(ObjectFolderModel::IdRole).toInt() == id)
                return index;
        }
        return QModelIndex();
    };
    constexpr int FolderKind = 4;
    constexpr int ClipKind = 3;
    QModelIndex folder;
    for (int i = 0; i < list->model()->rowCount() && !folder.isValid(); ++i)
        if (list->model()->index(i, 0).data(ObjectFolderModel::KindRole).toInt() == FolderKind)
            folder = list->model()->index(i, 0);
    QVERIFY(folder.isValid());
    const qint32 folderId = folder.data(ObjectFolderModel::IdRole).toInt();
    QVERIFY(rowOf(ClipKind, clip).isValid());
    list->setFocus();
    library->selectionModel()->setCurrentIndex(rowOf(ClipKind, clip),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keySequence(list, QKeySequence::Cut);
    library->selectionModel()->setCurrentIndex(rowOf(FolderKind, folderId), QItemSelectionModel::NoUpdate);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(library->currentFolder(), folderId);
    QVERIFY(!rowOf(ClipKind, clip).isValid());
    QUndoStack *stack = UndoController::instance()->stack();
    const int before = stack->index();
    QTest::keySequence(list, QKeySequence::Paste);
    QCOMPARE(stack->index(), before + 1);
    QVERIFY(rowOf(ClipKind, clip).isValid());
    QTest::keySequence(list, QKeySequence::Paste);
    QCOMPARE(stack->index(), before + 1);
    stack->undo();
    QVERIFY(!rowOf(ClipKind, clip).isValid());
    library->navigateToRoot();
    QCoreApplication::processEvents();
    QVERIFY(rowOf(ClipKind, clip).isValid());
    StrellApp::instance()->setModifiedState(false);
}

void tst_PanoramaApp::contentsDockInTheProgram()
{
    QTemporaryDir dir;
    openSiteWithOneMatrix(dir);
    QVERIFY(m_site.matrix);
    ProjectContentsWidget *dock = m_site.dock;
    PanoramaPlanScene *scene = m_site.scene;
    QStandardItem *matrix = m_site.matrix;
    const QModelIndex row = dock->filterModel()->mapFromSource(matrix->index());
    dock->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    QVERIFY(dock->addToPanoramaAction()->isEnabled());
    QUndoStack *stack = UndoController::instance()->stack();
    const int before = stack->count();
    dock->addToPanoramaAction()->trigger();
    QCOMPARE(stack->count(), before + 1);
    QCOMPARE(int(scene->contentItems().size()), 1);
    const Archive::ObjectId placed = Archive::ObjectId(scene->contentItems().begin()->first);
    QCOMPARE(storedRect(placed), QRect(0, 0, 50, 50));
    QVERIFY(matrix->data(ProjectContents::OnPanoramaRole).toBool());
    // The placed row stays selected, and so its content on the canvas.
    QVERIFY(scene->selection().test(placed));
    const QString shot = qEnvironmentVariable("STRELL_CONTENTS_SHOT");
    if (!shot.isEmpty()) {
        VeskWindow *window = gui()->primaryWindow();
        window->move(0, 0);
        window->resize(1600, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        dock->view()->expandAll();
        QTest::qWait(300);
        QVERIFY(window->grab().save(shot));
    }

    // A canvas selection selects the row; an empty one clears the tree.
    scene->clearSelection();
    dock->selectionModel()->clearSelection();
    bitvector one(PanoramaPlanScene::SelectionBits);
    one.set(placed);
    scene->setSelection(one);
    QCOMPARE(dock->selectionModel()->selectedRows(), QModelIndexList{row});

    // A schedule user's Delete in the dock removes nothing; an administrator's removes it.
    gui()->setAccessLevel(Vesk::User::Schedule);
    QTest::keyClick(dock, Qt::Key_Delete);
    QCOMPARE(storedRect(placed), QRect(0, 0, 50, 50));
    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    QTest::keyClick(dock, Qt::Key_Delete);
    QVERIFY(storedRect(placed).isNull());
    QVERIFY(scene->contentItems().empty());
    QVERIFY(!matrix->data(ProjectContents::OnPanoramaRole).toBool());
    stack->undo();
    QCOMPARE(int(scene->contentItems().size()), 1);
    QVERIFY(matrix->data(ProjectContents::OnPanoramaRole).toBool());
    StrellApp::instance()->setModifiedState(false);
}

void tst_PanoramaApp::contentAddedWithoutADrag_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("placedBefore");
    QTest::addColumn<bool>("added");
    for (const char *way : {"Return", "Enter", "Insert", "menu", "Press"}) {
        QTest::addRow("%s", way) << way << Vesk::User::NoUserLevel << false << true;
        QTest::addRow("%s, placed already", way) << way << Vesk::User::NoUserLevel << true << false;
        QTest::addRow("%s, Schedule user", way) << way << int(Vesk::User::Schedule) << false << false;
    }
}

// A row of Project Contents goes onto the current panorama without a drag: Return, Enter or
// Insert on it, Add to Panorama in its context menu (by keys) or a reader's Press on its child of
// the tree, each one undo step that undo takes back, for the current row even while another is
// selected. A row placed already, and every row for a user who may not edit the panorama, takes
// nothing, offers no Press and shows the menu's entry disabled or no menu.
void tst_PanoramaApp::contentAddedWithoutADrag()
{
    QFETCH(QString, way);
    QFETCH(int, level);
    QFETCH(bool, placedBefore);
    QFETCH(bool, added);
    QTemporaryDir dir;
    openSiteWithOneMatrix(dir);
    QVERIFY(m_site.matrix);
    ProjectContentsWidget *dock = m_site.dock;
    ProjectContentsItemView *tree = dock->view();
    const QModelIndex row = dock->filterModel()->mapFromSource(m_site.matrix->index());
    QVERIFY(row.isValid());
    if (placedBefore) {
        dock->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        dock->addToPanoramaAction()->trigger();
        QCOMPARE(int(m_site.scene->contentItems().size()), 1);
    }
    gui()->setAccessLevel(level);
    // The project's row selected, the matrix's current: the keys act on the current row.
    const QModelIndex project = dock->filterModel()->index(0, 0);
    dock->selectionModel()->select(project, QItemSelectionModel::ClearAndSelect);
    dock->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    tree->setFocus();
    QUndoStack *stack = UndoController::instance()->stack();
    const int before = stack->count();
    const int itemsBefore = int(m_site.scene->contentItems().size());
    QStringList entries;
    QStringList enabled;
    QStringList offered;
    if (way == QLatin1String("menu")) {
        if (!qEnvironmentVariableIsEmpty("STRELL_CONTENTS_MENU_SHOT")) {
            VeskWindow *window = gui()->primaryWindow();
            window->move(0, 0);
            window->resize(1600, 900);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            tree->setFocus();
        }
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                entries << action->text();
                if (action->isEnabled())
                    enabled << action->text();
                if (action == dock->addToPanoramaAction() && action->isEnabled())
                    chosen = action;
            }
            // The screen with the menu open, for the eye, when a file is named.
            const QString shot = qEnvironmentVariable("STRELL_CONTENTS_MENU_SHOT");
            if (!shot.isEmpty()) {
                QTest::qWait(300);
                QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
            }
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        // What Shift+F10 or the menu key gives the tree.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, tree->visualRect(row).center(),
                                  tree->viewport()->mapToGlobal(tree->visualRect(row).center()));
        QApplication::sendEvent(tree, &menuKey);
        QCoreApplication::processEvents();
    } else if (way == QLatin1String("Press")) {
        // Found as a reader finds it: the tree's child by the row's name.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tree);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Tree);
        QAccessibleInterface *item = nullptr;
        for (int n = 0; n < iface->childCount(); ++n) {
            QAccessibleInterface *child = iface->child(n);
            if (child && child->role() == QAccessible::TreeItem && child->text(QAccessible::Name) == m_site.matrix->text())
                item = child;
        }
        QVERIFY2(item, qPrintable(QStringLiteral("no tree item named %1").arg(m_site.matrix->text())));
        QCOMPARE(item->text(QAccessible::Description).isEmpty(), !placedBefore);
        offered = item->actionInterface()->actionNames();
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        const Qt::Key key = way == QLatin1String("Return") ? Qt::Key_Return
                            : way == QLatin1String("Enter") ? Qt::Key_Enter
                                                            : Qt::Key_Insert;
        QTest::keyClick(tree, key, way == QLatin1String("Enter") ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QCOMPARE(stack->count(), before + (added ? 1 : 0));
    QCOMPARE(int(m_site.scene->contentItems().size()), itemsBefore + (added ? 1 : 0));
    if (way == QLatin1String("Press"))
        QCOMPARE(offered.contains(QAccessibleActionInterface::pressAction()), added);
    if (way == QLatin1String("menu") && level == Vesk::User::NoUserLevel) {
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.front(), dock->addToPanoramaAction()->text());
        QCOMPARE(enabled.contains(dock->addToPanoramaAction()->text()), added);
    }
    if (way == QLatin1String("menu") && level != Vesk::User::NoUserLevel)
        QVERIFY(entries.isEmpty());
    if (added) {
        QVERIFY(m_site.matrix->data(ProjectContents::OnPanoramaRole).toBool());
        stack->undo();
        QCOMPARE(int(m_site.scene->contentItems().size()), itemsBefore);
        QVERIFY(!m_site.matrix->data(ProjectContents::OnPanoramaRole).toBool());
    }
    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    StrellApp::instance()->setModifiedState(false);
}

// The item properties show only for a selection on the current panorama.
void tst_PanoramaApp::selectionOnAnotherPanoramaShowsNoItem()
{
    freshLocation();
    const qint32 other = lastPanorama();
    QVERIFY(other >= 0);
    QVERIFY(push(new CreatePanoramaContentInstanceCommand(other, -1, 0, QPoint(10, 20), QSize(64, 32), 0)));
    QVERIFY(push(new CreatePanoramaCommand(QSize(800, 600))));
    const qint32 current = lastPanorama();
    QVERIFY(push(new CreatePanoramaContentInstanceCommand(current, -1, 0, QPoint(30, 40), QSize(64, 32), 0)));
    PanoramaViewWidget *view = panoramaView();
    QCOMPARE(view->currentPanorama(), current);
    const auto onlyItemOf = [view](qint32 panorama) {
        PanoramaPlanScene *scene = view->sceneManager()->sceneFor(panorama);
        bitvector one(PanoramaPlanScene::SelectionBits);
        if (!scene->contentItems().empty())
            one.set(size_t(scene->contentItems().begin()->first));
        return one;
    };
    const bitvector otherItem = onlyItemOf(other);
    const bitvector currentItem = onlyItemOf(current);
    QVERIFY(otherItem.any() && currentItem.any());
    QStackedWidget *stack = view->itemStack();
    QCOMPARE(stack->currentWidget(), view->emptySelectionLabel());
    QCOMPARE(view->emptySelectionLabel()->text(), QStringLiteral("No item selected"));

    // The other panorama's canvas selects, and its selection is passed on: still no item shown.
    view->sceneManager()->sceneFor(other)->setSelection(otherItem);
    Q_EMIT view->sceneManager()->contentSelectionChanged(Archive::ObjectId(other), otherItem);
    QCOMPARE(stack->currentIndex(), 0);

    // The current canvas' selection shows its properties, until another panorama's comes.
    view->sceneManager()->sceneFor(current)->setSelection(currentItem);
    QCOMPARE(stack->currentIndex(), 1);
    QCOMPARE(stack->currentWidget(), view->itemPropertiesWidget());
    Q_EMIT view->sceneManager()->contentSelectionChanged(Archive::ObjectId(other), otherItem);
    QCOMPARE(stack->currentIndex(), 0);

    // Cleared on the current canvas: the label again.
    view->sceneManager()->sceneFor(current)->setSelection(currentItem);
    QCOMPARE(stack->currentIndex(), 1);
    view->sceneManager()->sceneFor(current)->clearSelection();
    QCOMPARE(stack->currentWidget(), view->emptySelectionLabel());
    StrellApp::instance()->setModifiedState(false);
}

// The whole page with an imported project's pixel matrices placed on a panorama, grabbed for an
// administrator and for a schedule user, into STRELL_PANORAMA_VIEW_SHOT_DIR or a scratch folder.
void tst_PanoramaApp::pageAtLevels0And1()
{
    freshLocation();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.wq2"));
    DraftelProjectFiles::Contents contents;
    contents.pixelMatrices = {1, 2, 5};
    contents.name = QStringLiteral("Site");
    QVERIFY(DraftelProjectFiles::writeProject(file, dir.filePath(QStringLiteral("scratch")), QUuid::createUuid(), 1,
                                              contents));
    RecordingPrompt prompt;
    QVERIFY(push(new ImportDraftelProjectsCommand(QStringList{file})));
    QCoreApplication::sendPostedEvents();
    QVERIFY(push(new CreatePanoramaCommand(QSize(320, 180))));
    PanoramaViewWidget *view = panoramaView();
    const qint32 panorama = view->currentPanorama();
    QCOMPARE(panorama, lastPanorama());

    ProjectContentsWidget *dock = view->projectContents();
    QStandardItem *matrices = dock->itemModel()->item(0)->child(0);
    QVERIFY(matrices && matrices->rowCount() == 3);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = dock->filterModel()->mapFromSource(matrices->child(row)->index());
        dock->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        dock->addToPanoramaAction()->trigger();
    }
    PanoramaPlanScene *scene = view->sceneManager()->sceneFor(panorama);
    QCOMPARE(int(scene->contentItems().size()), 3);
    std::map<Archive::ObjectId, QPoint> positions;
    const QPoint places[] = {QPoint(20, 30), QPoint(130, 60), QPoint(240, 100)};
    int next = 0;
    for (const auto &entry : scene->contentItems())
        positions[Archive::ObjectId(entry.first)] = places[next++];
    QVERIFY(push(new MovePanoramaContentsCommand(positions, panorama, -1)));
    dock->view()->expandAll();
    bitvector one(PanoramaPlanScene::SelectionBits);
    one.set(size_t(positions.begin()->first));
    scene->setSelection(one);
    QCOMPARE(view->itemStack()->currentIndex(), 1);

    VeskWindow *window = gui()->primaryWindow();
    window->move(0, 0);
    window->resize(1600, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    view->planView()->zoomToFit();
    QCoreApplication::processEvents();
    QTemporaryDir scratch;
    const QString named = qEnvironmentVariable("STRELL_PANORAMA_VIEW_SHOT_DIR");
    const QDir folder(named.isEmpty() ? scratch.path() : named);
    for (const int level : {int(Vesk::User::Admin), int(Vesk::User::Schedule)}) {
        gui()->setAccessLevel(level);
        QCoreApplication::processEvents();
        QVERIFY(window->grab().save(folder.filePath(QStringLiteral("62-panorama-level%1.png").arg(level))));
    }
    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    StrellApp::instance()->setModifiedState(false);
}

int main(int argc, char **argv)
{
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    return runInProgram<tst_PanoramaApp>(argc, argv, [] {});
}

// The page's Escape, which ends a canvas gesture, leaves a tab's rename editor its own Escape.
void tst_PanoramaApp::escapeInATabRenameCancelsIt()
{
    freshLocation();
    VeskWindow *window = activeWindow();
    QVERIFY(window);
    PanoramaViewWidget *view = panoramaView();
    const qint32 panorama = lastPanorama();
    QCOMPARE(view->currentPanorama(), panorama);
    const Archive::ObjectPtr<Vesk::Panorama> before =
        Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(panorama), database());
    QVERIFY(before.isValid());
    const QString name = before->name();
    OrvikTabBar *bar = view->tabBar();
    QUndoStack *stack = UndoController::instance()->stack();
    const int steps = stack->count();
    bar->startRename(0);
    auto *editor = bar->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setFocus();
    QVERIFY(QTest::qWaitFor([editor] { return editor->hasFocus(); }));
    editor->setText(QStringLiteral("Foyer"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!bar->isRenaming());
    QCoreApplication::processEvents();
    QCOMPARE(stack->count(), steps);
    const Archive::ObjectPtr<Vesk::Panorama> after =
        Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(panorama), database());
    QCOMPARE(after->name(), name);
}

// Escape closes the popover the user is in rather than ending a canvas gesture behind it.
void tst_PanoramaApp::escapeClosesAnOpenPopover()
{
    freshLocation();
    VeskWindow *window = activeWindow();
    QVERIFY(window);
    PanoramaViewWidget *view = panoramaView();
    Popover::closeAllPopovers();
    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(Popover::openPopovers().size(), 1);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(Popover::openPopovers().isEmpty());
    QVERIFY(!view->managementWidget()->isVisible());
}

void tst_PanoramaApp::pageShortcutsLeaveTypingAlone_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("acts");
    QTest::newRow("Ctrl+D on the canvas duplicates") << "canvas" << int(Qt::Key_D) << true;
    QTest::newRow("Ctrl+D in the new panorama's width") << "new width" << int(Qt::Key_D) << false;
    QTest::newRow("Ctrl+D in the properties' name") << "name" << int(Qt::Key_D) << false;
    QTest::newRow("Ctrl+G in the properties' width") << "width" << int(Qt::Key_G) << false;
    QTest::newRow("Ctrl+I in the item's X") << "item x" << int(Qt::Key_I) << false;
    QTest::newRow("Ctrl+D in the library's search") << "search" << int(Qt::Key_D) << false;
}

// A page shortcut typed into a field, spin box or search of the page or its popovers does nothing
// but what the field does with it.
void tst_PanoramaApp::pageShortcutsLeaveTypingAlone()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(bool, acts);
    freshLocation();
    VeskWindow *window = activeWindow();
    QVERIFY(window);
    QVERIFY(push(new CreatePanoramaCommand(QSize(800, 600))));
    QVERIFY(push(new CreatePanoramaContentInstanceCommand(lastPanorama(), -1, 0, QPoint(10, 20), QSize(64, 32), 0)));
    PanoramaViewWidget *view = panoramaView();
    Popover::closeAllPopovers();
    QWidget *typing = nullptr;
    if (field == QLatin1String("canvas")) {
        typing = view->planView();
    } else if (field == QLatin1String("new width")) {
        Popover::showPopover(view->newPanoramaWidget(), view, QRect(0, 0, 10, 10), Qt::BottomEdge, true);
        typing = view->newPanoramaWidget()->widthSpinBox;
    } else if (field == QLatin1String("name") || field == QLatin1String("width")) {
        Popover::showPopover(view->propertiesWidget(), view, QRect(0, 0, 10, 10), Qt::BottomEdge, true);
        typing = field == QLatin1String("name") ? static_cast<QWidget *>(view->propertiesWidget()->nameEdit)
                                                : view->propertiesWidget()->widthEdit;
    } else if (field == QLatin1String("item x")) {
        auto *scene = static_cast<PanoramaPlanScene *>(view->planView()->planScene());
        bitvector one(PanoramaPlanScene::SelectionBits);
        one.set(size_t(scene->contentItems().begin()->first));
        scene->setSelection(one);
        typing = view->itemPropertiesWidget()->xEditSpinBox;
    } else {
        typing = view->mediaLibrary()->findChild<QLineEdit *>();
    }
    QVERIFY(typing);
    QTRY_VERIFY(typing->isVisible());
    typing->activateWindow();
    typing->setFocus();
    QTRY_VERIFY(typing->hasFocus());
    const QList<PopoverWidget *> popovers = Popover::openPopovers();
    const int steps = UndoController::instance()->stack()->count();
    const int panoramas = Archive::objectCount(Vesk::ShowArray::Panorama, database());
    QTest::keyClick(typing, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Panorama, database()), panoramas + (acts ? 1 : 0));
    QCOMPARE(UndoController::instance()->stack()->count(), steps + (acts ? 1 : 0));
    QCOMPARE(Popover::openPopovers(), popovers);
    QVERIFY(!view->managementWidget()->isVisible());
    if (field != QLatin1String("name") && field != QLatin1String("width"))
        QVERIFY(!view->propertiesWidget()->isVisible());
    Popover::closeAllPopovers();
}

// Ctrl+Z in a field undoes the location's last edit, not only the field's text.
void tst_PanoramaApp::ctrlZAfterTypingInTheItemUndoesIt()
{
    freshLocation();
    VeskWindow *window = activeWindow();
    QVERIFY(window);
    QVERIFY(push(new CreatePanoramaCommand(QSize(800, 600))));
    QVERIFY(push(new CreatePanoramaContentInstanceCommand(lastPanorama(), -1, 0, QPoint(10, 20), QSize(64, 32), 0)));
    PanoramaViewWidget *view = panoramaView();
    Popover::closeAllPopovers();
    auto *scene = static_cast<PanoramaPlanScene *>(view->planView()->planScene());
    const Archive::ObjectId item = Archive::ObjectId(scene->contentItems().begin()->first);
    bitvector one(PanoramaPlanScene::SelectionBits);
    one.set(size_t(item));
    scene->setSelection(one);
    QSpinBox *x = view->itemPropertiesWidget()->xEditSpinBox;
    QTRY_VERIFY(x->isVisible());
    x->activateWindow();
    x->setFocus();
    QTRY_VERIFY(x->hasFocus());
    QCOMPARE(x->value(), 10);
    QUndoStack *stack = UndoController::instance()->stack();
    const int before = stack->index();
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("7"));
    // Ctrl+Z commits the typed value first, then undoes it.
    QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(x->hasFocus());
    QCOMPARE(stack->index(), before);
    QVERIFY(stack->canRedo());
    QCOMPARE(storedRect(item).x(), 10);
    QCOMPARE(x->value(), 10);
    QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(stack->index(), before + 1);
    QCOMPARE(storedRect(item).x(), 7);
}

#include "tst_panoramaapp.moc"
