/*
 * Runs the commands that change the media library, and those that depend on it, against a small
 * known library rebuilt for each test. A command is pushed only if it declares itself executable,
 * and the location is compared with snapshots to show that undo, redo, refusal and failure leave
 * exactly the expected state. Table rows hold factories instead of commands, because the ids they
 * need exist only once init has run. Questions go to a recording prompt with answers prepared in
 * advance, and the test object filters application events to collect what the commands announce.
 */
#include "commands/applycommand.h"
#include "commands/createobjectfoldercommand.h"
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/deleteobjectfoldercommand.h"
#include "commands/duplicateplaylistcommand.h"
#include "commands/importmediaclipcommand.h"
#include "commands/insertplayactionop.h"
#include "commands/mediacommandevent.h"
#include "commands/movemediaclipcommand.h"
#include "commands/objectcreatedevent.h"
#include "commands/pastemediaclipcommand.h"
#include "commands/playlistoperationcommand.h"
#include "commands/renamemediaclipcommand.h"
#include "commands/renameobjectfoldercommand.h"
#include "commands/setmediaclippathcommand.h"
#include "commands/setoverridebackgroundimagepathcommand.h"
#include "commands/setplaylistpanoramacommand.h"
#include "lx_objects/objectfolder.h"
#include "model/folderoperations.h"
#include "model/displaynames.h"
#include "model/mediaclip.h"
#include "model/mediaclipmodel.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/mediaclipusage.h"
#include "model/mediaresourceusage.h"
#include "model/objectfolderundodata.h"
#include "model/overrideproperties.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "showfixture.h"
#include "testmediadecoder.h"

#include "recordingprompt.h"

#include "commandroundtrip.h"
#include "filetesthelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;
using FileTest::writeFile;

namespace {

// A clip model whose rows are the given clips, each marked missing or not.
class TestClipModel : public MediaClipModel
{
public:
    // Clip id and whether its file is missing, one pair for each row, in row order.
    QList<QPair<qint32, bool>> clips;

    // The model is a flat list: only the invisible root has rows, so a valid parent answers 0.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : clips.size(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // An index past the end answers like an unknown role, with an invalid value.
        if (!index.isValid() || index.row() >= clips.size())
            return QVariant();
        if (role == ObjectIdRole)
            return clips.at(index.row()).first;
        if (role == MediaMissingRole)
            return clips.at(index.row()).second;
        return QVariant();
    }
};

// The library built for every test: folder F under the root with clip X and sub-folder G,
// G with clip Y, and clip Z at the root; playlist P (number 3) plays X in its main and start
// sections. The media files lie in a folder of their own.
struct Library
{
    // Has no trailing separator; file() adds it. The name "." therefore gives the folder itself,
    // which one of the import rows uses.
    QString dir;
    // The ids stay -1 until init has created the objects, so they may be read only from test
    // bodies and from the factories they call.
    qint32 f = -1;
    qint32 g = -1;
    qint32 x = -1;
    qint32 y = -1;
    qint32 z = -1;
    Archive::ObjectId p = Archive::NoObject;

    QString file(const QString &name) const { return dir + QLatin1Char('/') + name; }
};

using Build = std::function<ArchiveCommand *(const Library &)>;
using Prepare = std::function<void(const Library &)>;
// Pushes one command on the main stack; false when none went on it.
using Place = std::function<bool(const Library &, Archive::ObjectId evening)>;

// Null when there is no such folder, which the tests use as their check for existence. Id 0 is the
// root folder.
Archive::ObjectPtr<ObjectFolder> folder(qint32 id)
{
    return Archive::findObject(ShowArray::ObjectFolder, Archive::ObjectId(id), 0);
}

// Looks the clip up on each call, so a check after undo or redo sees the current object, or null
// after a deletion.
Archive::ObjectPtr<MediaClip> clip(qint32 id)
{
    return Archive::findObject(ShowArray::MediaClip, Archive::ObjectId(id), 0);
}

Archive::ObjectPtr<Vesk::ResourceManager> resourceStore()
{
    return Archive::findObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
}

// The tag carries the array along with the id. The delete command takes clips and folders in one
// list, and an id alone would not tell them apart.
Archive::ObjectTag clipTag(qint32 id)
{
    return Archive::ObjectTag(0, ShowArray::MediaClip, Archive::ObjectId(id));
}

Archive::ObjectTag folderTag(qint32 id)
{
    return Archive::ObjectTag(0, ShowArray::ObjectFolder, Archive::ObjectId(id));
}

// The clips of playlist's media actions, in the order of the whole playlist.
QList<qint32> actionClips(Archive::ObjectId playlistId)
{
    const Archive::ObjectPtr<Playlist> playlist = Archive::findObject(ShowArray::Playlist, playlistId, 0);
    QList<qint32> clips;
    for (const quint32 id : playlist->actionIds(Playlist::All)) {
        // Actions of other kinds fail the dynamic_cast and are left out. A media action whose clip
        // was cleared stays in the result as -1.
        if (const auto *media = dynamic_cast<const MediaPlayAction *>(playlist->action(id).get()))
            clips << qint32(media->mediaClipId());
    }
    return clips;
}

// Registers the files in the resource store, as an earlier use would have.
void registerFiles(const QStringList &paths)
{
    ShowTest::edit([&] {
        // The store is fetched for editing because asking for a file's uuid adds an entry when
        // there is none; the returned uuid is not needed.
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
        for (const QString &path : paths)
            store->uuidForFile(path);
    });
}

// Moving needs only the ids, so name and path are left empty.
MediaClipFolderRecord clipsRecord(std::initializer_list<qint32> clips)
{
    MediaClipFolderRecord record;
    for (const qint32 id : clips)
        record.clips.push_back({QString(), QString(), id});
    return record;
}

// Each folder is given by its id alone, without listing what it contains.
MediaClipFolderRecord foldersRecord(std::initializer_list<qint32> folders)
{
    MediaClipFolderRecord record;
    for (const qint32 id : folders) {
        MediaClipFolderRecord sub;
        sub.id = id;
        record.folders.push_back(sub);
    }
    return record;
}

