/*
 * Drives a media library widget the way a user and its host would, over a small library of folders
 * and clips, and checks the rows shown, the undo stack and the signals sent. For each test, init()
 * opens a location, fills it, builds the model and then the widget; array transponders carry later
 * commits to both, and cleanup() takes it all down again. The dialog and location services are
 * answered by a shell object that tests load with file names beforehand. Most edits are checked by
 * comparing the visible names with an exact ordered list, so sorting and filtering are tested
 * along with the edit itself.
 */
#include "../folderfixture.h"
#include "commands/folderrename.h"
#include "commands/mediaclipmodelveskprojectstrategy.h"
#include "commands/objectcreatedevent.h"
#include "commands/undocontroller.h"
#include "commands/view/veskmediacliptype.h"
#include "commands/view/veskobjectfolderstrategy.h"
#include "media/mediacliplibrarymodel.h"
#include "media/mediaclipfolderrecord.h"
#include "media/mediadecoder.h"
#include "media/objectfolderfiltermodel.h"
#include "media/view/medialibrarywidget.h"
#include "model/locationservices.h"
#include "model/mediaclipmodel.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"

#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/multilineedit.h"
#include "gui_kit/presetlistview.h"
#include "mouseevents.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/shellservices.h"
#include "gui_kit/themeinstallation.h"

#include "recordingprompt.h"

#include "../../../../shared/mediatesthelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

using FolderTest::Library;

namespace {

// Answers the import dialog with the files given and stands in for the location's services.
class TestShell : public ShellServices, public LocationServices
{
public:
    // Constructing the shell is what installs it, under both service interfaces, so init() makes
    // it before anything that could ask for a service.
    TestShell()
    {
        ShellServices::setInstance(this);
        LocationServices::setInstance(this);
    }
    // Both instances are cleared because the shell is replaced for every test, and a pointer left
    // behind would dangle.
    ~TestShell() override
    {
        ShellServices::setInstance(nullptr);
        LocationServices::setInstance(nullptr);
    }

    // Ignores the dialog's arguments and answers at once with the list the test has set. Until a
    // test sets one the list is empty.
    QStringList chooseFilesToOpen(QWidget *, const QString &, const QString &, const QString &, bool) override
    {
        return files;
    }
    QString workingFolder() override { return folder; }
    // Constant for the life of one shell, so a copy and a paste within a test see the same id,
    // while the next test's shell starts with a new one.
    QUuid clipboardGeneration() override { return generation; }

    QStringList files;
    QString folder;
    QUuid generation = QUuid::createUuid();
};

} // namespace

// The media library's edits through the program's own media type and folder strategy: each one
// a single step on the main undo stack, none while read-only.
class tst_MediaLibraryActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void oneUndoStepEach_data();
    void oneUndoStepEach();
    void deleteKeys_data();
    void deleteKeys();
    void signalsForTheHost();
    void trailFollowsFolderChanges();
    void unnamedFolderOpensEmpty();
    void newFolderIsNamedAtOnce();
    void createdClipsShowTheirFolder_data();
    void createdClipsShowTheirFolder();
    void searchDisablesNewItems();
    void readOnlyEditsNothing();
    void soundOnlyClipShowsTheSoundIcon();
    void clipDragOffersItsTypes_data();
    void clipDragOffersItsTypes();
    void screenshot();

