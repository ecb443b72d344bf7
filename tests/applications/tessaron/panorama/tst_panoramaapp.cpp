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
// A clip previewed in the Panorama view plays over the canvas from the transport bar under it;
// closing the location stops and joins the preview, and the program quits with a clip playing.
// With STRELL_PREVIEW_SHOT_DIR set, the window is grabbed there in the preview modes 0, 2 and 3.
//
// The project contents dock lists an imported project's pixel matrix; "Add to Panorama" places it
// on the current panorama's canvas, and the selections of the dock and the canvas follow each
// other. A schedule user's Delete in the dock removes nothing. With STRELL_CONTENTS_SHOT set, the
// window is grabbed into that file with the placed row selected.

#include "app/location/archiveproject.h"
#include "app/logintarget.h"
#include "app/shell/mainwindowsgui.h"
#include "app/shell/tessaronapp.h"
#include "app/tessaronviewtabbar.h"
#include "app/veskwindow.h"
#include "commands/createpanoramacommand.h"
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/planview.h"
#include "media/view/previewcontroller.h"
#include "media/view/ruvudevawidget.h"
#include "panorama/panoramaplanview.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidgetaction.h"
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
#include <QPushButton>
#include <QScreen>
#include <QSlider>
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
    void livePreviewInTheProgram();
    void contentsDockInTheProgram();
};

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
    VeskWindow *window = gui()->primaryWindow();
    window->move(0, 0);
    window->resize(1600, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    planView->setTransform(QTransform());
    planView->centerOn(QPointF(320, 195));
    QCoreApplication::processEvents();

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
    gui()->setAccessLevel(LoginTarget::NoUser);
    QVERIFY(!scene->isReadOnly());

    const QString shot = qEnvironmentVariable("STRELL_PANORAMA_SHOT");
    if (!shot.isEmpty()) {
        bitvector s(PanoramaPlanScene::SelectionBits);
        s.set(content[0]);
        s.set(content[2]);
        scene->setSelection(s);
        planView->zoomToFit();
        QTest::qWait(300);
        QVERIFY(window->windowHandle()->screen()->grabWindow(window->winId()).save(shot));
    }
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

void tst_PanoramaApp::livePreviewInTheProgram()
{
    QTemporaryDir clips;
    QVERIFY(clips.isValid());
    const QString clip = clips.filePath(QStringLiteral("preview.mkv"));
    MediaTest::makeClip(clip, QStringLiteral("testsrc2=size=640x360:rate=25:duration=20"),
                        {QStringLiteral("-c:v"), QStringLiteral("ffv1")});

    QVERIFY(push(new CreatePanoramaCommand(QSize(1280, 720))));
    Archive::ObjectId panorama = Archive::NoObject;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Panorama, database());
    while (it.next())
        panorama = it.current()->objectId();
    for (const QRect &rect : {QRect(80, 60, 480, 270), QRect(700, 120, 400, 300), QRect(200, 420, 360, 220)})
        QVERIFY(push(new CreatePanoramaContentInstanceCommand(qint32(panorama), -1, 0, rect.topLeft(), rect.size(), 0)));
    {
        Archive::EditTransaction transaction(database());
        Archive::ObjectPtr<Vesk::PanoramaViewState> state =
            Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, database());
        state->setCurrentTab(qint32(panorama));
        transaction.commit();
    }
    gui()->activateView(TessaronViewTabBar::Panorama);
    PanoramaViewWidget *view = panoramaView();
    PanoramaPlanView *planView = view->panoramaPlanView();
    QCOMPARE(planView->panoramaId(), qint32(panorama));
    QCOMPARE(planView->previewMode(), int(PanoramaPreviewMode::Off));
    VeskWindow *window = gui()->primaryWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Chosen, then played from the transport bar: frames reach the canvas and move the slider.
    MediaWidgets::RuvudevaWidget *transport = view->previewTransport();
    QVERIFY(!transport->isVisible());
    view->previewClip(clip);
    QVERIFY(transport->isVisible());
    QCOMPARE(planView->previewMode(), int(PanoramaPreviewMode::Dual));
    transport->playPauseButton()->click();
    MediaWidgets::PreviewController *controller = view->previewController();
    QVERIFY(controller->isPlaying());
    QCOMPARE(transport->slider()->maximum(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(transport->slider()->value() > 0, ThreadTest::StateTimeoutMs);
    QVERIFY(planView->renderer()->readIndex() >= 0);
    QCOMPARE(planView->renderer()->size(), QSize(320, 180));
    planView->zoomToFit();

    const QString shots = qEnvironmentVariable("STRELL_PREVIEW_SHOT_DIR");
    for (int mode : {0, 2, 3}) {
        view->setPreviewMode(mode);
        const int from = transport->slider()->value();
        QTRY_VERIFY_WITH_TIMEOUT(transport->slider()->value() > from, ThreadTest::StateTimeoutMs);
        if (!shots.isEmpty())
            QVERIFY(window->windowHandle()->screen()->grabWindow(window->winId())
                        .save(QDir(shots).filePath(QStringLiteral("56-mode%1.png").arg(mode))));
    }

    // Closing the location stops and joins the decoding thread and brings the items back.
    StrellApp::instance()->closeProject(nullptr);
    QVERIFY(!controller->preview()->isOpen());
    QVERIFY(!controller->isPlaying());
    QCOMPARE(planView->renderer()->writeIndex(), -1);
    QCOMPARE(planView->previewMode(), int(PanoramaPreviewMode::Off));
    QCOMPARE(planView->panoramaId(), -1);
    QVERIFY(!transport->isVisible());

    // Quitting with a clip playing joins it before the view goes (main destroys the program).
    // Without a location the window may be hidden, so frames are stored but not painted.
    view->previewClip(clip);
    transport->playPauseButton()->click();
    QVERIFY(controller->isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(planView->renderer()->writeIndex() >= 0, ThreadTest::StateTimeoutMs);
}

void tst_PanoramaApp::contentsDockInTheProgram()
{
    if (StrellApp::instance()->project() && StrellApp::instance()->project()->databaseId() != -1) {
        StrellApp::instance()->setModifiedState(false);
        StrellApp::instance()->closeProject(nullptr);
    }
    QVERIFY(StrellApp::instance()->newProject());
    gui()->setAccessLevel(LoginTarget::NoUser);
    QTemporaryDir dir;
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
    gui()->setAccessLevel(LoginTarget::NoUser);
    QTest::keyClick(dock, Qt::Key_Delete);
    QVERIFY(storedRect(placed).isNull());
    QVERIFY(scene->contentItems().empty());
    QVERIFY(!matrix->data(ProjectContents::OnPanoramaRole).toBool());
    stack->undo();
    QCOMPARE(int(scene->contentItems().size()), 1);
    QVERIFY(matrix->data(ProjectContents::OnPanoramaRole).toBool());
    StrellApp::instance()->setModifiedState(false);
}

int main(int argc, char **argv)
{
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    return runInProgram<tst_PanoramaApp>(argc, argv, [] {});
}

#include "tst_panoramaapp.moc"