// Two folders deep: "Copy" holding "Inner" (one clip) and a clip, and a clip beside "Copy".
MediaClipFolderRecord nestedRecord(const Library &library)
{
    // Built from the inside out, because push_back copies: a folder changed after it was added to
    // its parent would not change there. The whole comes to two folders and three clips.
    MediaClipFolderRecord inner;
    inner.name = QStringLiteral("Inner");
    inner.clips.push_back({QStringLiteral("deep"), library.file(QStringLiteral("a.mp4")), 0});
    MediaClipFolderRecord copy;
    copy.name = QStringLiteral("Copy");
    copy.folders.push_back(inner);
    copy.clips.push_back({QString(), library.file(QStringLiteral("b.mp4")), 0});
    MediaClipFolderRecord root;
    root.folders.push_back(copy);
    // Has a name but no file, so the pasted clip must end up without a store entry.
    root.clips.push_back({QStringLiteral("beside"), QString(), 0});
    return root;
}

} // namespace

// The declarations let QFETCH carry these function types in a QVariant. They have to stand at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Place)

class tst_MediaCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void deleteClearsActions();
    void deleteCancelled();
    void nestedPasteUndo();
    void pasteBeyondCapacity();
    void importRefusals_data();
    void importRefusals();
    void importPositions();
    void moveRefused_data();
    void moveRefused();
    void renameRefused();
    void relinkQuestions();
    void relinkSearch();
    void overrideClearWithoutImage();
    void newFolderEvents();
    void failedFirstExecution_data();
    void failedFirstExecution();
    void deleteRedoAfterRenewedResources_data();
    void deleteRedoAfterRenewedResources();

private:
    // False means that the command declined, whether by itself or after a question was answered No
    // or Cancel, and nothing went on the stack.
    bool push(ArchiveCommand *command) { return ShowTest::pushIfExecutable(command); }
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

    ShowFixture m_show;
    Library m_library;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestMediaDecoder> m_decoder;
    // One entry per creation event: the array concerned and the ids made in it.
    QList<QPair<int, bitvector>> m_created;
    // One entry per media event. An empty set is still an entry, so the number of events and the
    // number of clips are checked separately.
    QList<bitvector> m_mediaEvents;
};

// Installed on the application, so it sees events for every receiver. It only takes notes; the
// base class lets them continue.
bool tst_MediaCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == ObjectCreatedEvent::eventType()) {
        const auto *created = static_cast<ObjectCreatedEvent *>(event);
        m_created.append({created->arrayId(), created->objectIds()});
    } else if (event->type() == VeskOperations::MediaCommandEvent::eventType()) {
        m_mediaEvents.append(static_cast<VeskOperations::MediaCommandEvent *>(event)->mediaClipIds());
    }
    return QObject::eventFilter(watched, event);
}

void tst_MediaCommands::init()
{
    // One object runs all tests, so what the previous test collected has to be dropped first.
    m_created.clear();
    m_mediaEvents.clear();
    QCoreApplication::instance()->installEventFilter(this);
    // The .mp4 files written below hold only short text, so whether they pass as media rests on
    // this decoder. It is in place before the first clip is made.
    m_decoder = std::make_unique<TestMediaDecoder>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    // The store's working folder is kept apart from the media files.
    QVERIFY(root.mkpath(QStringLiteral("work/resources")));
    QVERIFY(root.mkdir(QStringLiteral("media")));
    m_library = Library();
    m_library.dir = m_dir->filePath(QStringLiteral("media"));
    // Each file's content includes its own name, so no two of them look like the same media to the
    // store.
    for (const char *name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"})
        writeFile(m_library.file(QLatin1String(name)), QByteArray("media ") + name);
    writeFile(m_library.file(QStringLiteral("notes.txt")), "plain text");

    ShowTest::openLocation();
    // A new fixture object drops the ids that belonged to the location of the previous test.
    m_show = ShowFixture();
    m_show.build();
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
        // The store gets its folder before any clip is created, because creating a clip with a
        // file makes an entry in it.
        store->initialise(m_dir->filePath(QStringLiteral("work")), 0);
        VeskOperations::ObjectFolderUndoData f;
        f.parentId = 0;
        VeskOperations::createFolder(QStringLiteral("F"), f);
        VeskOperations::ObjectFolderUndoData g;
        // createFolder has filled in F's id by now. The order F, G, clips is therefore fixed, as
        // each needs the id of its parent.
        g.parentId = f.folderId;
        VeskOperations::createFolder(QStringLiteral("G"), g);
        VeskOperations::MediaClipUndoData x(f.folderId, -1), y(g.folderId, -1), z(0, -1);
        VeskOperations::createMediaClip(m_library.file(QStringLiteral("a.mp4")), QStringLiteral("X"), x);
        VeskOperations::createMediaClip(m_library.file(QStringLiteral("b.mp4")), QStringLiteral("Y"), y);
        VeskOperations::createMediaClip(m_library.file(QStringLiteral("c.mp4")), QStringLiteral("Z"), z);
        m_library.f = f.folderId;
        m_library.g = g.folderId;
        m_library.x = qint32(x.objectId);
        m_library.y = qint32(y.objectId);
        m_library.z = qint32(z.objectId);
    });
    // A second edit, after the clip ids were copied to m_library, which the actions below read.
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> p(new Playlist);
        p->setPanoramaId(m_show.firstPanorama);
        p->setNumber(3);
        // The section is enabled before an action is put into it.
        p->enableSection(Playlist::Start);
        p->insertAction(ShowTest::mediaAction(Archive::ObjectId(m_library.x)), Playlist::Start, quint32(-1));
        p->insertAction(ShowTest::mediaAction(Archive::ObjectId(m_library.x)), Playlist::Main, quint32(-1));
        // With this the clips of the whole playlist read X, X, Z: first the start section, then
        // the main one. deleteClearsActions relies on that order.
        p->insertAction(ShowTest::mediaAction(Archive::ObjectId(m_library.z)), Playlist::Main, quint32(-1));
        // The number was set by hand, so it is claimed too; otherwise the next new playlist could
        // be given 3 again.
        VeskOperations::claimNumber(ShowArray::Playlist, 3, false);
        m_library.p = VeskOperations::addPlaylist(p).first;
    });
    // The usage counts must already know about P here, because the questions about items in use
    // depend on them.
    QVERIFY(VeskOperations::isMediaClipUsed(m_library.x));
}