private:
    // The names in the filter model's row order, not sorted here, so a comparison with this list
    // also checks the order and what the filter lets through.
    QStringList shown() const
    {
        QStringList names;
        for (int row = 0; row < m_widget->filterModel()->rowCount(); ++row)
            names.append(m_widget->filterModel()->index(row, 0).data().toString());
        return names;
    }
    // Adds to the selection without clearing it, so two calls in a row leave both items selected.
    // A name with no visible row is passed over silently, and a name borne by several rows selects
    // them all.
    void select(const QStringList &names)
    {
        for (int row = 0; row < m_widget->filterModel()->rowCount(); ++row) {
            const QModelIndex index = m_widget->filterModel()->index(row, 0);
            if (names.contains(index.data().toString()))
                m_widget->selectionModel()->select(index, QItemSelectionModel::Select);
        }
    }
    QUndoStack *stack() const { return UndoController::instance()->stack(); }

    // Shared by all the tests, as are the clips that initTestCase() writes into it.
    QTemporaryDir m_dir;
    QString m_media;
    Library m_library;
    std::unique_ptr<TestShell> m_shell;
    // Registered as the global decoder in initTestCase() and kept for the whole run. It is
    // declared before the model so that the model is destroyed first.
    FfmpegMediaDecoder m_decoder;
    std::unique_ptr<MediaClipLibraryModel> m_model;
    std::unique_ptr<Archive::ArrayTransponder> m_folders;
    std::unique_ptr<Archive::ArrayTransponder> m_clips;
    std::unique_ptr<MediaLibraryWidget> m_widget;
};

// Work done once for the run: the theme, the clip files on disk, and the two hooks that stay set
// between tests. The decoder and the folder renamer are in place before init() builds the first
// model.
void tst_MediaLibraryActions::initTestCase()
{
    QVERIFY(m_dir.isValid());
    installTheme(false);
    m_media = m_dir.filePath(QStringLiteral("Sunrise.mp4"));
    // One second of a generated test pattern, 25 frames of 320x240, so the tests need no media
    // file of their own.
    MediaTest::makeClip(m_media, QStringLiteral("testsrc2=size=320x240:rate=25:duration=1"));
    // The drop test needs three distinct local files; copies spare generating each one.
    for (const char *name : {"Noon.mp4", "Dusk.mp4"})
        QVERIFY(QFile::copy(m_media, m_dir.filePath(QLatin1String(name))));
    MediaDecoder::setInstance(&m_decoder);
    // Folder names edited in the view are committed through this function, which puts the rename
    // on the undo stack.
    ObjectFolderModel::setFolderRenamer(pushFolderRename);
}

// The fixture's library and a clip "Dawn" of a real file in the root, in the browser as the
// program builds it.
void tst_MediaLibraryActions::init()
{
    m_shell = std::make_unique<TestShell>();
    m_shell->folder = m_dir.path();
    ShowTest::openLocation();
    m_library.build();
    // Setup edits leave no undo step behind: the tests expect a count of 0 until they act
    // themselves.
    ShowTest::edit([&] {
        VeskOperations::MediaClipUndoData clip(0, -1);
        VeskOperations::createMediaClip(m_media, QStringLiteral("Dawn"), clip);
    });
    m_model = std::make_unique<MediaClipLibraryModel>(std::make_unique<MediaClipModelVeskProjectStrategy>());
    MediaClipModel::setInstance(m_model.get());
    // The library and "Dawn" were created before the model and its transponders existed, so no
    // change signal reported them; this load brings them in.
    m_model->reload();
    // Told of commits in the application's order: clips, then folders.
    m_clips = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::MediaClip, 0);
    connect(m_clips.get(), &Archive::ArrayTransponder::arrayChanged, m_model.get(),
            [this](const Archive::ArrayChangeSignal &change) { m_model->onMediaClipArrayChange(change); });
    m_folders = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::ObjectFolder, 0);
    connect(m_folders.get(), &Archive::ArrayTransponder::arrayChanged, m_model.get(),
            [this](const Archive::ArrayChangeSignal &change) { m_model->onObjectFolderArrayChange(change); });
    m_widget = std::make_unique<MediaLibraryWidget>(std::make_unique<VeskMediaLibrary::ObjectFolderStrategy>());
    m_widget->addMediaType(0, std::make_unique<VeskMediaLibrary::MediaClipType>());
    m_widget->selectFirstMediaType();
    m_widget->resize(640, 420);
    // Connected after the model to the same signal. Qt calls receivers in the order they were
    // connected, so the widget handles a folder change once the model has already taken it in.
    connect(m_folders.get(), &Archive::ArrayTransponder::arrayChanged, m_widget.get(),
            [this](const Archive::ArrayChangeSignal &change) { m_widget->onObjectFolderArrayChange(change); });
}

