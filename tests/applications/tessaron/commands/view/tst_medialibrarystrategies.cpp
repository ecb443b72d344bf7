/*
 * Tests the strategy classes through which the media library reads and changes the show: lookups,
 * renames, paste, import, move, replace and folder handling. Before each test, init() writes two
 * small files and creates one folder holding one clip. File dialogs are answered by a TestShell or
 * a ScriptedFileChooser and messages are caught by a RecordingPrompt, so no window needs a user.
 * Tests then compare the archive with the number of commands on the undo stack, where a refusal or
 * a cancelled dialog must add none.
 */
#include "commands/mediaclipmodelveskprojectstrategy.h"
#include "commands/view/veskmediacliptype.h"
#include "commands/view/veskobjectfolderstrategy.h"
#include "lx_objects/objectfolder.h"
#include "media/objectfolderfiltermodel.h"
#include "model/folderoperations.h"
#include "model/locationservices.h"
#include "model/mediaclip.h"
#include "model/mediaclipmodel.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/objectfolderundodata.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "showfixture.h"
#include "testmediadecoder.h"

#include "recordingprompt.h"

#include "filetesthelpers.h"
#include "gui_kit/shellservices.h"
#include "scriptedfilechooser.h"

#include <QDir>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Vesk;
using FileTest::writeFile;

namespace {

// Records the file dialogs asked for and answers them with the files given (none: cancelled);
// stands in for the location's services too.
class TestShell : public ShellServices, public LocationServices
{
public:
    // One request for a file dialog. chooseFilesToOpen() fills it by position, so the order of the
    // fields must match the order used there.
    struct Asked
    {
        QString caption;
        QString filter;
        QString key;
        bool multiple;
    };

    // Both base classes have a setInstance(), so the calls must name the class. The object is a
    // local of the test and serves as both instances for as long as it lives.
    TestShell()
    {
        ShellServices::setInstance(this);
        LocationServices::setInstance(this);
    }
    // Clears both instances, which would otherwise point to a destroyed local once the test ends.
    ~TestShell() override
    {
        ShellServices::setInstance(nullptr);
        LocationServices::setInstance(nullptr);
    }

    // Notes the request and then returns whatever files holds at that moment. A test can thus
    // cancel the first dialog with the empty list and set files before opening the next.
    QStringList chooseFilesToOpen(QWidget *, const QString &caption, const QString &filter, const QString &key,
                                  bool multiple) override
    {
        asked.append({caption, filter, key, multiple});
        return files;
    }
    QString workingFolder() override { return QStringLiteral("/work/location"); }
    QUuid clipboardGeneration() override { return generation; }

    QList<Asked> asked;
    QStringList files;
    // Made once per shell, so repeated calls to clipboardGeneration() agree and a test can compare
    // against it.
    QUuid generation = QUuid::createUuid();
};

// Takes the qint32 ids that the strategies use and converts them for the archive. The result is
// null once the folder is gone, which folders() relies on, as it does for clip().
Archive::ObjectPtr<ObjectFolder> folder(qint32 id)
{
    return Archive::findObject(ShowArray::ObjectFolder, Archive::ObjectId(id), 0);
}

Archive::ObjectPtr<MediaClip> clip(qint32 id)
{
    return Archive::findObject(ShowArray::MediaClip, Archive::ObjectId(id), 0);
}

} // namespace

class tst_MediaLibraryStrategies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void projectAnswers();
    void renames();
    void pasteBeyondCapacity();
    void dropsPushCommands();
    void importDialog();
    void importDialogOffersAllFilesFirst();
    void importRefusedLeavesNoCommand();
    void replaceDialog();
    void folders();

private:
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    // Works only between init() and cleanup(), while the temporary directory exists.
    QString file(const QString &name) const { return m_dir->filePath(name); }

    ShowFixture m_show;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestMediaDecoder> m_decoder;
    qint32 m_folder = -1;
    qint32 m_clip = -1;
    QUuid m_uuid;
};