void tst_MediaCommands::cleanup()
{
    // Taken off first, so that events delivered during the teardown are not collected.
    QCoreApplication::instance()->removeEventFilter(this);
    m_decoder.reset();
    // relinkSearch installs a model that is a local variable and no longer exists, so the global
    // pointer to it must be cleared.
    MediaClipModel::setInstance(nullptr);
    // The commands hold ids and records of this location, so they go before it is closed.
    UndoController::instance()->clear();
    QCoreApplication::sendPostedEvents();
    // Drops whatever is still queued for any object, so that no event of this test reaches the
    // next one.
    QCoreApplication::removePostedEvents(nullptr);
    ShowTest::closeLocation();
    // Deleted last, when the closed location no longer needs its files.
    m_dir.reset();
}

void tst_MediaCommands::roundTrip_data()
{
    QTest::addColumn<Prepare>("prepare");
    // One answer for each question expected, in the order asked. roundTrip also checks that no
    // more and no fewer were asked.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<Build>("build");
    // Clip numbers are handed out and never taken back.
    QTest::addColumn<bool>("withCounters");
    const Prepare nothing = [](const Library &) {};
    // The store keeps every file it was given; here it knows c.mp4 and d.mp4 already.
    const Prepare known = [](const Library &l) { registerFiles({l.file(QStringLiteral("d.mp4"))}); };
    const QList<int> none;
    // The single confirmation given in the rows where a command asks about used items or refused
    // files.
    const QList<int> ok{MessagePrompt::Ok};

    QTest::newRow("import two into F at the front") << known << none << Build([](const Library &l) {
        return new ImportMediaClipCommand({l.file(QStringLiteral("c.mp4")), l.file(QStringLiteral("d.mp4"))}, l.f, 0);
    }) << false;
    // The text file is refused and d.mp4 is taken once the prompt is accepted, so the step being
    // undone is a partial import.
    QTest::newRow("import, one unreadable, continued") << known << ok << Build([](const Library &l) {
        return new ImportMediaClipCommand({l.file(QStringLiteral("notes.txt")), l.file(QStringLiteral("d.mp4"))}, 0, -1);
    }) << false;
    QTest::newRow("move a clip to the root") << nothing << none << Build([](const Library &l) {
        return new MoveMediaClipCommand(clipsRecord({l.x}), 0);
    }) << true;
    QTest::newRow("move a folder to the root") << nothing << none << Build([](const Library &l) {
        return new MoveMediaClipCommand(foldersRecord({l.g}), 0);
    }) << true;
    // Z moves two levels down, from the root into G, and undo must return it to the root.
    QTest::newRow("move a clip into a folder") << nothing << none << Build([](const Library &l) {
        return new MoveMediaClipCommand(clipsRecord({l.z}), l.g);
    }) << true;
    // Z is followed by another clip and F by another folder: undo puts both back in their places.
    const Prepare crowded = [](const Library &l) {
        // W is created after Z and H after F, so neither of the moved objects is the last one in
        // its parent. Undo by simply appending would be noticed.
        ShowTest::edit([&] {
            VeskOperations::MediaClipUndoData w(0, -1);
            VeskOperations::createMediaClip(l.file(QStringLiteral("d.mp4")), QStringLiteral("W"), w);
            VeskOperations::ObjectFolderUndoData h;
            h.parentId = 0;
            VeskOperations::createFolder(QStringLiteral("H"), h);
        });
    };
    QTest::newRow("move clips and folders ahead of others") << crowded << none << Build([](const Library &l) {
        MediaClipFolderRecord record = clipsRecord({l.z});
        record.folders = foldersRecord({l.f}).folders;
        // The target is H. Its id is known only inside the preparation, so it is read here as the
        // root's last sub-folder, which works because roundTrip prepares before it builds.
        return new MoveMediaClipCommand(record, qint32(folder(0)->subfolders().last()));
    }) << true;
    QTest::newRow("nested paste") << nothing << none << Build([](const Library &l) {
        return new PasteMediaClipCommand(nestedRecord(l), 0, 0);
    }) << false;
    // The new name holds a line break. Whatever text the command stores, undo and redo have to
    // reproduce it.
    QTest::newRow("rename a clip") << nothing << none << Build([](const Library &l) {
        return new RenameMediaClipCommand(l.x, QStringLiteral("Sea\nside"));
    }) << true;
    QTest::newRow("rename a folder") << nothing << none << Build([](const Library &l) {
        return new RenameObjectFolderCommand(l.g, QStringLiteral("Archive"));
    }) << true;
    // X is played by P: the question is answered Yes.
    QTest::newRow("relink a clip in use") << known << QList<int>{MessagePrompt::Yes} << Build([](const Library &l) {
        return new SetMediaClipPathCommand(l.x, l.file(QStringLiteral("d.mp4")));
    }) << true;
    QTest::newRow("new folder") << nothing << none << Build([](const Library &l) {
        return new CreateObjectFolderCommand(l.f);
    }) << true;
    // F takes X, G and Y with it, and P plays X, so this covers nested folders as well as cleared
    // actions.
    QTest::newRow("delete a folder holding a clip in use") << nothing << ok << Build([](const Library &l) {
        return new DeleteObjectFolderCommand({folderTag(l.f)});
    }) << true;
    // Y is named twice over, by itself and through its folder G, and must still be removed and
    // restored exactly once. Z is played by P, hence the question.
    QTest::newRow("delete clips and a sub-folder") << nothing << ok << Build([](const Library &l) {
        return new DeleteObjectFolderCommand({folderTag(l.g), clipTag(l.y), clipTag(l.z)});
    }) << true;
    QTest::newRow("override background image") << known << none << Build([](const Library &l) {
        return new SetOverrideBackgroundImagePathCommand(l.file(QStringLiteral("d.mp4")));
    }) << true;
    QTest::newRow("override background image cleared") << Prepare([](const Library &l) {
        SetOverrideBackgroundImagePathCommand set(l.file(QStringLiteral("a.mp4")));
        // Executed directly, not through the stack, so the image is part of the starting state and
        // only the clearing is undone.
        set.redo();
    }) << none << Build([](const Library &) { return new SetOverrideBackgroundImagePathCommand(QString()); }) << true;
}