// Undoes init() from the widget down to the shell. Qt Test runs it after a failed or skipped test
// too, so a check that returns early leaves nothing behind for the next test.
void tst_MediaLibraryActions::cleanup()
{
    // The widget goes first because it shows the model's rows; this also ends its connection to
    // the folder transponder, which lives a little longer.
    m_widget.reset();
    UndoController::instance()->clear();
    QCoreApplication::sendPostedEvents();
    // Analyses still running are waited for while the model and the location are both there.
    m_model->waitForAnalyses();
    m_clips.reset();
    m_folders.reset();
    m_model->clear();
    MediaClipModel::setInstance(nullptr);
    m_model.reset();
    ShowTest::closeLocation();
    // Last, because its destructor withdraws the services that everything above could use.
    m_shell.reset();
}

// The "action" column picks the branch in the test. "after" is the complete list in display order:
// folders come before clips, and case is ignored, so "clip 9" precedes "Dawn".
void tst_MediaLibraryActions::oneUndoStepEach_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("typed"); // the rename editor's text
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("command");

    QTest::newRow("Import...") << "import" << QStringList{} << "" << QStringList{"Alpha", "Beta", "clip 9", "Dawn", "Sunrise.mp4"} << "Import Media Clip";
    QTest::newRow("New Folder") << "newFolder" << QStringList{} << "" << QStringList{"Alpha", "Beta", "New Folder", "clip 9", "Dawn"} << "New Folder";
    // The expected command text is "Delete Folder" for a lone clip as well, since clips and
    // folders are deleted by the same command.
    QTest::newRow("Delete button, a clip") << "deleteButton" << QStringList{"Dawn"} << "" << QStringList{"Alpha", "Beta", "clip 9"} << "Delete Folder";
    QTest::newRow("Delete, a folder and a clip") << "delete" << QStringList{"Beta", "Dawn"} << "" << QStringList{"Alpha", "clip 9"} << "Delete Folder";
    // The web URL stands between local files, so the row also shows that an unusable entry does
    // not stop the ones after it. Three clips arrive in a single step.
    QTest::newRow("Dropped: three local files and a web URL") << "drop" << QStringList{} << "" << QStringList{"Alpha", "Beta", "clip 9", "Dawn", "Dusk.mp4", "Noon.mp4", "Sunrise.mp4"} << "Import Media Clip";
    // Pasting into the folder copied from keeps the name, so "Dawn" appears twice.
    QTest::newRow("Copy and Paste") << "copyPaste" << QStringList{"Dawn"} << "" << QStringList{"Alpha", "Beta", "clip 9", "Dawn", "Dawn"} << "Paste Media Clip";
    QTest::newRow("Rename..., a clip") << "rename" << QStringList{"clip 9"} << "Evening" << QStringList{"Alpha", "Beta", "Dawn", "Evening"} << "Set Media Clip Name";
    QTest::newRow("Rename..., a folder") << "rename" << QStringList{"Alpha"} << "Loops" << QStringList{"Beta", "Loops", "clip 9", "Dawn"} << "Set Object Folder Name";
}

