// The media library of the Panorama view in the real program: clips imported with "Import..."
// land in the location in one undo step, are analysed, and come back selected through the
// application's object-created event; a new folder is named in place and walked into; an
// Override user only browses. With STRELL_SHOT_DIR set (under Xvfb) the window is grabbed in the
// grid and the list layout. One application object per process, in a private home.

#include "commands/undocontroller.h"
#include "location/archiveproject.h"
#include "media/mediacliplibrarymodel.h"
#include "media/objectfolderfiltermodel.h"
#include "media/view/medialibrarywidget.h"
#include "model/mediaclipmodel.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "panorama/panoramaviewwidget.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"
#include "shellwidgets/logintarget.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"

#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/multilineedit.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/widgetmessageprompt.h"

#include "applicationtestrun.h"
#include "programhome.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

#include "../../../shared/mediatesthelpers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>
#include <QtTest>

#include <sys/stat.h>

namespace {

MainWindowsGui *gui()
{
    // The cast is unchecked: it relies on the running program's gui being a MainWindowsGui.
    return static_cast<MainWindowsGui *>(TessaronGui::instance());
}

// The names are kept in the model's row order, so comparing them checks the sorting too.
QStringList shown(const QAbstractItemModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

QStringList selectedNames(MediaLibraryWidget *library)
{
    QStringList names;
    // A selected row can have an index for each column, so only column 0 counts and each name
    // appears once. The names are sorted because the order of a selection is not fixed.
    for (const QModelIndex &index : library->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            names.append(index.data().toString());
    names.sort();
    return names;
}

} // namespace

// The tests run in the order of their declaration and build on each other. The first one opens the
// project and imports three clips; newFolderIsNamedAndEntered() compares against exactly those
// names and screenshots() picks a row among them. Each import loads the chooser with its answer
// before "Import..." is clicked.
class tst_PanoramaMediaLibrary : public QObject
{
    Q_OBJECT

public:
    // Set by main() before the tests use it and owned there. Each entry of its answers is the list
    // of files for one import.
    ScriptedFileChooser *chooser = nullptr;

private Q_SLOTS:
    void importedClipsComeBackSelected();
    void newFolderIsNamedAndEntered();
    void importRefusalsNameTheFileAndWhy_data();
    void importRefusalsNameTheFileAndWhy();
    void overrideUserOnlyBrowses();
    void cleanupTestCase();
    void screenshots();

private:
    MediaLibraryWidget *library() const
    {
        // The library is looked up through the Panorama view on each call. Both casts rely on the
        // gui and the view being of the expected types.
        return static_cast<PanoramaViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Panorama))->mediaLibrary();
    }

    // A member and not a local, so the clip files outlast the test function that makes them and
    // are removed with the test object.
    QTemporaryDir m_media;
};

// "Import..." with three files: one undo step, the clips in the root, the three selected in
// place of the clip selected before, and analysed in the background.
void tst_PanoramaMediaLibrary::importedClipsComeBackSelected()
{
    QVERIFY(m_media.isValid());
    QVERIFY(StrellApp::instance()->newProject());
    gui()->activateView(TessaronViewTabBar::Panorama);
    VeskWindow *window = gui()->primaryWindow();
    window->move(0, 0);
    window->resize(1600, 900);
    window->show();
    window->activateWindow();
    // The typing in the next test needs an active window, so the run stops here if the window
    // system does not grant it.
    QVERIFY(QTest::qWaitForWindowActive(window));
    MediaLibraryWidget *lib = library();
    QCOMPARE(lib->currentMediaType(), 0);
    QCOMPARE(lib->newButton()->text(), QStringLiteral("Import..."));
    QCOMPARE(lib->breadcrumb()->text(0), QStringLiteral("Media"));
    // The library has to start empty, because the checks below compare its complete contents.
    QCOMPARE(lib->filterModel()->rowCount(), 0);

    // The first two sources end by themselves after two seconds. The mandelbrot source has no
    // length of its own, so the "-t 2" given below is what ends it.
    const QStringList sources{QStringLiteral("testsrc2=size=640x360:rate=25:duration=2"),
                              QStringLiteral("smptebars=size=640x360:rate=25:duration=2"),
                              QStringLiteral("mandelbrot=size=640x360:rate=25")};
    const QStringList names{QStringLiteral("Opening.mp4"), QStringLiteral("Bars.mp4"), QStringLiteral("Fractal.mp4")};
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << m_media.filePath(names[i]);
        MediaTest::makeClip(files.last(), sources[i], {QStringLiteral("-t"), QStringLiteral("2")});
    }
    QUndoStack *stack = UndoController::instance()->stack();
    // Steps are counted from here, so whatever the new project left on the stack does not matter.
    const int steps = stack->count();
    // One clip is imported first so that the second import has a selection to replace.
    chooser->answers = {{files.first()}};
    QTest::mouseClick(lib->newButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(selectedNames(lib), QStringList{"Opening.mp4"});

    // mid(1) leaves Bars.mp4 and Fractal.mp4. Two clips in one import must still add a single
    // step, which makes steps + 2 in all.
    chooser->answers = {files.mid(1)};
    QTest::mouseClick(lib->newButton(), Qt::LeftButton);
    QCOMPARE(stack->count(), steps + 2);
    QCOMPARE(stack->text(stack->count() - 1), QStringLiteral("Import Media Clip"));
    // The create command's event arrives posted, through the application and the main window.
    QCoreApplication::sendPostedEvents();
    // The clips came in as Opening, Bars, Fractal and are listed by name.
    QCOMPARE(shown(lib->filterModel()), (QStringList{"Bars.mp4", "Fractal.mp4", "Opening.mp4"}));
    QCOMPARE(selectedNames(lib), (QStringList{"Bars.mp4", "Fractal.mp4"}));

    auto *model = dynamic_cast<MediaClipLibraryModel *>(MediaClipModel::instance());
    QVERIFY(model);
    // The analyses run in the background, so the test waits for them and then handles the posted
    // events before it reads their results. Without the wait the frame size and picture might not
    // be there yet.
    model->waitForAnalyses();
    QCoreApplication::sendPostedEvents();
    // Row 0 is Bars.mp4, as the list compared above shows, and its second column holds the frame
    // size.
    const QModelIndex bars = lib->filterModel()->index(0, 0);
    QCOMPARE(bars.sibling(0, 1).data().toString(), QStringLiteral("640x360"));
    QVERIFY(bars.data(Qt::DecorationRole).isValid());
}