void tst_MediaCommands::roundTrip()
{
    QFETCH(Prepare, prepare);
    QFETCH(QList<int>, answers);
    QFETCH(Build, build);
    QFETCH(bool, withCounters);
    // Done before the round trip starts, so that its changes belong to the state that undo must
    // return to.
    prepare(m_library);
    RecordingPrompt prompt;
    prompt.buttonAnswers = answers;
    // A question with details (the import's refusals) takes the same answers.
    for (const int answer : answers)
        prompt.answers << (answer == MessagePrompt::Ok);
    // The command is built inside the callback, from the ids of the prepared library, and pushed
    // there as the one step to be undone and redone.
    const ShowSnapshot::RoundTrip r =
        ShowSnapshot::roundTrip(stack(), [&] { QVERIFY(push(build(m_library))); });
    ShowSnapshot::verifyRoundTrip(r, withCounters);
    // Both kinds of question are added up: the import row gives 0 + 1 and the deletions give 1 +
    // 0. A surplus or missing question breaks the equality.
    QCOMPARE(prompt.questions.size() + prompt.detailed.size(), answers.size());
    QVERIFY(prompt.shown.isEmpty());
}

void tst_MediaCommands::deleteClearsActions()
{
    RecordingPrompt prompt;
    prompt.buttonAnswers = {MessagePrompt::Ok};
    QVERIFY(push(new DeleteObjectFolderCommand({folderTag(m_library.f)})));
    // Several objects go, but the user is asked once for the whole selection.
    QCOMPARE(prompt.questions.size(), 1);
    QCOMPARE(prompt.questions.at(0).title, QStringLiteral("Items are in use"));
    QCOMPARE(prompt.questions.at(0).text, QStringLiteral("Some of the selected items are used in this location."));
    QCOMPARE(prompt.questions.at(0).informativeText, QStringLiteral("Do you wish to delete these items?"));
    QVERIFY(!folder(m_library.f) && !folder(m_library.g));
    QVERIFY(!clip(m_library.x) && !clip(m_library.y) && clip(m_library.z));
    // The actions stay in the playlist and only lose their clip. Z was outside the folder, so its
    // action is unchanged.
    QCOMPARE(actionClips(m_library.p), (QList<qint32>{-1, -1, m_library.z}));
    QVERIFY(!VeskOperations::isMediaClipUsed(m_library.x));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_mediaEvents.size(), 1);
    QVERIFY(m_mediaEvents.at(0).test(quint32(m_library.x)) && m_mediaEvents.at(0).test(quint32(m_library.y)));
    // Both deleted clips are announced, Y included although no playlist used it.
    QCOMPARE(int(m_mediaEvents.at(0).count()), 2);

    stack()->undo();
    QVERIFY(folder(m_library.f) && folder(m_library.g) && clip(m_library.x) && clip(m_library.y));
    // The count, rather than contains(), shows that F was not entered in the root twice.
    QCOMPARE(folder(0)->subfolders().count(m_library.f), 1);
    QVERIFY(folder(m_library.f)->objects().contains(clipTag(m_library.x)));
    QCOMPARE(actionClips(m_library.p), (QList<qint32>{m_library.x, m_library.x, m_library.z}));
    const auto usage = ShowSnapshot::table<MediaClipUsage>(FixedObject::MediaClipUsage);
    // Usage is counted per action: P plays X in its start and in its main section, so undo has to
    // restore 2, not 1.
    QCOMPARE(usage->countOf(m_library.x, qint32(m_library.p)), 2);
    QCoreApplication::sendPostedEvents();
    // Still the one event from the first execution; the undo announced nothing.
    QCOMPARE(m_mediaEvents.size(), 1);
}

void tst_MediaCommands::deleteCancelled()
{
    RecordingPrompt prompt;
    prompt.buttonAnswers = {MessagePrompt::Cancel};
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    // The question belongs to the check before the push, so Cancel means that the command never
    // runs.
    QVERIFY(!push(new DeleteObjectFolderCommand({clipTag(m_library.x)})));
    QCOMPARE(prompt.questions.size(), 1);
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(true), before.content(true));
    // The root and objects of other arrays are never collected: nothing to do, no question.
    QVERIFY(!push(new DeleteObjectFolderCommand(
        {folderTag(0), Archive::ObjectTag(0, ShowArray::Playlist, m_library.p), clipTag(999)})));
    // The count is unchanged since the first question, so this second attempt was refused
    // silently.
    QCOMPARE(prompt.questions.size(), 1);
}

void tst_MediaCommands::nestedPasteUndo()
{
    const qint64 folders = Archive::objectCount(ShowArray::ObjectFolder, 0);
    const qint64 clips = Archive::objectCount(ShowArray::MediaClip, 0);
    QVERIFY(push(new PasteMediaClipCommand(nestedRecord(m_library), 0, 0)));
    // Copy and Inner make two folders; the three clips are one in Inner, one in Copy and one
    // beside Copy.
    QCOMPARE(Archive::objectCount(ShowArray::ObjectFolder, 0), folders + 2);
    QCOMPARE(Archive::objectCount(ShowArray::MediaClip, 0), clips + 3);
    // Pasting at position 0 puts Copy ahead of F, so it is the root's first sub-folder.
    const qint32 copy = folder(0)->subfolders().first();
    QCOMPARE(folder(copy)->name(), QStringLiteral("Copy"));
    QCOMPARE(folder(folder(copy)->subfolders().first())->name(), QStringLiteral("Inner"));
    const QList<Archive::ObjectTag> rootObjects = folder(0)->objects();
    QCOMPARE(clip(qint32(rootObjects.last().objectId))->name(), QStringLiteral("beside"));
    // The record gave no path for this clip, so there is no file for it to refer to.
    QVERIFY(clip(qint32(rootObjects.last().objectId))->resourceUuid().isNull());
    stack()->undo();
    QCOMPARE(Archive::objectCount(ShowArray::ObjectFolder, 0), folders);
    QCOMPARE(Archive::objectCount(ShowArray::MediaClip, 0), clips);
    QVERIFY(!folder(copy));
    stack()->redo();
    // The redo must use the folder id of the first run again, since later steps on the stack may
    // name it.
    QCOMPARE(folder(0)->subfolders().first(), copy);
}