// Performs one action through the widget, then checks in turn that no prompt appeared, that
// exactly one step with the expected text was pushed, and that the list matches. Undoing that step
// must bring back the list from before, order included.
void tst_MediaLibraryActions::oneUndoStepEach()
{
    QFETCH(QString, action);
    QFETCH(QStringList, selected);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    QFETCH(QString, command);

    RecordingPrompt prompt;
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    const QStringList before = shown();
    QCOMPARE(before, (QStringList{"Alpha", "Beta", "clip 9", "Dawn"}));
    // Only the import branch opens the file dialog; the others leave this answer unused.
    m_shell->files = QStringList{m_media};
    select(selected);
    if (action == QLatin1String("import")) {
        QCOMPARE(m_widget->newButton()->text(), QStringLiteral("Import..."));
        QTest::mouseClick(m_widget->newButton(), Qt::LeftButton);
    } else if (action == QLatin1String("newFolder")) {
        QTest::mouseClick(m_widget->newFolderButton(), Qt::LeftButton);
    } else if (action == QLatin1String("deleteButton")) {
        QTest::mouseClick(m_widget->deleteButton(), Qt::LeftButton);
    } else if (action == QLatin1String("delete")) {
        m_widget->deleteAction()->trigger();
    } else if (action == QLatin1String("drop")) {
        // Onto the empty space below the rows: the folder shown.
        QMimeData data;
        QList<QUrl> urls;
        for (const char *name : {"Sunrise.mp4", "Noon.mp4"})
            urls << QUrl::fromLocalFile(m_dir.filePath(QLatin1String(name)));
        urls << QUrl(QStringLiteral("https://example.org/c.mp4")) << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Dusk.mp4")));
        data.setUrls(urls);
        QWidget *viewport = m_widget->view()->viewport();
        // Five pixels above the bottom edge. With four rows in the list this point lies below the
        // last one, so no folder row becomes the target.
        const QPoint below(10, viewport->height() - 5);
        // Enter, move and drop are sent in the order Qt delivers them in a real drag, all at the
        // same point and with the same data.
        QDragEnterEvent enter(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
    } else if (action == QLatin1String("copyPaste")) {
        m_widget->copyAction()->trigger();
        QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-com-velmoractl-mediaclipfolders")));
        // Copying must not count as an edit, so the single step found at the end belongs to the
        // paste alone.
        QCOMPARE(stack()->count(), 0);
        m_widget->pasteAction()->trigger();
    } else if (action == QLatin1String("rename")) {
        m_widget->renameAction()->trigger();
        // The inline editor is created as a descendant of the view when renaming starts, which is
        // why it is looked up only after the trigger.
        auto *editor = m_widget->view()->findChild<MultiLineEdit *>();
        QVERIFY(editor);
        // The stored name, all selected, so typing replaces it.
        QCOMPARE(editor->toPlainText(), selected.first());
        QVERIFY(editor->textCursor().hasSelection());
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Work queued by the action is delivered before anything is counted.
    QCoreApplication::sendPostedEvents();
    // Checked first, so that a failure reports the prompt's own text rather than just a wrong step
    // count.
    QVERIFY2(prompt.shown.isEmpty(), prompt.shown.isEmpty() ? "" : qPrintable(prompt.shown.first().text));
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), command);
    QCOMPARE(shown(), after);

    stack()->undo();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(shown(), before);
}

// "steps" is the number of undo steps expected, and the test also derives from it whether the
// search text survives.
void tst_MediaLibraryActions::deleteKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("steps");

    QTest::newRow("Delete in the view") << "view" << int(Qt::Key_Delete) << 1;
    QTest::newRow("Backspace in the view") << "view" << int(Qt::Key_Backspace) << 1;
    QTest::newRow("Backspace in the search field edits the text") << "search" << int(Qt::Key_Backspace) << 0;
}

void tst_MediaLibraryActions::deleteKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, steps);
    m_widget->show();
    m_widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_widget.get()));
    // The same search and selection serve all rows, so "Dawn" is there to be deleted even when the
    // key goes to the search field. Only the focus decides what the key does.
    m_widget->searchField()->setText(QStringLiteral("Dawn"));
    select({QStringLiteral("Dawn")});
    // The casts give both branches of the conditional one common pointer type.
    QWidget *target = focus == QLatin1String("view") ? static_cast<QWidget *>(m_widget->view())
                                                     : static_cast<QWidget *>(m_widget->searchField());
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(stack()->count(), steps);
    // Focus selects the whole search text, which Backspace then clears.
    QCOMPARE(m_widget->searchField()->text(), steps ? QStringLiteral("Dawn") : QString());
}