// "New Folder": selected and opened for naming; the name is one more step; a double-click walks
// into it and the breadcrumb leads back.
void tst_PanoramaMediaLibrary::newFolderIsNamedAndEntered()
{
    MediaLibraryWidget *lib = library();
    QUndoStack *stack = UndoController::instance()->stack();
    const int steps = stack->count();
    QTest::mouseClick(lib->newFolderButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stack->count(), steps + 1);
    // The name editor is a child of the view. It is looked up once the posted events have been
    // handled.
    auto *editor = lib->view()->findChild<MultiLineEdit *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Loops"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Creating the folder was one step and naming it is the second. The two undo calls at the end
    // rely on this.
    QCOMPARE(stack->count(), steps + 2);
    // The folder is in row 0 although "Bars.mp4" comes before "Loops" by letter, so folders are
    // listed ahead of clips.
    const QModelIndex loops = lib->filterModel()->index(0, 0);
    QCOMPARE(loops.data().toString(), QStringLiteral("Loops"));
    // The new folder stays the one selected item, which "Rename..." renames again.
    QCOMPARE(selectedNames(lib), QStringList{"Loops"});
    QVERIFY(lib->renameAction()->isEnabled());
    // An item view gets rid of a closed editor with deleteLater(), which the plain
    // sendPostedEvents() calls need not carry out. The deletion is therefore asked for by type.
    // Otherwise the old editor could still be found, and be taken for the one that "Rename..."
    // opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!lib->view()->findChild<MultiLineEdit *>());
    lib->renameAction()->trigger();
    editor = lib->view()->findChild<MultiLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape drops the renaming, so the count stays at steps + 2.
    QCOMPARE(stack->count(), steps + 2);
    // The signal is emitted directly, so the test need not work out where the folder is painted.
    Q_EMIT lib->view()->doubleClicked(loops);
    QCOMPARE(lib->breadcrumb()->count(), 2);
    QCOMPARE(lib->breadcrumb()->text(1), QStringLiteral("Loops"));
    QCOMPARE(lib->filterModel()->rowCount(), 0);
    // Undoing the folder cuts the trail back to the root.
    stack->undo();
    stack->undo();
    QCOMPARE(lib->breadcrumb()->count(), 1);
    QCOMPARE(shown(lib->filterModel()), (QStringList{"Bars.mp4", "Fractal.mp4", "Opening.mp4"}));
}