void tst_MediaCommands::pasteBeyondCapacity()
{
    RecordingPrompt prompt;
    const qint64 free =
        Archive::arrayCapacity(ShowArray::ObjectFolder, 0) - Archive::objectCount(ShowArray::ObjectFolder, 0);
    MediaClipFolderRecord record;
    // The <= makes one folder more than fits. With 7 places free, i runs from 0 to 7 and adds 8.
    for (qint64 i = 0; i <= free; ++i)
        record.folders.push_back(MediaClipFolderRecord());
    // Refused as a whole, with a single message, instead of pasting as many folders as there is
    // room for.
    QVERIFY(!push(new PasteMediaClipCommand(record, 0, -1)));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(stack()->count(), 0);
    // An empty record is declined as well, but without a message: the count stays at 1.
    QVERIFY(!push(new PasteMediaClipCommand(MediaClipFolderRecord(), 0, -1)));
    QCOMPARE(prompt.shown.size(), 1);
}

void tst_MediaCommands::importRefusals_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");
    // Each refused file and why, in the order given.
    QTest::addColumn<QStringList>("details");
    // The first text is for a list in which no file can be used; the second is for a mixture,
    // where the user may go on with the rest.
    const QString none = QStringLiteral("The media clips were not able to be imported.");
    const QString some = QStringLiteral("Some clips were not able to be imported.");
    const QString damaged = QStringLiteral("it is damaged or not a media file");
    const QString notLocal = QStringLiteral("it is not a regular local file");
    // Two different reasons in one list: the text file exists but is not media, while gone.mp4
    // does not exist at all.
    QTest::newRow("nothing readable") << QStringList{QStringLiteral("notes.txt"), QStringLiteral("gone.mp4")} << none
                                      << QStringList{"notes.txt: " + damaged, "gone.mp4: " + notLocal};
    QTest::newRow("one unreadable, cancelled") << QStringList{QStringLiteral("a.mp4"), QStringLiteral("notes.txt")}
                                               << some << QStringList{"notes.txt: " + damaged};
    QTest::newRow("one missing, cancelled") << QStringList{QStringLiteral("gone.mp4"), QStringLiteral("a.mp4")} << some
                                            << QStringList{"gone.mp4: " + notLocal};
    // "." resolves to the media folder itself, which exists but is not a regular file.
    QTest::newRow("a folder") << QStringList{QStringLiteral(".")} << none << QStringList{".: " + notLocal};
}

void tst_MediaCommands::importRefusals()
{
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    QFETCH(QStringList, details);
    // No answer is prepared, so the rows where importing could continue end as if cancelled.
    RecordingPrompt prompt;
    QStringList paths;
    for (const QString &name : files)
        paths << m_library.file(name);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(!push(new ImportMediaClipCommand(paths, 0, -1)));
    QVERIFY(prompt.shown.isEmpty());
    QVERIFY(prompt.questions.isEmpty());
    QCOMPARE(prompt.detailed.size(), 1);
    const RecordingPrompt::Detailed &box = prompt.detailed.at(0);
    QCOMPARE(box.box.text, message);
    // The wording decides what else the box must contain: only the "Some" variant offers to
    // continue and so has a question and an OK button.
    const bool some = message.startsWith(QLatin1String("Some"));
    QCOMPARE(box.box.informativeText,
             some ? QStringLiteral("Do you wish to continue importing the other clips?") : QString());
    QCOMPARE(box.acceptText, some ? QStringLiteral("OK") : QString());
    QStringList expected;
    // The rows name bare files, but the box shows full native paths. For "notes.txt: it is ..."
    // the part before the colon becomes the full path and the rest, colon included, is appended
    // unchanged.
    for (const QString &line : details)
        expected << QDir::toNativeSeparators(m_library.file(line.section(QLatin1Char(':'), 0, 0))) + line.mid(line.indexOf(QLatin1Char(':')));
    QCOMPARE(box.detailedText.split(QLatin1Char('\n')), expected);
    QCOMPARE(stack()->count(), 0);
    // Nothing may have been imported, not even the readable file of a mixed list.
    QCOMPARE(ShowSnapshot::take().content(true), before.content(true));
}

void tst_MediaCommands::importPositions()
{
    // Into F, between X (0) and nothing: the new clips follow each other from position 0.
    auto *command = new ImportMediaClipCommand(
        {m_library.file(QStringLiteral("c.mp4")), m_library.file(QStringLiteral("d.mp4"))}, m_library.f, 0);
    // The files are inserted at position 0 and keep their given order, which pushes X from index 0
    // to index 2.
    QVERIFY(push(command));
    const QList<Archive::ObjectTag> objects = folder(m_library.f)->objects();
    QCOMPARE(objects.size(), 3);
    QCOMPARE(objects.at(2), clipTag(m_library.x));
    QCOMPARE(clip(qint32(objects.at(0).objectId))->path(), m_library.file(QStringLiteral("c.mp4")));
    QCOMPARE(clip(qint32(objects.at(1).objectId))->path(), m_library.file(QStringLiteral("d.mp4")));
    // c.mp4 has the content of Z's file: the store entry is shared.
    QCOMPARE(clip(qint32(objects.at(0).objectId))->resourceUuid(), clip(m_library.z)->resourceUuid());
    // Z and the imported clip each count as one use of the shared entry.
    QCOMPARE(resourceStore()->usageCount(clip(m_library.z)->resourceUuid(), 1), 2);
    QCoreApplication::sendPostedEvents();
    // A single event carries both new clips, however many files one import takes.
    QCOMPARE(m_created.size(), 1);
    QCOMPARE(m_created.at(0).first, int(ShowArray::MediaClip));
    QCOMPARE(int(m_created.at(0).second.count()), 2);
    QCOMPARE(m_mediaEvents.size(), 1);
    // The import altered no existing clip, so its media event is sent with an empty set.
    QCOMPARE(int(m_mediaEvents.at(0).count()), 0);
}