void tst_MediaLibraryStrategies::init()
{
    // The files written below hold a few words of text and no real media, so the test decoder is
    // set up before any clip is made from them.
    m_decoder = std::make_unique<TestMediaDecoder>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeFile(file(QStringLiteral("a.mp4")), "media a");
    writeFile(file(QStringLiteral("b.mp4")), "media b");
    m_show.open();
    // The folder comes first because the clip's undo data needs its id. Both ids are read from the
    // undo data after the create calls have filled them in. These are direct edits, so the undo
    // stack starts empty.
    ShowTest::edit([&] {
        VeskOperations::ObjectFolderUndoData f;
        f.parentId = 0;
        VeskOperations::createFolder(QString(), f);
        VeskOperations::MediaClipUndoData c(f.folderId, -1);
        VeskOperations::createMediaClip(file(QStringLiteral("a.mp4")), QStringLiteral("Clip"), c);
        m_folder = f.folderId;
        m_clip = qint32(c.objectId);
    });
    m_uuid = clip(m_clip)->resourceUuid();
}

// The show closes before the directory is deleted, so the clip's file is still there while the
// show is being closed.
void tst_MediaLibraryStrategies::cleanup()
{
    m_decoder.reset();
    ShowFixture::close();
    m_dir.reset();
}

void tst_MediaLibraryStrategies::projectAnswers()
{
    TestShell shell;
    MediaClipModelVeskProjectStrategy strategy;
    QVERIFY(strategy.handlesFolderRenames());
    QCOMPARE(strategy.clipName(m_clip), QStringLiteral("Clip"));
    QCOMPARE(strategy.mediaFilePath(m_uuid), file(QStringLiteral("a.mp4")));
    QCOMPARE(strategy.mediaFilePath(QUuid::createUuid()), QString());
    // The second argument is a mask of uses. The clip's media matches as soon as the mask includes
    // MediaClipResource, and the next line shows that it does not match for the panorama use
    // alone.
    QVERIFY(strategy.isResourceUsed(m_uuid, MediaClipResource | PanoramaBackgroundResource));
    QVERIFY(!strategy.isResourceUsed(m_uuid, PanoramaBackgroundResource));
    QVERIFY(!strategy.isResourceUsed(QUuid::createUuid(), MediaClipResource));
    QCOMPARE(strategy.folderOfObject(m_clip), m_folder);
    // An unknown object gives -1 and not 0, because 0 is the id of the root folder and so a valid
    // answer.
    QCOMPARE(strategy.folderOfObject(999), -1);
    QCOMPARE(strategy.dataFolder(), QStringLiteral("/work/location"));
    QCOMPARE(strategy.clipboardGeneration(), shell.generation);
}

void tst_MediaLibraryStrategies::renames()
{
    MediaClipModelVeskProjectStrategy strategy;
    // A rename to the present name is refused without a command. The folder was created without a
    // name, so giving it an empty one changes nothing either.
    QVERIFY(!strategy.renameClip(m_clip, QStringLiteral("Clip")));
    QVERIFY(!strategy.renameFolder(m_folder, QString()));
    QCOMPARE(stack()->count(), 0);
    QVERIFY(strategy.renameClip(m_clip, QStringLiteral("Dawn")));
    QVERIFY(strategy.renameFolder(m_folder, QStringLiteral("Loops")));
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(clip(m_clip)->name(), QStringLiteral("Dawn"));
    QCOMPARE(folder(m_folder)->name(), QStringLiteral("Loops"));
}

void tst_MediaLibraryStrategies::pasteBeyondCapacity()
{
    RecordingPrompt prompt;
    MediaClipModelVeskProjectStrategy strategy;
    const qint64 free = Archive::arrayCapacity(ShowArray::MediaClip, 0) - Archive::objectCount(ShowArray::MediaClip, 0);
    MediaClipFolderRecord record;
    // The loop runs to free inclusive and so adds one clip more than fits: with 3 places left, i
    // goes from 0 to 3 and makes 4 records.
    for (qint64 i = 0; i <= free; ++i)
        record.clips.push_back({QString(), file(QStringLiteral("a.mp4")), m_clip});
    QVERIFY(!strategy.paste(record, 0, -1));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(stack()->count(), 0);
    // Cut down to one clip, the same record fits. This works only if the refused paste created
    // none of its clips, since a partial paste would have used up the room.
    record.clips.resize(1);
    QVERIFY(strategy.paste(record, 0, -1));
    QCOMPARE(stack()->count(), 1);
}

