// The Panorama page's preview in the real program, from each way a clip reaches its picker: a
// saved location opened again, whose picker names a clip by itself, and a pick in the picker with
// the mouse or the keys. Each time Play plays the clip named: its frames reach the canvas'
// renderer and the position moves. With STRELL_PREVIEW_SHOT set (under Xvfb) the window is
// grabbed into that file while a frame shows on the canvas.

#include "shellwidgets/logintarget.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"
#include "commands/createpanoramacommand.h"
#include "commands/importmediaclipcommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/searchablecombobox.h"
#include "gui_kit/searchablecomboboxpopup.h"
#include "gui_kit/shrinkwrappedlistview.h"
#include "location/archiveproject.h"
#include "media/view/previewcontroller.h"
#include "media/view/previewrenderer.h"
#include "media/view/ruvudevawidget.h"
#include "model/mediaclipmodel.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "gui_kit/planview.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramapreviewmode.h"
#include "panorama/panoramaplanview.h"
#include "panorama/panoramapreviewruvudeva.h"
#include "panorama/panoramaviewwidget.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include "applicationtestrun.h"
#include "mediatesthelpers.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"
#include "threadtesthelpers.h"

#include "archive/objectaccess.h"
#include "archive/objectiterator.h"

#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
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

PanoramaViewWidget *panoramaView()
{
    return static_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama));
}

bool push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

void closeLocation()
{
    if (StrellApp::instance()->project() && StrellApp::instance()->project()->databaseId() != -1) {
        StrellApp::instance()->setModifiedState(false);
        StrellApp::instance()->closeProject(nullptr);
    }
}

VeskWindow *shownWindow()
{
    VeskWindow *window = gui()->primaryWindow();
    window->move(0, 0);
    window->resize(1600, 900);
    window->show();
    QApplication::setActiveWindow(window);
    // Without a window manager (Xvfb) the window shows but may never be made active.
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    QTest::qWaitForWindowActive(window, 1000);
    return window;
}

// A new location with a panorama and the clips made from sources,
// imported in one step; their ids in import order.
QList<qint32> locationWithClips(const QTemporaryDir &folder, const QStringList &sources)
{
    closeLocation();
    if (!StrellApp::instance()->newProject())
        return {};
    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    gui()->activateView(TessaronViewTabBar::Panorama);
    QStringList files;
    for (int i = 0; i < sources.size(); ++i) {
        files << folder.filePath(QStringLiteral("clip%1.mkv").arg(i));
        MediaTest::makeClip(files.last(), sources[i], {QStringLiteral("-c:v"), QStringLiteral("ffv1")});
    }
    if (!push(new CreatePanoramaCommand(QSize(1280, 720))))
        return {};
    if (!push(new ImportMediaClipCommand(files, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)))
        return {};
    QList<qint32> clips;
    for (Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::MediaClip, database()); it.next();)
        clips << qint32(it.current()->objectId());
    return clips;
}

} // namespace

class tst_PanoramaPreviewApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reopenedLocationPlaysTheShownClip();
    void clipPickedInThePickerPlays_data();
    void clipPickedInThePickerPlays();
    void cleanupTestCase();

private:
    // Play through its button, then frames in the renderer and a moving position.
    void playPlaysTheNamedClip(qint32 clip);
};