// What the host hears: the single selection, clips double-clicked, the layout, and drags, whose
// data goes to the host (or is dropped when none listens).
void tst_MediaLibraryActions::signalsForTheHost()
{
    QSignalSpy selection(m_widget.get(), &MediaLibraryWidget::selectionChanged);
    QSignalSpy doubleClicks(m_widget.get(), &MediaLibraryWidget::mediaDoubleClick);
    QSignalSpy views(m_widget.get(), &MediaLibraryWidget::viewChanged);
    select({QStringLiteral("clip 9")});
    QCOMPARE(selection.size(), 1);
    QCOMPARE(selection.last().at(0).toModelIndex().data().toString(), QStringLiteral("clip 9"));
    select({QStringLiteral("Dawn")});
    // With "clip 9" still selected there are now two items, and anything but a single selection is
    // reported as an invalid index.
    QVERIFY(!selection.last().at(0).toModelIndex().isValid());

    // The rows are Alpha, Beta, clip 9, Dawn, so index 2 is a clip and is passed on to the host.
    // Index 1 below is a folder: the count stays at 1 and the widget opens Beta instead.
    Q_EMIT m_widget->view()->doubleClicked(m_widget->filterModel()->index(2, 0));
    QCOMPARE(doubleClicks.size(), 1);
    QCOMPARE(doubleClicks.last().at(2).value<QWidget *>(), static_cast<QWidget *>(m_widget->view()));
    Q_EMIT m_widget->view()->doubleClicked(m_widget->filterModel()->index(1, 0));
    QCOMPARE(doubleClicks.size(), 1);
    QCOMPARE(m_widget->currentFolder(), m_library["Beta"]);

    m_widget->setViewMode(MediaLibraryWidget::GridMode);
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.last().at(0).toInt(), int(MediaLibraryWidget::GridMode));

    // Unheard, the data is deleted (the leak check would see it otherwise).
    Q_EMIT m_widget->view()->dragStarted(m_widget->view(), new QMimeData);
    // With a listener connected the same pointer arrives there and now belongs to it, hence the
    // delete at the end.
    QMimeData *taken = nullptr;
    connect(m_widget.get(), &MediaLibraryWidget::dragStarted, this, [&](QWidget *, QMimeData *data) { taken = data; });
    auto *data = new QMimeData;
    Q_EMIT m_widget->view()->dragStarted(m_widget->view(), data);
    QCOMPARE(taken, data);
    delete taken;
}

// A clip of sound alone (from an older location: the import refuses such files now) shows the
// sound icon, not the video one, once analysed.
void tst_MediaLibraryActions::soundOnlyClipShowsTheSoundIcon()
{
    const QString tone = m_dir.filePath(QStringLiteral("tone.wav"));
    MediaTest::makeClip(tone, QStringLiteral("sine=duration=1"));
    // Created directly by the operation, because the widget's import would not take a file without
    // pictures.
    ShowTest::edit([&] {
        VeskOperations::MediaClipUndoData clip(0, -1);
        VeskOperations::createMediaClip(tone, QStringLiteral("Tone"), clip);
    });
    m_model->waitForAnalyses();
    QCoreApplication::sendPostedEvents();
    // QIcon has no equality operator, so icons are compared by the pixels they render at one fixed
    // size.
    const auto pixels = [](const QIcon &icon) { return icon.pixmap(QSize(32, 32)).toImage(); };
    const QImage sound = pixels(QIcon(QStringLiteral("vlmr:/icons/media_file_audio.svg")));
    const QImage video = pixels(QIcon(QStringLiteral("vlmr:/icons/media_file_video.svg")));
    // Without these two checks a missing or identical pair of icons would let the final comparison
    // pass and prove nothing.
    QVERIFY(!sound.isNull() && !video.isNull());
    QVERIFY(sound != video);
    QModelIndex row;
    for (int r = 0; r < m_widget->filterModel()->rowCount(); ++r)
        if (m_widget->filterModel()->index(r, 0).data().toString() == QLatin1String("Tone"))
            row = m_widget->filterModel()->index(r, 0);
    QVERIFY(row.isValid());
    // Polls, since the analysed content reaches the model through the event loop. The icon is read
    // only once the role has its value.
    QTRY_COMPARE(row.data(MediaClipLibraryModel::MediaContentRole).toInt(), 1);
    QCOMPARE(pixels(row.data(Qt::DecorationRole).value<QIcon>()), sound);
}