void tst_MediaLibraryStrategies::dropsPushCommands()
{
    RecordingPrompt prompt;
    MediaClipModelVeskProjectStrategy strategy;
    // The file was never written, so the import reports it in a detailed message and pushes
    // nothing.
    QVERIFY(!strategy.importFiles({file(QStringLiteral("missing.mp4"))}, 0, -1));
    QCOMPARE(prompt.detailed.size(), 1);
    QCOMPARE(stack()->count(), 0);
    QVERIFY(strategy.importFiles({file(QStringLiteral("b.mp4"))}, m_folder, 0));
    QCOMPARE(folder(m_folder)->objects().size(), 2);
    MediaClipFolderRecord record;
    record.clips.push_back({QString(), QString(), m_clip});
    // The clip already lies in m_folder, so moving it there is no change and is refused. The count
    // of 2 below comes from the import and the move to the root folder.
    QVERIFY(!strategy.move(record, m_folder));
    QVERIFY(strategy.move(record, 0));
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(strategy.folderOfObject(m_clip), 0);
}

void tst_MediaLibraryStrategies::importDialog()
{
    TestShell shell;
    VeskMediaLibrary::MediaClipType type;
    // Cancelled: no command.
    type.create(Archive::ObjectId(m_folder), nullptr);
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(shell.asked.size(), 1);
    QCOMPARE(shell.asked.at(0).caption, QStringLiteral("Select media to import"));
    QCOMPARE(shell.asked.at(0).key, QStringLiteral("File/LastMediaClip"));
    QVERIFY(shell.asked.at(0).multiple);
    // Filters are separated by two semicolons, and the first one is what the dialog opens with, so
    // All files has to lead.
    QVERIFY(shell.asked.at(0).filter.startsWith(QStringLiteral("All files (*.*);;Media files (*.asf *.avi *.divx ")));
    QVERIFY(shell.asked.at(0).filter.endsWith(QStringLiteral(" *.jpg *.jpeg)")));
    shell.files = QStringList{file(QStringLiteral("b.mp4"))};
    type.create(Archive::ObjectId(m_folder), nullptr);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(folder(m_folder)->objects().size(), 2);
    QCOMPARE(type.name(), QStringLiteral("Media"));
    QCOMPARE(type.rootFolder(), Archive::ObjectId(0));
    // clone() returns a bare pointer that the caller must own. The cast shows that the copy is
    // still a MediaClipType and not just its base.
    std::unique_ptr<MediaLibraryWidgetMediaType> copy(type.clone());
    QVERIFY(dynamic_cast<VeskMediaLibrary::MediaClipType *>(copy.get()));
    // Created without a parent, so the unique_ptr is the sole owner of the filter model. Its
    // source is the shared MediaClipModel instance, which is not deleted with it.
    std::unique_ptr<QSortFilterProxyModel> filter(type.createFilterModel(type.sourceModel(nullptr), nullptr));
    QCOMPARE(filter->sourceModel(), static_cast<QAbstractItemModel *>(MediaClipModel::instance()));
    QCOMPARE(filter->filterCaseSensitivity(), Qt::CaseInsensitive);
    QVERIFY(dynamic_cast<ObjectFolderFilterModel *>(filter.get()));
}

// .mkv, .webm, .ts and .png import but are not among the media patterns, so the dialogs open on All files.
void tst_MediaLibraryStrategies::importDialogOffersAllFilesFirst()
{
    // There is no TestShell here, so the request reaches the scripted chooser, which also records
    // the selected filter. No answer is set, so both dialogs count as cancelled and the stack
    // stays empty.
    ScriptedFileChooser chooser;
    VeskMediaLibrary::MediaClipType type;
    type.create(Archive::ObjectId(m_folder), nullptr);
    type.replace(Archive::ObjectId(m_clip), nullptr);
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(chooser.shown.size(), 2);
    // Going through qAsConst() keeps the range-for from detaching the Qt list and copying its
    // entries.
    for (const ScriptedFileChooser::Shown &shown : qAsConst(chooser.shown)) {
        const QStringList filters = shown.filter.split(QStringLiteral(";;"));
        QCOMPARE(filters.size(), 2);
        QCOMPARE(filters.at(0), QStringLiteral("All files (*.*)"));
        QCOMPARE(shown.selectedFilter, QStringLiteral("All files (*.*)"));
        QVERIFY(filters.at(1).startsWith(QStringLiteral("Media files (*.asf *.avi ")));
    }
    QCOMPARE(chooser.shown.at(0).caption, QStringLiteral("Select media to import"));
    QVERIFY(chooser.shown.at(0).multiple);
    QVERIFY(!chooser.shown.at(1).multiple);
}