void tst_PanoramaPreviewApp::playPlaysTheNamedClip(qint32 clip)
{
    PanoramaViewWidget *view = panoramaView();
    PanoramaPreviewRuvudeva *preview = view->previewControls();
    QCOMPARE(preview->clipPicker()->currentData(MediaClipModel::ObjectIdRole).toInt(), clip);
    QCOMPARE(preview->currentClip(), clip);
    MediaWidgets::RuvudevaWidget *transport = preview->transport();
    QVERIFY2(transport->isEnabled() && transport->playPauseButton()->isEnabled(), "Play is disabled");
    QTest::mouseClick(transport->playPauseButton(), Qt::LeftButton);
    auto *player = dynamic_cast<MediaWidgets::PreviewController *>(preview->player());
    QVERIFY(player);
    QVERIFY(player->isPlaying());
    PanoramaPlanView *planView = view->panoramaPlanView();
    QCOMPARE(planView->previewMode(), int(PanoramaPreviewMode::Dual));
    QTRY_VERIFY_WITH_TIMEOUT(planView->renderer()->readIndex() >= 0, ThreadTest::StateTimeoutMs);
    const int from = transport->slider()->value();
    QTRY_VERIFY_WITH_TIMEOUT(transport->slider()->value() > from, ThreadTest::StateTimeoutMs);

    const QString shot = qEnvironmentVariable("STRELL_PREVIEW_SHOT");
    if (!shot.isEmpty()) {
        planView->zoomToFit();
        QTest::qWait(500);
        VeskWindow *window = gui()->primaryWindow();
        QVERIFY(window->windowHandle()->screen()->grabWindow(window->winId()).save(shot));
    }
    transport->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), ThreadTest::StateTimeoutMs);
}

// The picker of an opened location names a clip by itself; that clip is the one Play plays.
void tst_PanoramaPreviewApp::reopenedLocationPlaysTheShownClip()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QList<qint32> clips = locationWithClips(folder, {QStringLiteral("testsrc2=size=640x360:rate=25:duration=20")});
    QCOMPARE(clips.size(), 1);
    const QString path = folder.filePath(QStringLiteral("reopened.tsn"));
    {
        ScriptedFileChooser chooser;
        chooser.answers = {{path}};
        QVERIFY(StrellApp::instance()->saveProject());
    }
    closeLocation();
    QCOMPARE(panoramaView()->previewControls()->currentClip(), -1);
    QVERIFY(StrellApp::instance()->openProject(path, nullptr, nullptr));
    gui()->activateView(TessaronViewTabBar::Panorama);
    QVERIFY(shownWindow());
    QCoreApplication::processEvents();
    playPlaysTheNamedClip(clips.first());
}

void tst_PanoramaPreviewApp::clipPickedInThePickerPlays_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("a click in the list") << "mouse";
    QTest::newRow("Down and Return in the list") << "list keys";
    QTest::newRow("Down on the closed picker") << "picker key";
}

void tst_PanoramaPreviewApp::clipPickedInThePickerPlays()
{
    QFETCH(QString, gesture);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QList<qint32> clips = locationWithClips(folder, {QStringLiteral("testsrc2=size=640x360:rate=25:duration=20"),
                                                           QStringLiteral("smptebars=size=640x360:rate=25:duration=20")});
    QCOMPARE(clips.size(), 2);
    QVERIFY(shownWindow());
    PanoramaPreviewRuvudeva *preview = panoramaView()->previewControls();
    SearchableComboBox *picker = preview->clipPicker();
    // Clips imported while none is chosen leave the picker empty.
    QCOMPARE(picker->currentIndex(), -1);
    QVERIFY(!preview->transport()->isEnabled());
    // The first row's clip: the picker sorts by name.
    const qint32 first = picker->itemData(0, MediaClipModel::ObjectIdRole).toInt();
    QVERIFY(clips.contains(first));

    if (gesture == QLatin1String("picker key")) {
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Down);
    } else {
        picker->showPopup();
        SearchableComboBoxPopup *popup = picker->searchPopup();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        ShrinkWrappedListView *list = popup->listView();
        if (gesture == QLatin1String("mouse")) {
            const QRect row = list->visualRect(list->model()->index(0, 0));
            QVERIFY(row.isValid());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        } else {
            QWidget *field = QApplication::focusWidget();
            QVERIFY(field);
            QTest::keyClick(field, Qt::Key_Down);
            QTest::keyClick(field, Qt::Key_Return);
        }
        QTRY_VERIFY(!popup->isVisible());
    }
    playPlaysTheNamedClip(first);
}

void tst_PanoramaPreviewApp::cleanupTestCase()
{
    closeLocation();
}

int main(int argc, char **argv)
{
    RecordingPrompt prompt;
    return runInProgram<tst_PanoramaPreviewApp>(argc, argv, [] {});
}

#include "tst_panoramapreviewapp.moc"