void tst_MediaLibraryActions::clipDragOffersItsTypes_data()
{
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QStringList>("formats");
    const QString payload = MediaClipFolderPayload::MimeType;
    const QString preset = MediaClipFolderPayload::PresetTypeMimeType;
    QTest::newRow("one clip: the payload and its preset type") << QStringList{"Dawn"} << QStringList{payload, preset};
    QTest::newRow("two clips, copied: the payload alone") << QStringList{"Dawn", "clip 9"} << QStringList{payload};
    QTest::newRow("a clip and a folder, copied: the payload alone") << QStringList{"Dawn", "Alpha"} << QStringList{payload};
}

// What the selection's payload carries: the library's view drags a single item (Copy puts the
// same payload on the clipboard for several), and only one clip adds its preset type.
void tst_MediaLibraryActions::clipDragOffersItsTypes()
{
    QFETCH(QStringList, dragged);
    QFETCH(QStringList, formats);
    std::unique_ptr<QMimeData> data;
    select(dragged);
    if (dragged.size() == 1) {
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
        // The listener takes ownership of the drag's data, and keeps it for the checks below.
        connect(m_widget.get(), &MediaLibraryWidget::dragStarted, this,
                [&data](QWidget *, QMimeData *mime) { data.reset(mime); });
        PresetListView *view = m_widget->view();
        const QPoint at = view->visualRect(m_widget->selectionModel()->selectedIndexes().first()).center();
        press(view->viewport(), at);
        // The first move stays short of the platform's drag distance and the second passes it by 8
        // pixels. With a distance of 10 the pointer is at 1 and then at 18, and the drag starts on
        // the second move.
        dragTo(view->viewport(), at + QPoint(1, 0));
        dragTo(view->viewport(), at + QPoint(QApplication::startDragDistance() + 8, 0));
        release(view->viewport(), at + QPoint(QApplication::startDragDistance() + 8, 0));
    } else {
        QVERIFY(m_widget->copyAction()->isEnabled());
        m_widget->copyAction()->trigger();
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied);
        data = std::make_unique<QMimeData>();
        // The clipboard keeps ownership of its data, so the formats are copied into an object that
        // the test owns.
        for (const QString &format : copied->formats())
            data->setData(format, copied->data(format));
    }
    QVERIFY(data);
    QStringList offered = data->formats();
    // Both lists are sorted because only the set of formats matters, not their order.
    offered.sort();
    formats.sort();
    QCOMPARE(offered, formats);
    MediaClipFolderPayload payload;
    QVERIFY(payload.read(data->data(MediaClipFolderPayload::MimeType)));
    // Counts the payload's top level only: "Dawn" with "Alpha" gives one clip and one folder, 2 in
    // all, whatever Alpha holds.
    QCOMPARE(int(payload.root.clips.size() + payload.root.folders.size()), dragged.size());
}

// A folder on the trail renamed or deleted anywhere: its crumb follows, or the trail is cut
// back above it.
void tst_MediaLibraryActions::trailFollowsFolderChanges()
{
    // The trail is now the root, Beta and Clips, so crumb 1 is Beta.
    m_widget->navigateToFolder(m_library["Clips"]);
    // Called directly rather than through the widget, which can learn of the change only from the
    // transponder.
    pushFolderRename(m_library["Beta"], QStringLiteral("Loops"));
    QCOMPARE(m_widget->breadcrumb()->count(), 3);
    QCOMPARE(m_widget->breadcrumb()->text(1), QStringLiteral("Loops"));
    QCOMPARE(m_widget->currentFolder(), m_library["Clips"]);
    // A strategy object separate from the widget's own, so this deletion too comes from outside.
    // Clips lies inside Beta and goes with it, and the widget falls back to the root, folder 0.
    VeskMediaLibrary::ObjectFolderStrategy().deleteObjects(
        {Archive::ObjectTag(0, Vesk::ShowArray::ObjectFolder, Archive::ObjectId(m_library["Beta"]))});
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(m_widget->breadcrumb()->count(), 1);
    QCOMPARE(m_widget->currentFolder(), 0);
    QCOMPARE(shown(), (QStringList{"Alpha", "clip 9", "Dawn"}));
}