void tst_MediaCommands::moveRefused_data()
{
    QTest::addColumn<Build>("build");
    // X already lies in F, so the move would leave an undo step that does nothing.
    QTest::newRow("onto the folder it is in") << Build([](const Library &l) {
        return new MoveMediaClipCommand(clipsRecord({l.x}), l.f);
    });
    QTest::newRow("nothing to move") << Build([](const Library &) {
        return new MoveMediaClipCommand(MediaClipFolderRecord(), 0);
    });
    // X is in F and Z in the root. The objects of one move must come from a single folder.
    QTest::newRow("clips of two folders") << Build([](const Library &l) {
        return new MoveMediaClipCommand(clipsRecord({l.x, l.z}), l.g);
    });
    // The same rule across kinds: the clip Z is in the root but the folder G is in F.
    QTest::newRow("a folder from elsewhere") << Build([](const Library &l) {
        MediaClipFolderRecord record = clipsRecord({l.z});
        record.folders = foldersRecord({l.g}).folders;
        return new MoveMediaClipCommand(record, l.f);
    });
    // One unknown id refuses the move altogether, even though X could be moved alone.
    QTest::newRow("a missing clip") << Build([](const Library &l) {
        return new MoveMediaClipCommand(clipsRecord({l.x, 999}), 0);
    });
    QTest::newRow("a folder into itself") << Build([](const Library &l) {
        return new MoveMediaClipCommand(foldersRecord({l.f}), l.f);
    });
    // F would become a child of its own child, and both would be cut off from the root. The check
    // therefore has to look at all ancestors of the target, not just the target itself.
    QTest::newRow("a folder into its own sub-folder") << Build([](const Library &l) {
        return new MoveMediaClipCommand(foldersRecord({l.f}), l.g);
    });
    QTest::newRow("to a missing folder") << Build([](const Library &l) {
        return new MoveMediaClipCommand(clipsRecord({l.z}), 999);
    });
}

void tst_MediaCommands::moveRefused()
{
    QFETCH(Build, build);
    RecordingPrompt prompt;
    QVERIFY(!push(build(m_library)));
    // These refusals are silent: neither a message nor a question appears.
    QVERIFY(prompt.shown.isEmpty() && prompt.questions.isEmpty());
    QCOMPARE(stack()->count(), 0);
}

void tst_MediaCommands::renameRefused()
{
    // A name equal to the present one is declined, so that no empty step reaches the stack. The
    // unknown ids below are declined in the same way.
    QVERIFY(!push(new RenameMediaClipCommand(m_library.x, QStringLiteral("X"))));
    QVERIFY(!push(new RenameObjectFolderCommand(m_library.f, QStringLiteral("F"))));
    QVERIFY(!push(new RenameMediaClipCommand(999, QStringLiteral("X"))));
    QVERIFY(!push(new RenameObjectFolderCommand(999, QStringLiteral("F"))));
    QCOMPARE(stack()->count(), 0);
}

void tst_MediaCommands::relinkQuestions()
{
    RecordingPrompt prompt;
    // The clip's own content: nothing to do, nothing asked.
    QVERIFY(!push(new SetMediaClipPathCommand(m_library.x, m_library.file(QStringLiteral("a.mp4")))));
    QVERIFY(prompt.questions.isEmpty());
    // X is played by P; No keeps it.
    prompt.buttonAnswers = {MessagePrompt::No};
    // A different file for a clip in use does need consent, and No refuses the command before it
    // has changed anything.
    QVERIFY(!push(new SetMediaClipPathCommand(m_library.x, m_library.file(QStringLiteral("d.mp4")))));
    QCOMPARE(prompt.questions.size(), 1);
    QCOMPARE(prompt.questions.at(0).title, QStringLiteral("Items are in use"));
    QCOMPARE(prompt.questions.at(0).text,
             QStringLiteral("This clip is played by the playlist \"%1\".\nDo you wish to continue?")
                 .arg(Vesk::playlistName(qint32(m_library.p))));
    QCOMPARE(stack()->count(), 0);
    // Y is not in use and its file exists: relinked without a question; the old file's use goes.
    const QUuid old = clip(m_library.y)->resourceUuid();
    QVERIFY(push(new SetMediaClipPathCommand(m_library.y, m_library.file(QStringLiteral("d.mp4")))));
    // Still 1, the question about X: an unused clip whose file exists is relinked without asking.
    QCOMPARE(prompt.questions.size(), 1);
    QCOMPARE(clip(m_library.y)->path(), m_library.file(QStringLiteral("d.mp4")));
    // Only Y used the old file, so its count falls to 0 while the new file's count rises to 1.
    QCOMPARE(resourceStore()->usageCount(old, 1), 0);
    QCOMPARE(resourceStore()->usageCount(clip(m_library.y)->resourceUuid(), 1), 1);
}