void tst_PanoramaMediaLibrary::importRefusalsNameTheFileAndWhy_data()
{
    // files and reasons run in parallel, and an empty reason marks a file that can be imported.
    // goOn is the answer given to the box and imported the number of clips gained. In the last row
    // cut.mp4 and pipe.mp4 are refused, good.mp4 is accepted and the answer is yes, so the count
    // grows by 1.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<int>("imported");
    const QString animated = QStringLiteral("it is an animated image");
    const QString noVideo = QStringLiteral("it has no video stream");
    const QString damaged = QStringLiteral("it is damaged or not a media file");
    const QString notLocal = QStringLiteral("it is not a regular local file");
    QTest::newRow("an animated GIF") << QStringList{"spin.gif"} << QStringList{animated} << false << 0;
    QTest::newRow("an MP3") << QStringList{"tone.mp3"} << QStringList{noVideo} << false << 0;
    QTest::newRow("a truncated MP4") << QStringList{"cut.mp4"} << QStringList{damaged} << false << 0;
    QTest::newRow("a named pipe") << QStringList{"pipe.mp4"} << QStringList{notLocal} << false << 0;
    QTest::newRow("refused beside a clip, cancelled")
        << QStringList{"spin.gif", "good.mp4", "tone.mp3"} << QStringList{animated, QString(), noVideo} << false << 0;
    QTest::newRow("refused beside a clip, imported")
        << QStringList{"cut.mp4", "good.mp4", "pipe.mp4"} << QStringList{damaged, QString(), notLocal} << true << 1;
}