// The editor holds the stored name; the shown one of an unnamed folder is only its placeholder.
void tst_MediaLibraryActions::unnamedFolderOpensEmpty()
{
    ShowTest::edit([&] { FolderTest::addFolder(QString(), 0); });
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    // Selected by its display text, as the model shows this name for a folder whose stored name is
    // empty.
    select({QStringLiteral("Unnamed Folder")});
    m_widget->renameAction()->trigger();
    auto *editor = m_widget->view()->findChild<MultiLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), QString());
    QCOMPARE(editor->placeholderText(), QStringLiteral("Unnamed Folder"));
}

// The create command's event selects the new folder and opens its name for editing.
void tst_MediaLibraryActions::newFolderIsNamedAtOnce()
{
    m_widget->show();
    m_widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_widget.get()));
    m_widget->newFolderButton()->click();
    QCOMPARE(stack()->count(), 1);
    // The new folder sorts after Alpha and Beta and before the clips, which puts it in row 2.
    const QModelIndex made = m_widget->filterModel()->index(2, 0);
    QCOMPARE(made.data().toString(), QStringLiteral("New Folder"));
    // The test hands over the event itself, with the id read from the new row. Nothing in init()
    // forwards such events to the widget.
    m_widget->handleObjectCreatedEvent(
        ObjectCreatedEvent(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(made.data(ObjectFolderModel::IdRole).toUInt())));
    // The row's name, resolution and frame-rate columns.
    const QModelIndexList selected = m_widget->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 3);
    for (const QModelIndex &index : selected)
        QCOMPARE(index.row(), made.row());
    auto *editor = m_widget->view()->findChild<MultiLineEdit *>();
    QVERIFY(editor);
    // The old name is selected in the editor, so typing replaces "New Folder" instead of adding to
    // it.
    QTest::keyClicks(editor, QStringLiteral("Loops"));
    QTest::keyClick(editor, Qt::Key_Return);
    // One step for creating the folder and a second for naming it.
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(shown(), (QStringList{"Alpha", "Beta", "Loops", "clip 9", "Dawn"}));
}

// "folder" is where the browser must end up and "selected" what must be selected there. Every row
// starts at the root with "Dawn" selected, so "root" with "Dawn" means that nothing moved.
void tst_MediaLibraryActions::createdClipsShowTheirFolder_data()
{
    QTest::addColumn<QStringList>("created");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("browseOnly");

    QTest::newRow("a clip in a sub-folder") << QStringList{"clip 10"} << "Beta" << QStringList{"clip 10"} << false;
    QTest::newRow("clips in the folder shown") << QStringList{"clip 9"} << "root" << QStringList{"clip 9"} << false;
    // "clip 10" and "clip 1" lie in different folders, so there is no single folder that could
    // show both.
    QTest::newRow("clips in two folders: nothing changes") << QStringList{"clip 10", "clip 1"} << "root" << QStringList{"Dawn"} << false;
    QTest::newRow("browse-only: nothing changes") << QStringList{"clip 10"} << "root" << QStringList{"Dawn"} << true;
}

void tst_MediaLibraryActions::createdClipsShowTheirFolder()
{
    QFETCH(QStringList, created);
    QFETCH(QString, folder);
    QFETCH(QStringList, selected);
    QFETCH(bool, browseOnly);
    m_widget->setBrowseOnly(browseOnly);
    m_widget->show();
    m_widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_widget.get()));
    // The event carries a set of object ids, one bit each. The vector grows to id + 1 because bit
    // 7, for example, needs a size of 8.
    bitvector ids;
    for (const QString &name : created) {
        const auto id = size_t(m_library[name]);
        if (ids.size() <= id)
            ids.resize(id + 1);
        ids.set(id);
    }
    // What was selected before gives way to the new clips.
    select({QStringLiteral("Dawn")});
    m_widget->handleObjectCreatedEvent(ObjectCreatedEvent(Vesk::ShowArray::MediaClip, ids));
    QCOMPARE(m_widget->currentFolder(), m_library[folder]);
    QStringList names;
    for (const QModelIndex &index : m_widget->selectionModel()->selectedIndexes())
        names.append(index.data().toString());
    QCOMPARE(names, selected);
}