void tst_MediaCommands::relinkSearch()
{
    // X, Y and Z lost their files, and a fourth clip was stored under "..". Z is relinked;
    // Y was stored with a Windows path whose file name the chosen folder holds; X's name there
    // is a symbolic link whose target lies elsewhere.
    const QString moved = m_dir->filePath(QStringLiteral("moved"));
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(moved) && QDir().mkpath(elsewhere));
    writeFile(moved + QStringLiteral("/y.mp4"), "media y");
    writeFile(elsewhere + QStringLiteral("/w.mp4"), "media w");
    // The folder thus offers an entry named w.mp4, as X needs, although the file itself lies
    // outside the chosen folder.
    QVERIFY(QFile::link(elsewhere + QStringLiteral("/w.mp4"), moved + QStringLiteral("/w.mp4")));
    writeFile(moved + QStringLiteral("/new.mp4"), "media new");
    VeskOperations::MediaClipUndoData dots(0, -1);
    ShowTest::edit([&] {
        const auto lose = [&](qint32 id, const QString &path) {
            Archive::ObjectPtr<MediaClip> c = Archive::editObject(ShowArray::MediaClip, Archive::ObjectId(id), 0);
            Archive::ObjectPtr<Vesk::ResourceManager> store =
                Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
            // The use is withdrawn while the clip still holds its uuid. Once the uuid is cleared,
            // nothing would tell which entry to release.
            store->setUsage(c->resourceUuid(), MediaClipResource, false);
            c->setResourceUuid(QUuid());
            c->setPath(path);
        };
        lose(m_library.x, QStringLiteral("/old/w.mp4"));
        // The name has to be taken after the last backslash, even on a system whose separator is a
        // slash, to give y.mp4.
        lose(m_library.y, QStringLiteral("C:\\Shows\\y.mp4"));
        lose(m_library.z, QStringLiteral("/old/z.mp4"));
        // The last part of this path is "..", which exists in any folder but is never a media
        // file, so the search must not accept it.
        VeskOperations::addMediaClip([](MediaClip &c) { c.setPath(QStringLiteral("/old/..")); }, dots);
    });
    // Entered beforehand, since the store keeps its entries after an undo; otherwise the
    // comparison with the starting state would differ.
    registerFiles({moved + QStringLiteral("/new.mp4"), moved + QStringLiteral("/y.mp4")});
    TestClipModel model;
    model.clips = {{m_library.x, true}, {m_library.y, true}, {m_library.z, true}};
    // The relink command learns of other missing clips through this instance; cleanup clears it
    // again.
    MediaClipModel::setInstance(&model);
    RecordingPrompt prompt;
    prompt.buttonAnswers = {MessagePrompt::Yes, MessagePrompt::Yes};
    // P plays Z: the first question asks about that, the second about the search.
    auto *command = new SetMediaClipPathCommand(m_library.z, moved + QStringLiteral("/new.mp4"));
    // The stack keeps the command alive after the round trip, so its list of clips can still be
    // read below.
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack(), [&] { QVERIFY(push(command)); });
    // Undo gives the clips back their missing files without a store entry.
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(prompt.questions.size(), 2);
    QCOMPARE(prompt.questions.at(1).text, QStringLiteral("There are other missing media clips."));
    QCOMPARE(prompt.questions.at(1).informativeText,
             QStringLiteral("Do you want to search the same folder for other missing media clips?"));
    QCOMPARE(prompt.questions.at(1).title, QStringLiteral("Set Media Clip Path"));
    // The clip that was asked for comes first, then those the search found. X is not among them
    // because its match is only a link to another folder.
    QCOMPARE(command->clipIds(), (std::vector<qint32>{m_library.z, m_library.y}));
    QCOMPARE(clip(m_library.y)->path(), moved + QStringLiteral("/y.mp4"));
    QVERIFY(clip(m_library.x)->resourceUuid().isNull());
    QCOMPARE(clip(qint32(dots.objectId))->path(), QStringLiteral("/old/.."));
    // However many clips the search finds, they form one undo step together with the first.
    QCOMPARE(stack()->count(), 1);

    // Cancel at the search question keeps everything.
    stack()->undo();
    prompt.buttonAnswers = {MessagePrompt::Yes, MessagePrompt::Cancel};
    // Cancel at the second question withdraws the relinking of Z too, although the first question
    // was answered Yes.
    QVERIFY(!push(new SetMediaClipPathCommand(m_library.z, moved + QStringLiteral("/new.mp4"))));
}

void tst_MediaCommands::overrideClearWithoutImage()
{
    // There is no image to remove, so clearing is declined.
    QVERIFY(!push(new SetOverrideBackgroundImagePathCommand(QString())));
    QVERIFY(push(new SetOverrideBackgroundImagePathCommand(m_library.file(QStringLiteral("a.mp4")))));
    // a.mp4 is X's file: one store entry, used by a clip and by the override view.
    const QUuid uuid = clip(m_library.x)->resourceUuid();
    // Uses are kept apart by kind: the override's use is added and later withdrawn without
    // touching the use by clip X.
    QVERIFY(resourceStore()->isUsed(uuid, OverrideBackgroundResource));
    QVERIFY(push(new SetOverrideBackgroundImagePathCommand(QString())));
    QVERIFY(!resourceStore()->isUsed(uuid, OverrideBackgroundResource));
}

void tst_MediaCommands::newFolderEvents()
{
    QVERIFY(push(new CreateObjectFolderCommand(0)));
    // A new folder is added behind the existing ones, so it is the root's last sub-folder.
    const qint32 made = folder(0)->subfolders().last();
    QCOMPARE(folder(made)->name(), QStringLiteral("New Folder"));
    QCOMPARE(folder(made)->parent(), 0);
    stack()->undo();
    // The queue is run only after this redo, so a command that announced each execution would show
    // up as two events below.
    stack()->redo();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_created.size(), 1);
    QCOMPARE(m_created.at(0).first, int(ShowArray::ObjectFolder));
    QVERIFY(m_created.at(0).second.test(quint32(made)));
    QCOMPARE(m_mediaEvents.size(), 1);
    QVERIFY(!push(new CreateObjectFolderCommand(999)));
}

void tst_MediaCommands::failedFirstExecution_data()
{
    QTest::addColumn<Build>("build");
    // Each command is asked, then the object it works on goes before the push.
    QTest::newRow("rename a clip") << Build([](const Library &l) {
        return new RenameMediaClipCommand(l.y, QStringLiteral("Other"));
    });
    QTest::newRow("rename a folder") << Build([](const Library &l) {
        return new RenameObjectFolderCommand(l.g, QStringLiteral("Other"));
    });
    // Unlike the rename rows, this command does not change G's own data; it needs G as the place
    // to put the clip.
    QTest::newRow("import into a folder") << Build([](const Library &l) {
        return new ImportMediaClipCommand({l.file(QStringLiteral("d.mp4"))}, l.g, -1);
    });
    QTest::newRow("paste into a folder") << Build([](const Library &l) {
        return new PasteMediaClipCommand(nestedRecord(l), l.g, -1);
    });
    QTest::newRow("new folder") << Build([](const Library &l) { return new CreateObjectFolderCommand(l.g); });
    // Works on clip Y, which is removed along with its folder.
    QTest::newRow("relink") << Build([](const Library &l) {
        return new SetMediaClipPathCommand(l.y, l.file(QStringLiteral("d.mp4")));
    });
    QTest::newRow("delete") << Build([](const Library &l) { return new DeleteObjectFolderCommand({folderTag(l.g)}); });
}