void tst_MediaLibraryStrategies::importRefusedLeavesNoCommand()
{
    TestShell shell;
    RecordingPrompt prompt;
    // No room for another clip.
    const qint64 free = Archive::arrayCapacity(ShowArray::MediaClip, 0) - Archive::objectCount(ShowArray::MediaClip, 0);
    // Fills the array by direct edits, so any entry on the stack afterwards could come only from
    // the refused import.
    ShowTest::edit([&] {
        for (qint64 i = 0; i < free; ++i)
            ShowTest::add(ShowArray::MediaClip, new MediaClip);
    });
    // This file exists and would import if there were room, so the one message must be about
    // capacity.
    shell.files = QStringList{file(QStringLiteral("b.mp4"))};
    VeskMediaLibrary::MediaClipType().create(0, nullptr);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(stack()->count(), 0);
}

void tst_MediaLibraryStrategies::replaceDialog()
{
    TestShell shell;
    VeskMediaLibrary::MediaClipType type;
    type.replace(Archive::ObjectId(m_clip), nullptr);
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(shell.asked.at(0).caption, QStringLiteral("Select replacement media file"));
    QVERIFY(!shell.asked.at(0).multiple);
    shell.files = QStringList{file(QStringLiteral("b.mp4"))};
    type.replace(Archive::ObjectId(m_clip), nullptr);
    QCOMPARE(stack()->count(), 1);
    // The clip is looked up by its old id: replacing swaps the media path and keeps the clip
    // itself.
    QCOMPARE(clip(m_clip)->path(), file(QStringLiteral("b.mp4")));
}

void tst_MediaLibraryStrategies::folders()
{
    RecordingPrompt prompt;
    VeskMediaLibrary::ObjectFolderStrategy strategy;
    // The folder's stored name is empty, and the strategy supplies this text in its place. A
    // folder made through createFolder() gets a real name instead.
    QCOMPARE(strategy.folderName(Archive::ObjectId(m_folder)), QStringLiteral("Unnamed Folder"));
    strategy.createFolder(Archive::ObjectId(m_folder));
    QCOMPARE(stack()->count(), 1);
    const qint32 made = folder(m_folder)->subfolders().first();
    QCOMPARE(strategy.folderName(Archive::ObjectId(made)), QStringLiteral("New Folder"));
    // The clip is played by no playlist: deleted without a question, in one step.
    strategy.deleteObjects({Archive::ObjectTag(0, ShowArray::ObjectFolder, Archive::ObjectId(made)),
                            Archive::ObjectTag(0, ShowArray::MediaClip, Archive::ObjectId(m_clip))});
    QCOMPARE(stack()->count(), 2);
    // Index 1 is the second command, after the folder's creation. A selection with both a folder
    // and a clip is still one command and takes the folder's text.
    QCOMPARE(stack()->text(1), QStringLiteral("Delete Folder"));
    QVERIFY(!folder(made) && !clip(m_clip));
    QVERIFY(prompt.questions.isEmpty());
    // Nothing to delete: no command.
    strategy.deleteObjects({Archive::ObjectTag(0, ShowArray::MediaClip, Archive::ObjectId(m_clip))});
    QCOMPARE(stack()->count(), 2);
}

// The test class has Q_OBJECT in a .cpp file, so the generated moc code has to be included after
// it for the build to link.
QTEST_MAIN(tst_MediaLibraryStrategies)
#include "tst_medialibrarystrategies.moc"