// The box's text says whether some clips or none were imported; its details name each refused
// file and why, in order.
void tst_PanoramaMediaLibrary::importRefusalsNameTheFileAndWhy()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, reasons);
    QFETCH(bool, goOn);
    QFETCH(int, imported);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    // The whole set of files is made for each row, whichever of them the row picks.
    MediaTest::makeClip(dir.filePath("spin.gif"), "testsrc2=size=160x120:rate=10:duration=1");
    MediaTest::makeClip(dir.filePath("tone.mp3"), "sine=duration=1");
    MediaTest::makeClip(dir.filePath("good.mp4"), "testsrc2=size=160x120:rate=25:duration=1");
    MediaTest::makeClip(dir.filePath("whole.mp4"), "testsrc2=size=160x120:rate=25:duration=2");
    QFile whole(dir.filePath("whole.mp4"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(dir.filePath("cut.mp4"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // The truncated clip is the first half of the bytes of a whole one. Closing it writes out what
    // is still buffered, so that the import sees the complete half.
    cut.write(whole.read(whole.size() / 2));
    cut.close();
    // Nothing writes to this pipe. An ordinary blocking open for reading would wait for a writer
    // and hang the test, so the import has to turn it away without one.
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipe.mp4")).constData(), 0600), 0);

    RecordingPrompt *prompt = static_cast<RecordingPrompt *>(MessagePrompt::instance());
    // Boxes recorded by earlier rows are dropped, so the size of 1 checked below counts this
    // import alone.
    prompt->detailed.clear();
    prompt->answers = {goOn};
    MediaLibraryWidget *lib = library();
    // The clips from the first test are still in the project, so the number of clips is compared
    // with the count before the import.
    const int clips = Archive::objectCount(Vesk::ShowArray::MediaClip, StrellApp::instance()->project()->databaseId());
    QStringList paths;
    for (const QString &name : files)
        paths << dir.filePath(name);
    chooser->answers = {paths};
    QTest::mouseClick(lib->newButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(prompt->detailed.size(), 1);
    const RecordingPrompt::Detailed &box = prompt->detailed.first();
    // One empty reason means at least one readable clip, and with it the "Some clips" text. For
    // the lone GIF there is none, and the text says that no clip was imported.
    const bool some = reasons.contains(QString());
    QCOMPARE(box.box.text, some ? QStringLiteral("Some clips were not able to be imported.")
                                : QStringLiteral("The media clips were not able to be imported."));
    // Only refused files are listed, in the order they were chosen, each as its native path, a
    // colon and the reason. The last row gives two lines, cut.mp4 before pipe.mp4.
    QStringList expected;
    for (int i = 0; i < files.size(); ++i)
        if (!reasons[i].isEmpty())
            expected << QDir::toNativeSeparators(paths[i]) + QStringLiteral(": ") + reasons[i];
    QCOMPARE(box.detailedText.split(QLatin1Char('\n')), expected);
    // Continuing with the readable clips is the box's default answer.
    QCOMPARE(box.acceptByDefault, some);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::MediaClip, StrellApp::instance()->project()->databaseId()),
             clips + imported);
    // No answer is left over for a box in a later test.
    prompt->answers.clear();
}

void tst_PanoramaMediaLibrary::overrideUserOnlyBrowses()
{
    MediaLibraryWidget *lib = library();
    // At this level the library must be both browse only and read only: no delete button, no
    // import and no drops.
    gui()->setAccessLevel(Vesk::User::Override);
    QVERIFY(lib->isBrowseOnly());
    QVERIFY(lib->isReadOnly());
    QVERIFY(!lib->deleteButton()->isVisible());
    QVERIFY(!lib->newButton()->isEnabled());
    QVERIFY(!lib->view()->viewport()->acceptDrops());
    gui()->setAccessLevel(Vesk::User::Schedule);
    QVERIFY(!lib->isBrowseOnly());
    QVERIFY(lib->newButton()->isEnabled());
    // The level stays here for screenshots(), which runs next and needs "New Folder".
    gui()->setAccessLevel(Vesk::User::NoUserLevel);
    QVERIFY(lib->deleteButton()->isVisible());
    QVERIFY(lib->view()->viewport()->acceptDrops());
}

void tst_PanoramaMediaLibrary::screenshots()
{
    // The pictures are optional, so without a folder the test is skipped and does not fail.
    const QString shots = qEnvironmentVariable("STRELL_SHOT_DIR");
    if (shots.isEmpty())
        QSKIP("The guide's pictures are taken only when STRELL_SHOT_DIR names their folder");
    MediaLibraryWidget *lib = library();
    VeskWindow *window = gui()->primaryWindow();
    // The pictures show the clips the tests before imported; run alone, it has none to show.
    QVERIFY(lib->selectionModel());
    // A named folder beside the clips.
    QTest::mouseClick(lib->newFolderButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    if (auto *editor = lib->view()->findChild<MultiLineEdit *>()) {
        QTest::keyClicks(editor, QStringLiteral("Loops"));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The new folder would otherwise stay selected in the pictures.
    lib->selectionModel()->clearSelection();
    // With the folder in row 0 and Bars.mp4 in row 1, row 2 is Fractal.mp4.
    lib->selectionModel()->select(lib->filterModel()->index(2, 0), QItemSelectionModel::Select);
    for (const auto &[mode, file] : {std::pair<int, const char *>(MediaLibraryWidget::GridMode, "51-library-grid.png"),
                                     {MediaLibraryWidget::ListMode, "51-library-list.png"}}) {
        lib->setViewMode(mode);
        // The wait runs the event loop, so the new layout is painted before the window is grabbed
        // from the screen.
        QTest::qWait(300);
        QVERIFY(window->windowHandle()->screen()->grabWindow(window->winId()).save(QDir(shots).filePath(QLatin1String(file))));
    }

    // The refusal box as the program shows it, its details unfolded.
    QTemporaryDir refused;
    QVERIFY(refused.isValid());
    const QStringList files{refused.filePath("spin.gif"), refused.filePath("tone.mp3"), refused.filePath("Opening.mp4")};
    MediaTest::makeClip(files[0], "testsrc2=size=160x120:rate=10:duration=1");
    MediaTest::makeClip(files[1], "sine=duration=1");
    MediaTest::makeClip(files[2], "testsrc2=size=160x120:rate=25:duration=1");
    // The recording prompt shows no window, so a real message box takes its place for one import.
    // It is kept here to be put back before boxes goes out of scope, or the program would be left
    // with a dangling prompt.
    MessagePrompt *recording = MessagePrompt::instance();
    WidgetMessagePrompt boxes;
    MessagePrompt::setInstance(&boxes);
    bool grabbed = false;
    QTimer poll;
    // The click on "Import..." does not return while the modal box is open, so the box has to be
    // handled from its own event loop. The timer looks every 50 ms until a message box is up, then
    // stops so that the box is handled once.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        // The button that a QMessageBox adds for its detailed text has the action role, so
        // clicking it unfolds the details.
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                button->click();
        // The delay gives the box time to grow before it is grabbed. Rejecting it afterwards lets
        // the click on "Import..." return. With box as the context the call is dropped if the box
        // is destroyed first.
        QTimer::singleShot(400, box, [&, box] {
            grabbed = box->grab().save(QDir(shots).filePath(QStringLiteral("media-ui-import-refusals.png")));
            box->reject();
        });
    });
    poll.start(50);
    chooser->answers = {files};
    QTest::mouseClick(lib->newButton(), Qt::LeftButton);
    MessagePrompt::setInstance(recording);
    // This also fails when no box came up at all, since grabbed is set only in the callback.
    QVERIFY(grabbed);
}

// Qt Test calls this after the last test, wherever it is declared. The modified state is cleared
// first so that the project closes as an unmodified one; without a project, or with a database id
// of -1, nothing is done.
void tst_PanoramaMediaLibrary::cleanupTestCase()
{
    TessaronApp *app = TessaronApp::instance();
    if (app->project() && app->project()->databaseId() != -1) {
        app->setModifiedState(false);
        app->closeProject(nullptr);
    }
}

// The prompt and the chooser live in main() and so outlast the whole run. The chooser is handed to
// the test object by the last callback, while the tests reach the prompt through
// MessagePrompt::instance().
int main(int argc, char **argv)
{
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    return runInProgram<tst_PanoramaMediaLibrary>(
        argc, argv, [] {}, [&chooser](tst_PanoramaMediaLibrary &test) { test.chooser = &chooser; });
}

#include "tst_panoramamedialibrary.moc"