void tst_MediaCommands::failedFirstExecution()
{
    QFETCH(Build, build);
    // Owned here until the push, because the command is questioned first and handed over later.
    std::unique_ptr<ArchiveCommand> command(build(m_library));
    // The check passes at this time, so whatever the command settles in it is out of date when it
    // runs.
    QVERIFY(command->canExecute());
    // Folder G with clip Y goes behind the command's back.
    ShowTest::edit([&] {
        // The clip goes first, then its folder, so that G is empty when it is removed.
        VeskOperations::MediaClipUndoData y(Archive::ObjectId(m_library.y));
        y.remove();
        // The record init used is gone, so this one is filled by hand with G's id and its parent,
        // F.
        VeskOperations::ObjectFolderUndoData g;
        g.folderId = m_library.g;
        g.parentId = m_library.f;
        g.remove();
    });
    // Taken after the removal: the failed command must leave this state, not the one it was built
    // for.
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    // The stack becomes the owner, and it drops a command that fails on its first execution.
    stack()->push(command.release());
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(true), before.content(true));
    QCoreApplication::sendPostedEvents();
    // Events are tied to success, so a failed command must announce neither objects nor clips.
    QVERIFY(m_created.isEmpty() && m_mediaEvents.isEmpty());
}

// A command that makes media resources again on its redo (under new ids), pushed before the
// deletion of clip Y: Undo, Undo, Redo, Redo must give the location after the deletion again.
// Playlist "Evening" plays Y, on the first panorama unless the row gives it one.
void tst_MediaCommands::deleteRedoAfterRenewedResources_data()
{
    QTest::addColumn<bool>("withPanorama");
    QTest::addColumn<Place>("renew");
    // This row needs a playlist without a panorama, since assigning the one it already has would
    // change nothing.
    QTest::newRow("set playlist panorama") << false << Place([](const Library &, Archive::ObjectId evening) {
        return ShowTest::pushIfExecutable(new SetPlaylistPanoramaCommand(qint32(evening), 0));
    });
    QTest::newRow("duplicate playlist") << true << Place([](const Library &, Archive::ObjectId evening) {
        return ShowTest::pushIfExecutable(new DuplicatePlaylistCommand(qint32(evening)));
    });
    // The operation is wrapped and pushed by create itself, which already gives the yes or no a
    // row has to return.
    QTest::newRow("insert play action") << true << Place([](const Library &l, Archive::ObjectId evening) {
        return PlaylistOperationCommand::create(
            nullptr, qint32(evening),
            new InsertPlayActionOp(ShowTest::mediaAction(Archive::ObjectId(l.y)), Playlist::Main, -1));
    });
    // Works on the panorama directly and ignores the playlist it is handed.
    QTest::newRow("create content instance") << true << Place([](const Library &, Archive::ObjectId) {
        return ShowTest::pushIfExecutable(
            new CreatePanoramaContentInstanceCommand(0, -1, 4, QPoint(30, 40), QSize(200, 100), 0));
    });
    // Stores a second playlist that plays Y on panorama 0, so its resources come and go with this
    // step.
    QTest::newRow("apply playlist") << true << Place([](const Library &l, Archive::ObjectId) {
        auto *apply = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
        Archive::ObjectPtr<Playlist> p(new Playlist);
        p->setPanoramaId(0);
        p->insertAction(ShowTest::mediaAction(Archive::ObjectId(l.y)), Playlist::Main, quint32(-1));
        apply->setPlaylist(ApplyCommand::NewObject, p);
        return ShowTest::pushIfExecutable(apply);
    });
}

void tst_MediaCommands::deleteRedoAfterRenewedResources()
{
    QFETCH(bool, withPanorama);
    QFETCH(Place, renew);
    // The rows write the panorama id as a plain 0, so the fixture's first panorama has to have
    // that id.
    QCOMPARE(m_show.firstPanorama, Archive::ObjectId(0));
    Archive::ObjectId evening = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> p(new Playlist);
        p->setName(QStringLiteral("Evening"));
        if (withPanorama)
            p->setPanoramaId(m_show.firstPanorama);
        p->insertAction(ShowTest::mediaAction(Archive::ObjectId(m_library.y)), Playlist::Main, quint32(-1));
        evening = VeskOperations::addPlaylist(p).first;
    });
    // Leaves an empty stack, so that the two commands below are its only steps and the final count
    // can be exactly 2.
    UndoController::instance()->clear();
    QVERIFY(renew(m_library, evening));
    // Y must have media resources at this point; without them the deletion would have nothing to
    // renew and the test would prove nothing.
    QVERIFY(!Archive::ObjectPtr<Vesk::MediaResourceUsage>(
                 Archive::findObject(ShowArray::UsageTracker, FixedObject::MediaResourceUsage, 0))
                 ->idsForClip(m_library.y)
                 .isEmpty());
    RecordingPrompt prompt;
    prompt.buttonAnswers = {MessagePrompt::Ok};
    QVERIFY(push(new DeleteObjectFolderCommand({clipTag(m_library.y)})));
    QCOMPARE(prompt.questions.size(), 1);
    // The reference state, taken after the first run of both commands.
    const ShowSnapshot::Snapshot deleted = ShowSnapshot::take();
    stack()->undo();
    stack()->undo();
    // This redo makes the resources again under new ids. The deletion's redo that follows must
    // therefore look up what Y has now and not reuse the ids it met on its first run.
    stack()->redo();
    stack()->redo();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(stack()->index(), 2);
    QCOMPARE(ShowSnapshot::take().content(), deleted.content());
    // An empty text means that the stored usage counts agree with a fresh count over the location,
    // so no use was lost or left behind.
    QCOMPARE(ShowSnapshot::recountDifference(), QString());
}

// Supplies main() and the application object whose event queue the tests run by hand.
QTEST_MAIN(tst_MediaCommands)
#include "tst_mediacommands.moc"