// New items go into the folder shown, which the search results hide.
void tst_MediaLibraryActions::searchDisablesNewItems()
{
    // Checked before, during and after the search, so that the search text is shown to be what
    // disables the three.
    QVERIFY(m_widget->newButton()->isEnabled());
    QVERIFY(m_widget->newFolderButton()->isEnabled());
    QVERIFY(m_widget->pasteAction()->isEnabled());
    m_widget->searchField()->setText(QStringLiteral("clip"));
    QVERIFY(!m_widget->newButton()->isEnabled());
    QVERIFY(!m_widget->newFolderButton()->isEnabled());
    QVERIFY(!m_widget->pasteAction()->isEnabled());
    // Qt ignores click() and trigger() on disabled controls, so neither call may leave a step on
    // the stack.
    m_widget->newFolderButton()->click();
    m_widget->pasteAction()->trigger();
    QCOMPARE(stack()->count(), 0);
    m_widget->searchField()->clear();
    QVERIFY(m_widget->newButton()->isEnabled());
    QVERIFY(m_widget->newFolderButton()->isEnabled());
    QVERIFY(m_widget->pasteAction()->isEnabled());
}

void tst_MediaLibraryActions::readOnlyEditsNothing()
{
    RecordingPrompt prompt;
    m_shell->files = QStringList{m_media};
    select({QStringLiteral("clip 9"), QStringLiteral("Alpha")});
    // Confirms that the selection alone would allow deleting, so the disabled state below can come
    // only from read-only mode.
    QVERIFY(m_widget->deleteButton()->isEnabled());
    // Something to paste.
    m_widget->copyAction()->trigger();
    m_widget->setReadOnly(true);
    // The casts to the common base class let the compiler deduce one element type for the list.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_widget->newButton()),
                                    static_cast<QAbstractButton *>(m_widget->deleteButton()),
                                    static_cast<QAbstractButton *>(m_widget->newFolderButton())}) {
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        button->click();
    }
    for (QAction *action : {m_widget->renameAction(), m_widget->pasteAction(), m_widget->deleteAction()}) {
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        action->trigger();
    }
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stack()->count(), 0);
    // Triggering the rename action must not have opened an editor either, which the undo count
    // would not reveal.
    QVERIFY(!m_widget->view()->findChild<MultiLineEdit *>());
    // Read-only can be left again: the controls come back without rebuilding the widget.
    m_widget->setReadOnly(false);
    select({QStringLiteral("clip 9")});
    QVERIFY(m_widget->newButton()->isEnabled());
    QVERIFY(m_widget->deleteButton()->isEnabled());
    QVERIFY(m_widget->pasteAction()->isEnabled());
}

// With STRELL_SHOT_DIR set (under Xvfb), the browser with its buttons and a clip being renamed.
void tst_MediaLibraryActions::screenshot()
{
    const QString shots = QString::fromLocal8Bit(qgetenv("STRELL_SHOT_DIR"));
    if (shots.isEmpty())
        QSKIP("The guide's picture is taken only when STRELL_SHOT_DIR names its folder");
    // Finished analyses keep the picture from depending on how far they had come.
    m_model->waitForAnalyses();
    QCoreApplication::sendPostedEvents();
    m_widget->setViewMode(MediaLibraryWidget::GridMode);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    select({QStringLiteral("Dawn")});
    m_widget->renameAction()->trigger();
    QVERIFY(m_widget->view()->findChild<MultiLineEdit *>());
    // Gives the window and the open editor time to be painted, since the next line reads the
    // screen itself rather than rendering the widget.
    QTest::qWait(200);
    const QPixmap shot = m_widget->screen()->grabWindow(m_widget->winId());
    QVERIFY(shot.save(shots + QStringLiteral("/51-library-actions.png")));
}

// Supplies main() with an application object and runs the private slots. The include after it
// brings in the meta-object code that a Q_OBJECT class defined in a .cpp file needs.
QTEST_MAIN(tst_MediaLibraryActions)
#include "tst_medialibraryactions.moc"
