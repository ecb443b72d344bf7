// Seeded random sequences of the show model's commands on a small location, as a user who edits
// freely would push them: every command is done, then the stack is walked down to the bottom and
// back up with random undo and redo steps mixed in, and the location is saved and reopened.
// After every step the location must equal the state recorded when that step was first reached,
// and the live usage tables and resource store counts must equal a recount. A failing seed is
// shrunk (commands dropped while it still fails) and its shortest sequence printed.
//
// The fixed seeds run in CI; TESSARON_SEQUENCE_SEEDS=n runs n more seeds from the fixed ones on.

#include "commands/applycommand.h"
#include "commands/createobjectfoldercommand.h"
#include "commands/createpanoramacommand.h"
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/createplaylistcommand.h"
#include "commands/createschedulecommand.h"
#include "commands/createusercommand.h"
#include "commands/deleteobjectfoldercommand.h"
#include "commands/deletepanoramacontentinstancescommand.h"
#include "commands/deletepanoramascommand.h"
#include "commands/deleteplaylistcommand.h"
#include "commands/deleteschedulecommand.h"
#include "commands/deleteusercommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/duplicatepanoramacommand.h"
#include "commands/duplicateplaylistcommand.h"
#include "commands/importmediaclipcommand.h"
#include "commands/insertplayactionop.h"
#include "commands/movemediaclipcommand.h"
#include "commands/movepanoramacontentscommand.h"
#include "commands/panoramacontentoperations.h"
#include "commands/playlistoperationcommand.h"
#include "commands/renamemediaclipcommand.h"
#include "commands/renameplaylistcommand.h"
#include "commands/setmediaclippathcommand.h"
#include "commands/setoverridebackgroundimagepathcommand.h"
#include "commands/setpanoramabackgroundimagepathcommand.h"
#include "commands/setplayactionstypeop.h"
#include "commands/setplaylistbackgroundimagepathcommand.h"
#include "commands/setplaylistpanoramacommand.h"
#include "commands/setscheduleplaylistcommand.h"
#include "commands/swapplayactionsop.h"
#include "lx_objects/objectfolder.h"
#include "media/mediaclipfolderrecord.h"
#include "model/concatenatingmessagehandler.h"
#include "model/folderoperations.h"
#include "model/mediaclip.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/mediaplayaction.h"
#include "model/objectfolderundodata.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/resourcemanager.h"
#include "model/user.h"
#include "showfixture.h"
#include "testmediadecoder.h"

#include "recordingprompt.h"

#include "commandroundtrip.h"
#include "filetesthelpers.h"

#include "archive/databases.h"
#include "archive/typediterator.h"
#include "files/loadparameters.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Vesk;

namespace {

// Builds a short list of random Steps from a seed and checks how the undo stack treats them. run()
// opens a fresh location, lets place() turn each Step into a command, and keeps in states one
// sorted text form of the location for each stack position; the walk afterwards compares against
// these by stack index. Errors raised inside commands arrive through hooks in m_errors, which
// run() reads after each step. runChecked() closes the location after each run, so shrink() can
// repeat run() many times from the same starting point. The fixture's ids, files and numbers are
// set only by openLocation(), which therefore comes first.
constexpr int CommandsPerSequence = 20;
// Seeds 1 to this run in CI.
constexpr int FixedSeeds = 40;

// Answers every question with its accepting button, as a user who goes ahead would.
class AcceptingPrompt : public RecordingPrompt
{
public:
    int askQuestion(QObject *, const QString &, const QString &, const QString &, int buttons, int) override
    {
        // buttons is a mask of the buttons offered. Ok wins over Yes when both are there, and a
        // question offering neither is answered with Cancel.
        if (buttons & Ok)
            return Ok;
        return (buttons & Yes) ? Yes : Cancel;
    }
    bool askWarning(QObject *, const QString &, const QString &, const QString &) override { return true; }
};

// One command of a sequence: its kind and three random numbers that pick its targets among the
// objects the location holds when it runs, so a sequence with commands dropped stays meaningful.
struct Step
{
    // An index into both Kind and kindNames. The three numbers below stay raw 32-bit values here;
    // place() reduces each with a modulo at the time it is used.
    int kind = 0;
    quint32 a = 0;
    quint32 b = 0;
    quint32 c = 0;
};

// T has to be the type stored in array. The ids are copied out, so the iterator is gone before a
// caller pushes a command that changes the array.
template <typename T>
std::vector<qint32> idsOf(Archive::ArrayId array)
{
    std::vector<qint32> ids;
    Archive::TypedIterator<T> it(Archive::objectIterator(array, 0));
    while (it.next())
        ids.push_back(qint32(it.current().objectId()));
    return ids;
}

// The pick of value among ids; -1 when there are none.
qint32 pick(const std::vector<qint32> &ids, quint32 value)
{
    // With ids {0, 2, 5} and value 7, 7 % 3 = 1 picks id 2. Since 0 is a valid id, callers must
    // test the result with >= 0 and not as a truth value.
    return ids.empty() ? -1 : ids[value % ids.size()];
}

// The folders below the library's root.
std::vector<qint32> subfolders()
{
    // Callers for which folder 0 is also a valid target append 0 themselves, which also keeps
    // their list from being empty.
    std::vector<qint32> ids;
    for (const qint32 id : idsOf<ObjectFolder>(ShowArray::ObjectFolder))
        if (id != qint32(FixedObject::MediaLibraryRoot))
            ids.push_back(id);
    return ids;
}

// The set form that the commands working on several objects take, here holding a single id.
bitvector oneOf(uint64_t size, qint32 id)
{
    // size is only a lower bound: with size 64 and id 70 the set gets 71 bits, so that set() stays
    // in range however many objects a sequence creates.
    bitvector set(std::max<uint64_t>(size, uint64_t(id) + 1));
    set.set(uint64_t(id));
    return set;
}

// A playlist's stored form without its free slots: undoing an insertion frees the slot the
// action took, which stays as a free slot at the end of the playlist's slots.
QString playlistForm(const Playlist &p)
{
    // The actions are inserted anew into an empty playlist, which is what leaves the free slots
    // behind. Properties are copied one by one, so a property of Playlist that is not copied here
    // keeps its default in n, and a command that fails to restore it would go unnoticed.
    Playlist n;
    n.setNumber(p.number());
    n.setName(p.name());
    n.setPriority(p.priority());
    n.setPanoramaId(p.panoramaId());
    n.setColour(p.colour());
    n.setFade(p.fade());
    n.setButtonBackgroundColour(p.buttonBackgroundColour());
    n.setButtonImagePath(p.buttonImagePath());
    n.setButtonImageResource(p.buttonImageResource());
    n.setButtonTextColour(p.buttonTextColour());
    // The new playlist hands out its own action ids, so the original ones are recorded beside the
    // bytes. Ids 0 and 2 in Main with the other sections empty give "| 0 2 | |"; the bars keep an
    // action that moved to another section from looking the same.
    QStringList order;
    for (const qint32 section : {Playlist::Start, Playlist::Main, Playlist::End}) {
        // Main is never enabled explicitly. The other two are enabled only where the original has
        // them, so an enabled but empty section still differs from a disabled one.
        if (section != Playlist::Main && p.isSectionEnabled(section))
            n.enableSection(section);
        for (const quint32 id : p.actionIds(section)) {
            // quint32(-1) is the largest position and serves as "at the end", which keeps the
            // actions in their order.
            n.insertAction(*p.action(id), section, quint32(-1));
            order << QString::number(id);
        }
        order << QStringLiteral("|");
    }
    n.setLoop(p.isLooping());
    n.setShownOnOverride(p.isShownOnOverride());
    return ShowSnapshot::storedBytes(n) + QStringLiteral(" ids ") + order.join(QLatin1Char(' '));
}

// The location as the comparison sees it: without sequence numbers and counters, media
// resources by their keys (ShowSnapshot), playlists without free slots.
QStringList locationForm()
{
    const ShowSnapshot::Snapshot s = ShowSnapshot::take();
    QStringList lines;
    // The slash belongs to the prefix so that the key of one array does not also match an array
    // whose number merely starts with the same digits, such as 2 and 21.
    const QString playlistPrefix = QStringLiteral("%1/").arg(ShowArray::Playlist);
    for (const auto &[where, bytes] : s.objects) {
        if (where.startsWith(playlistPrefix)) {
            // What follows the prefix in the key is the object id. The playlist is then read from
            // the live database rather than from the snapshot's bytes, which works because the
            // snapshot was taken just above with no change in between.
            const Archive::ObjectId id = Archive::ObjectId(where.mid(playlistPrefix.size()).toInt());
            const Archive::ObjectPtr<Playlist> p = Archive::findObject(ShowArray::Playlist, id, 0);
            lines << where + QLatin1Char(' ') + playlistForm(*p);
        } else {
            lines << where + QLatin1Char(' ') + bytes;
        }
    }
    lines << s.resources;
    lines << ShowSnapshot::countLines(s.usage);
    // The store lists its files in the order it met them, which a reopened location need not keep.
    lines.sort();
    return lines;
}

// Where playlist numbers go wrong: two playlists holding one number, or an unnamed playlist
// holding none. Empty when neither.
QString numberFault(const QString &when)
{
    // Maps each number to the first playlist found holding it, so that a clash can name both
    // playlists.
    QMap<quint32, qint32> holders;
    Archive::TypedIterator<Playlist> it(Archive::objectIterator(ShowArray::Playlist, 0));
    while (it.next()) {
        const Playlist &p = *it.current();
        const qint32 id = qint32(it.current().objectId());
        // Number 0 means that no number is held. That is allowed for a named playlist, and a named
        // playlist may hold a number too, as the fixture's "Older" does; only having neither is a
        // fault.
        if (p.number() == 0 && p.name().isEmpty())
            return when + QStringLiteral(": unnamed playlist %1 holds no number").arg(id);
        if (p.number() != 0 && holders.contains(p.number()))
            return when + QStringLiteral(": playlists %1 and %2 both hold number %3").arg(holders.value(p.number())).arg(id).arg(p.number());
        // Zero is left out because several named playlists may share it.
        if (p.number() != 0)
            holders.insert(p.number(), id);
    }
    return QString();
}

// The first line where two forms differ, both sides.
QString firstDifference(const QStringList &expected, const QStringList &actual)
{
    // Runs to the longer of the two lists, so a surplus line at the end is found as well. The
    // lines are sorted, so a missing one shifts those after it: expected a, b, c against a, c
    // reports "expected b, found c" although c itself is unchanged. Whole lines are compared; only
    // the message is cut to 300 characters.
    for (int i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString e = i < expected.size() ? expected.at(i) : QStringLiteral("(nothing)");
        const QString a = i < actual.size() ? actual.at(i) : QStringLiteral("(nothing)");
        if (e != a)
            return QStringLiteral("expected %1\n    found %2").arg(e.left(300), a.left(300));
    }
    return QString();
}

} // namespace

// Qt Test calls initTestCase() once and cleanup() after each test function and each data row. The
// members below describe the location now open and are replaced by the next openLocation(), except
// m_failingKind, which a test sets and resets itself.
class tst_CommandSequences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    // Qt Test ties this to sequences() by its name: each row added here is one call of that
    // function.
    void sequences_data();
    void sequences();
    void shrinkingKeepsAFailure();

private:
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    // Opens the small location in a fresh folder.
    void openLocation();
    void closeLocation();
    // Pushes the step's command; false when it could not execute (nothing pushed).
    bool place(const Step &step);
    QString describe(const Step &step) const;
    // Runs the steps with the walk of seed; empty when every check held, else what failed.
    QString run(const std::vector<Step> &steps, quint32 seed);
    QString runChecked(const std::vector<Step> &steps, quint32 seed);
    std::vector<Step> generate(quint32 seed) const;
    std::vector<Step> shrink(std::vector<Step> steps, quint32 seed);

    // Holds all files of the location, including the source media, and deletes them when it is
    // reset, so it has to outlive the open database.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestMediaDecoder> m_decoder;
    ShowFixture m_show;
    QString m_image;
    // The source files of the clips X, Y and Z. Imports and relinks pick from the same three, so
    // several clips can come to share one file.
    QString m_media[3];
    // Filled by the hooks of initTestCase() and emptied by openLocation(). run() ends at the first
    // entry, so entries do not pile up over several steps.
    QStringList m_errors;
    // Fault injection for shrinkingKeepsAFailure: a run fails once this step kind was placed.
    int m_failingKind = -1;
};

namespace {

// The order must match kindNames. generate() draws below KindCount, so adding or removing a kind
// changes the sequences of all seeds, and a seed noted from an earlier failure then no longer
// reproduces it.
enum Kind {
    NewFolder,
    DeleteFolder,
    DeleteClip,
    RenameClip,
    MoveClip,
    NewPlaylist,
    CopyPlaylist,
    DeletePlaylist,
    RenamePlaylist,
    PlaylistPanorama,
    InsertMedia,
    ButtonImage,
    NewSchedule,
    DeleteSchedule,
    SchedulePlaylist,
    NewUser,
    DeleteUser,
    NewPanorama,
    CopyPanorama,
    DeletePanorama,
    NewContent,
    DeleteContent,
    PanoramaImage,
    ApplyNewPlaylist,
    ImportClip,
    MoveContent,
    ApplyEditedPlaylist,
    ActionToDelay,
    SwapActions,
    RelinkClip,
    OverrideImage,
    DialogCopyPlaylist,
    KindCount
};

// Matched to Kind by position alone. The size is fixed to KindCount: a surplus name does not
// compile, but a forgotten one leaves a null pointer at the end, which describe() would then use.
const char *const kindNames[KindCount] = {
    "new folder",      "delete folder",   "delete clip",    "rename clip",       "move clip",
    "new playlist",    "copy playlist",   "delete playlist", "rename playlist",  "playlist panorama",
    "insert media",    "button image",    "new schedule",   "delete schedule",   "schedule playlist",
    "new user",        "delete user",     "new panorama",   "copy panorama",     "delete panorama",
    "new content",     "delete content",  "panorama image", "apply new playlist", "import clip",
    "move content",    "apply edited playlist", "action to delay", "swap actions",
    "relink clip",     "override image",  "dialog copy playlist",
};

} // namespace

// The hooks only collect text, because they are called from within a command, where a test macro
// could do no more than leave the hook itself. run() turns the collected text into the failure of
// the step just done.
void tst_CommandSequences::initTestCase()
{
    ArchiveCommand::archiveExceptionHook = [this](ArchiveCommand *c, const Archive::archive_exception &e) {
        m_errors << QStringLiteral("%1: store error %2 (%3)")
                        .arg(c->text())
                        .arg(e.code())
                        .arg(QString::fromUtf8(e.what()));
    };
    ArchiveCommand::otherExceptionHook = [this](ArchiveCommand *c) {
        m_errors << c->text() + QStringLiteral(": error");
    };
}

// After runChecked() the location is already closed, so this is usually a second closing; it
// matters when a test function is left early.
void tst_CommandSequences::cleanup()
{
    closeLocation();
}

// Used for each run, also for those made while shrinking, so it must build the same location with
// the same ids each time. The test macros in here leave only this function, or only the lambda
// they stand in; run() therefore asks for the failure afterwards.
void tst_CommandSequences::openLocation()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    QVERIFY(root.mkpath(QStringLiteral("work/resources")));
    QVERIFY(root.mkdir(QStringLiteral("media")));
    for (int i = 0; i < 3; ++i) {
        m_media[i] = m_dir->filePath(QStringLiteral("media/clip%1.mp4").arg(i));
        // The number at the end gives each file different content, so the three clips are three
        // distinct files to the resource store.
        FileTest::writeFile(m_media[i], QByteArray("media clip ") + QByteArray::number(i));
    }
    m_image = m_dir->filePath(QStringLiteral("media/button.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(m_image));
    m_decoder = std::make_unique<TestMediaDecoder>();
    // Without this, an error from the previous run would fail the first step of this one, and
    // shrinking would drop steps for the wrong reason.
    m_errors.clear();

    QCOMPARE(ShowDatabase::create(0), 0);
    Archive::LoadParameters start;
    start.path = m_dir->filePath(QStringLiteral("work/location.suld"));
    start.openExisting = false;
    Archive::loadDatabase(start, 0);
    ShowDatabase::ensureFixedObjects(0);
    PanoramaContent::resetContentCounters();
    // Ids kept from the previous location would be meaningless in the new one.
    m_show = ShowFixture();
    const QString work = m_dir->filePath(QStringLiteral("work"));
    // The clips first, so that the fixture's playlists play X (0) and Z (2).
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
        store->initialise(work, 0);
        // createFolder() fills in folderId, which the next folder and the clips need, so the
        // folders have to be made in this order. The result is G inside F, with X in F, Y in G and
        // Z in folder 0: deleting F thus touches a nested folder and two clips, while Z stays.
        VeskOperations::ObjectFolderUndoData f;
        f.parentId = 0;
        VeskOperations::createFolder(QStringLiteral("F"), f);
        VeskOperations::ObjectFolderUndoData g;
        g.parentId = f.folderId;
        VeskOperations::createFolder(QStringLiteral("G"), g);
        VeskOperations::MediaClipUndoData x(f.folderId, -1), y(g.folderId, -1), z(0, -1);
        VeskOperations::createMediaClip(m_media[0], QStringLiteral("X"), x);
        VeskOperations::createMediaClip(m_media[1], QStringLiteral("Y"), y);
        VeskOperations::createMediaClip(m_media[2], QStringLiteral("Z"), z);
        // The playlists below name their clips by these ids, so a change in how ids are handed out
        // must show up here and not as an odd failure later on.
        QCOMPARE(x.objectId, 0u);
        QCOMPARE(z.objectId, 2u);
    });
    ShowTest::edit([&] {
        m_show.firstPanorama = ShowTest::add(ShowArray::Panorama, new Panorama);
        m_show.secondPanorama = ShowTest::add(ShowArray::Panorama, new Panorama);
        // Gives the first panorama two content instances and the second one, so deleting either
        // panorama has content to take along and to bring back.
        for (const Archive::ObjectId panorama : {m_show.firstPanorama, m_show.firstPanorama, m_show.secondPanorama}) {
            auto *instance = new PanoramaContentInstance;
            instance->setPanoramaId(panorama);
            ShowTest::add(ShowArray::PanoramaContent, instance);
        }
        m_show.playlistA = m_show.addPlaylist(1, {0, -1, 2});
        m_show.playlistB = m_show.addPlaylist(2, {2});
        // Named, yet holding a number, as playlists of older files may.
        const Archive::ObjectId older = m_show.addPlaylist(3, {0});
        Archive::ObjectPtr<Playlist>(Archive::editObject(ShowArray::Playlist, older, 0))->setName(QStringLiteral("Older"));
        auto s = VeskOperations::newSchedule(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC), 60);
        s->setPlaylistId(m_show.playlistA);
        VeskOperations::addSchedule(s, m_show.schedule);
    });
    // The stack has to be empty when run() records its first form, since states[0] belongs to
    // stack index 0.
    UndoController::instance()->clear();
}

// The order matters: the commands go while the database they worked on is still open, and the
// folder goes last because the location's files lie in it. It is called once by runChecked() and
// again by cleanup(), so each step has to stand being repeated with nothing open.
void tst_CommandSequences::closeLocation()
{
    UndoController::instance()->clear();
    QCoreApplication::sendPostedEvents();
    // Drops whatever is still queued for any object, so that nothing posted for this location is
    // delivered once it is closed or while the next one is open.
    QCoreApplication::removePostedEvents(nullptr);
    ShowTest::closeLocation();
    m_decoder.reset();
    m_dir.reset();
}

// The same seed gives the same steps on each call, which lets a failing seed be repeated from its
// number alone. The steps are drawn one after another, so raising CommandsPerSequence only adds
// steps at the end of each seed's sequence.
std::vector<Step> tst_CommandSequences::generate(quint32 seed) const
{
    QRandomGenerator random(seed);
    std::vector<Step> steps;
    // Values in a braced list are evaluated from left to right, so the draws land in kind, a, b
    // and c in this order with any compiler. As function arguments their order would be open.
    for (int i = 0; i < CommandsPerSequence; ++i)
        steps.push_back({int(random.bounded(int(KindCount))), random.generate(), random.generate(), random.generate()});
    return steps;
}

QString tst_CommandSequences::describe(const Step &step) const
{
    // Prints the raw numbers and not the ids they picked, so a reported step can be written back
    // as a Step and run again.
    return QStringLiteral("%1 (%2 %3 %4)").arg(QLatin1String(kindNames[step.kind])).arg(step.a).arg(step.b).arg(step.c);
}

// The ids are read anew on each call, so a step acts on what the steps before it left. In each
// case the >= 0 tests stand before the push, so with no target no command is even created. A step
// that returns false leaves no trace in the recorded states.
bool tst_CommandSequences::place(const Step &step)
{
    const auto push = [](ArchiveCommand *command) { return ShowTest::pushIfExecutable(command); };
    const std::vector<qint32> clips = idsOf<MediaClip>(ShowArray::MediaClip);
    const std::vector<qint32> playlists = idsOf<Playlist>(ShowArray::Playlist);
    const std::vector<qint32> schedules = idsOf<Schedule>(ShowArray::Schedule);
    const std::vector<qint32> panoramas = idsOf<Panorama>(ShowArray::Panorama);
    const std::vector<qint32> contents = idsOf<PanoramaContentInstance>(ShowArray::PanoramaContent);
    // One number serves several arrays: a = 7 picks index 1 of three clips and also index 1 of two
    // playlists. Cases that need a second, independent target pick again with b.
    const qint32 clip = pick(clips, step.a);
    const qint32 playlist = pick(playlists, step.a);
    const qint32 panorama = pick(panoramas, step.b);
    const qint32 schedule = pick(schedules, step.a);
    switch (step.kind) {
    case NewFolder: {
        std::vector<qint32> folders = subfolders();
        folders.push_back(0);
        return push(new CreateObjectFolderCommand(pick(folders, step.a)));
    }
    case DeleteFolder: {
        const qint32 folder = pick(subfolders(), step.a);
        // The command takes tags that name database, array and object, which is why the next case
        // can delete a single clip with the same command.
        return folder >= 0
               && push(new DeleteObjectFolderCommand({Archive::ObjectTag(0, ShowArray::ObjectFolder, Archive::ObjectId(folder))}));
    }
    case DeleteClip:
        return clip >= 0
               && push(new DeleteObjectFolderCommand({Archive::ObjectTag(0, ShowArray::MediaClip, Archive::ObjectId(clip))}));
    case RenameClip:
        return clip >= 0 && push(new RenameMediaClipCommand(clip, QStringLiteral("Clip %1").arg(step.b % 100)));
    case MoveClip: {
        std::vector<qint32> folders = subfolders();
        folders.push_back(0);
        MediaClipFolderRecord record;
        // The record is filled even when clip is -1; the test before the push keeps it from being
        // used then.
        record.clips.push_back({QString(), QString(), clip});
        return clip >= 0 && push(new MoveMediaClipCommand(record, pick(folders, step.b)));
    }
    case NewPlaylist:
        return push(new CreatePlaylistCommand);
    case CopyPlaylist:
        return playlist >= 0 && push(new DuplicatePlaylistCommand(playlist));
    case DeletePlaylist:
        return playlist >= 0 && push(new DeletePlaylistCommand(playlist));
    case RenamePlaylist:
        // With only five names, repeats are common in a sequence: several playlists can share a
        // name, and renaming one twice in a row can merge on the stack, which run() has to follow.
        return playlist >= 0 && push(new RenamePlaylistCommand(playlist, QStringLiteral("Evening %1").arg(step.b % 5)));
    case PlaylistPanorama:
        // -1 takes the panorama away, which happens for a third of the numbers and also when there
        // is no panorama left.
        return playlist >= 0 && push(new SetPlaylistPanoramaCommand(playlist, step.c % 3 == 0 ? -1 : panorama));
    case InsertMedia:
        // The action's clip is picked with b and not with a; clip >= 0 merely shows that there is
        // a clip to pick. The position is -1, 0 or 1: c = 5 gives 5 % 3 - 1 = 1. The cast comes
        // before the subtraction, since an unsigned 0 - 1 would wrap to 4294967295.
        return playlist >= 0 && clip >= 0
               && PlaylistOperationCommand::create(
                   nullptr, playlist,
                   new InsertPlayActionOp(ShowTest::mediaAction(Archive::ObjectId(pick(clips, step.b))), Playlist::Main,
                                          qint64(step.c % 3) - 1));
    case ButtonImage:
        return playlist >= 0
               && push(new SetPlaylistBackgroundImagePathCommand(oneOf(64, playlist), step.c % 2 ? m_image : QString()));
    case NewSchedule:
        // The day runs from 1 to 28, so the date is always valid. A quarter of the numbers creates
        // the schedule without a playlist.
        return push(new CreateScheduleCommand(QDateTime(QDate(2026, 5, 1 + int(step.b % 28)), QTime(20, 0), Qt::UTC),
                                              600, step.c % 4 == 0 ? -1 : playlist));
    case DeleteSchedule:
        return schedule >= 0 && push(new DeleteScheduleCommand(schedule));
    case SchedulePlaylist:
        return schedule >= 0
               && push(new SetSchedulePlaylistCommand(schedule, step.c % 4 == 0 ? -1 : pick(playlists, step.b)));
    case NewUser:
        return push(new CreateUserCommand(QStringLiteral("User %1").arg(step.a % 50), int(step.b % 3),
                                          QByteArray(32, char('a' + step.c % 26))));
    case DeleteUser: {
        const qint32 user = pick(idsOf<User>(ShowArray::User), step.a);
        return user >= 0 && push(new DeleteUserCommand(user));
    }
    case NewPanorama:
        return push(new CreatePanoramaCommand(QSize(1024, 768)));
    case CopyPanorama:
        return panorama >= 0 && push(new DuplicatePanoramaCommand(panorama));
    case DeletePanorama:
        return panorama >= 0 && push(new DeletePanoramasCommand(quint32(panorama)));
    case NewContent:
        return panorama >= 0
               && push(new CreatePanoramaContentInstanceCommand(panorama, -1, 4, QPoint(int(step.c % 400), 40),
                                                                QSize(200, 100), 0));
    case DeleteContent: {
        const qint32 content = pick(contents, step.a);
        if (content < 0)
            return false;
        // The command wants the panorama that holds the content, so it is read from the instance
        // and not taken from the panorama picked above, which may be another one.
        const Archive::ObjectPtr<PanoramaContentInstance> instance =
            Archive::findObject(ShowArray::PanoramaContent, Archive::ObjectId(content), 0);
        return push(new DeletePanoramaContentInstancesCommand(oneOf(5000, content), qint32(instance->panoramaId())));
    }
    case PanoramaImage:
        return panorama >= 0
               && push(new SetPanoramaBackgroundImagePathCommand(oneOf(50, panorama), step.c % 2 ? m_image : QString()));
    case ApplyNewPlaylist: {
        // The new playlist has no id until the command runs, so NewObject stands in for it. The
        // schedule can refer to it in the same way, and both go into one ApplyCommand and thus
        // make one undo step.
        auto *apply = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
        Archive::ObjectPtr<Playlist> p(new Playlist);
        p->setPanoramaId(Archive::ObjectId(panorama));
        p->setNumber(VeskOperations::peekNumber(ShowArray::Playlist));
        if (clip >= 0)
            p->insertAction(ShowTest::mediaAction(Archive::ObjectId(clip)), Playlist::Main, quint32(-1));
        // An action left at its defaults, so the playlist has an action even when the location
        // holds no clip.
        p->insertAction(MediaPlayAction(), Playlist::Main, quint32(-1));
        apply->setPlaylist(ApplyCommand::NewObject, p);
        // An existing schedule applied with it keeps or takes the new playlist.
        if (schedule >= 0 && step.c % 2 == 0) {
            auto s = ShowFixture::copyOf<Schedule>(ShowArray::Schedule, Archive::ObjectId(schedule));
            // An odd c leaves the schedule out. Of the even ones, c = 4 points the schedule at the
            // new playlist, while c = 6 (6 % 4 = 2) changes only its duration and keeps its
            // playlist.
            if (step.c % 4 == 0)
                s->setPlaylistId(ApplyCommand::NewObject);
            else
                s->setDurationSeconds(900);
            apply->setSchedule(Archive::ObjectId(schedule), s);
        }
        return push(apply);
    }
    case ImportClip: {
        std::vector<qint32> folders = subfolders();
        folders.push_back(0);
        // The file may already belong to a clip, so importing also covers a file the store has met
        // before.
        return push(new ImportMediaClipCommand({m_media[step.b % 3]}, pick(folders, step.a), -1));
    }
    case MoveContent: {
        const qint32 content = pick(contents, step.a);
        if (content < 0)
            return false;
        const Archive::ObjectPtr<PanoramaContentInstance> instance =
            Archive::findObject(ShowArray::PanoramaContent, Archive::ObjectId(content), 0);
        // x runs from 1 to 7 and y is 3, so the point is never (0, 0).
        return push(new MovePanoramaContentsCommand(oneOf(5000, content), QPoint(int(step.b % 7) + 1, 3),
                                                    qint32(instance->panoramaId())));
    }
    case ApplyEditedPlaylist: {
        if (playlist < 0)
            return false;
        // The editor's working copy: one action plays another clip, or goes.
        auto p = ShowFixture::copyOf<Playlist>(ShowArray::Playlist, Archive::ObjectId(playlist));
        const std::vector<quint32> actions = p->actionIds(Playlist::Main);
        if (!actions.empty()) {
            const quint32 action = actions[step.b % actions.size()];
            // c = 3 removes the picked action and c = 4 replaces it. An empty main section skips
            // both, and the step then changes only the name and the number.
            if (step.c % 3 == 0)
                p->removeAction(action);
            else
                p->replaceAction(action, ShowTest::mediaAction(Archive::ObjectId(pick(clips, step.c))));
        }
        // Named as the editor names it: a named playlist holds no number.
        p->setName(QStringLiteral("Edited %1").arg(step.c % 5));
        p->setNumber(0);
        auto *apply = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
        apply->setPlaylist(Archive::ObjectId(playlist), p);
        return push(apply);
    }
    case ActionToDelay:
        // The index 0 to 2 is drawn without a look at the playlist, so it can lie past its last
        // action. The same holds for the swap below, where both positions may also be equal.
        return playlist >= 0
               && PlaylistOperationCommand::create(
                   nullptr, playlist, new SetPlayActionsTypeOp(Playlist::Main, step.b % 3, PlayAction::Delay, QVariant()));
    case SwapActions:
        return playlist >= 0
               && PlaylistOperationCommand::create(
                   nullptr, playlist, new SwapPlayActionsOp(Playlist::Main, qint64(step.b % 3), qint64(step.c % 3)));
    case RelinkClip:
        return clip >= 0 && push(new SetMediaClipPathCommand(clip, m_media[step.b % 3]));
    case OverrideImage:
        return push(new SetOverrideBackgroundImagePathCommand(step.c % 2 ? m_image : QString()));
    case DialogCopyPlaylist: {
        // "Duplicate and edit..." of the schedule editor, saved at once.
        DialogUndoController dialog;
        // The dialog's own steps do not count; the step is placed only if apply() made the main
        // stack grow. Without this comparison run() would take an unchanged count for a merge and
        // overwrite the state of the command on top.
        const int before = stack()->count();
        return playlist >= 0 && dialog.duplicatePlaylist(Archive::ObjectId(playlist)) && dialog.apply()
               && stack()->count() > before;
    }
    default:
        return false;
    }
}

// run() returns from many places with the location still open. Closing it here covers them all,
// and the text is kept from before the closing.
QString tst_CommandSequences::runChecked(const std::vector<Step> &steps, quint32 seed)
{
    const QString failure = run(steps, seed);
    closeLocation();
    return failure;
}

QString tst_CommandSequences::run(const std::vector<Step> &steps, quint32 seed)
{
    openLocation();
    // A failed test macro in openLocation() returned only from there, so without this test the
    // steps would run on a half-made location.
    if (QTest::currentTestFailed())
        return QStringLiteral("the location could not be made");
    AcceptingPrompt prompt;
    // states[i]: the location after the i-th command on the stack.
    std::vector<QStringList> states{locationForm()};
    // Used only during the walk, where undo and redo move the index but must leave the number of
    // commands alone. Queued events are delivered first, so that changes made through them are
    // part of what is compared.
    const auto check = [&](const QString &when) -> QString {
        QCoreApplication::sendPostedEvents();
        if (!m_errors.isEmpty())
            return when + QStringLiteral(": ") + m_errors.join(QStringLiteral("; "));
        if (stack()->count() != int(states.size()) - 1)
            return when
                   + QStringLiteral(": the stack holds %1 commands, not %2").arg(stack()->count()).arg(states.size() - 1);
        // The stack index is the number of commands now done: with 12 commands, one undo leaves
        // index 11, and the location must equal states[11].
        const QString difference = firstDifference(states.at(size_t(stack()->index())), locationForm());
        if (!difference.isEmpty())
            return when + QStringLiteral(": the location differs from its first visit: ") + difference;
        const QString drift = ShowSnapshot::recountDifference();
        if (!drift.isEmpty())
            return when + QStringLiteral(": the counts differ from a recount: ") + drift;
        return numberFault(when);
    };
    // All pushes happen before the first undo, so the index is at the top each time and no push
    // cuts off commands waiting for a redo.
    for (const Step &step : steps) {
        if (!place(step))
            continue;
        QCoreApplication::sendPostedEvents();
        if (!m_errors.isEmpty())
            return QStringLiteral("do %1: ").arg(describe(step)) + m_errors.join(QStringLiteral("; "));
        // Comes after the test for real errors, so an actual store error is reported as such even
        // while a fault is injected.
        if (step.kind == m_failingKind)
            return QStringLiteral("do %1: the injected fault").arg(describe(step));
        // states holds one form more than the stack had commands. With three forms the stack held
        // two: a count of 3 is a new command, 2 a merge into the top one, and 1 a merge that
        // cancelled the top one. Anything else, such as one step pushing two commands, is a
        // failure.
        if (stack()->count() == int(states.size())) {
            states.push_back(locationForm());
        } else if (stack()->count() == int(states.size()) - 1 && stack()->count() > 0) {
            // Merged into the command below it (a repeated rename): that step now ends here.
            states.back() = locationForm();
        } else if (stack()->count() == int(states.size()) - 2) {
            // Merged back to where the command below began (a rename back to the first name):
            // the stack drops that command, and the location is as it was before it.
            states.pop_back();
            const QString difference = firstDifference(states.back(), locationForm());
            if (!difference.isEmpty())
                return QStringLiteral("do %1: a step undone by merging left the location changed: ").arg(describe(step))
                       + difference;
        } else {
            return QStringLiteral("do %1: the stack holds %2 commands").arg(describe(step)).arg(stack()->count());
        }
        // Made after each step as well as during the walk, so a count that a later command would
        // happen to set right again is still caught at the step that broke it.
        const QString drift = ShowSnapshot::recountDifference();
        if (!drift.isEmpty())
            return QStringLiteral("do %1: the counts differ from a recount: ").arg(describe(step)) + drift;
        const QString numbers = numberFault(QStringLiteral("do %1").arg(describe(step)));
        if (!numbers.isEmpty())
            return numbers;
    }
    // Down to the bottom, then up to the top, each way with steps the other way mixed in.
    QRandomGenerator walk(seed ^ 0x5eedu);
    const int top = stack()->count();
    for (const bool down : {true, false}) {
        while (down ? stack()->index() > 0 : stack()->index() < top) {
            // One step in four goes against the current direction. On the way down, back = false
            // gives an undo and back = true a redo; on the way up it is the other way round.
            const bool back = walk.bounded(4) == 0;
            const bool undo = down != back;
            // Against the direction there may be nothing to do, such as a redo at the very top.
            // The next round draws again, and the loop still ends because steps in its own
            // direction are three times as likely.
            if (undo ? !stack()->canUndo() : !stack()->canRedo())
                continue;
            // Read before the step, since the stack offers the text of a different command
            // afterwards.
            const QString text = undo ? stack()->undoText() : stack()->redoText();
            undo ? stack()->undo() : stack()->redo();
            const QString failure = check(QStringLiteral("%1 %2 at %3")
                                              .arg(undo ? QStringLiteral("undo") : QStringLiteral("redo"), text)
                                              .arg(stack()->index()));
            if (!failure.isEmpty())
                return failure;
        }
    }
    // Saved and reopened, the location is the same, and so are the counts the open makes.
    const QStringList saved = locationForm();
    // The commands belong to the database that is about to be deleted, so they go first.
    UndoController::instance()->clear();
    Archive::saveDatabase(0, 1);
    Archive::deleteDatabase(0);
    if (ShowDatabase::create(0) != 0)
        return QStringLiteral("reopened: no database 0");
    // Unlike in openLocation(), openExisting is left at its default here, because the file has
    // just been saved.
    Archive::LoadParameters parameters;
    parameters.path = m_dir->filePath(QStringLiteral("work/location.suld"));
    Archive::loadDatabase(parameters, 0);
    ShowDatabase::ensureFixedObjects(0);
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
        store->initialise(m_dir->filePath(QStringLiteral("work")), 0);
    });
    ConcatenatingMessageHandler messages;
    // The usage tables are made anew from the loaded objects. As locationForm() includes usage and
    // resources, the comparison below also holds the counts kept live through the whole walk
    // against freshly built ones.
    if (!VeskOperations::rebuildUsageTables(messages))
        return QStringLiteral("reopened: ") + messages.join(QLatin1Char(' '));
    const QString difference = firstDifference(saved, locationForm());
    if (!difference.isEmpty())
        return QStringLiteral("reopened: the location differs: ") + difference;
    return QString();
}

// Expects steps that fail. It returns a sequence that still fails but would pass with any single
// step dropped; dropping two at once is not tried. Any failure counts, so the result may fail for
// a different reason than the original did. Each run builds a whole location: 20 steps can take up
// to 20 + 19 + ... + 1 = 210 runs.
std::vector<Step> tst_CommandSequences::shrink(std::vector<Step> steps, quint32 seed)
{
    bool dropped = true;
    while (dropped) {
        dropped = false;
        for (size_t i = 0; i < steps.size(); ++i) {
            std::vector<Step> shorter = steps;
            shorter.erase(shorter.begin() + qptrdiff(i));
            if (!runChecked(shorter, seed).isEmpty()) {
                steps = shorter;
                dropped = true;
                // The search begins again at the first step, because a step that was needed before
                // may be superfluous now that another is gone.
                break;
            }
        }
    }
    return steps;
}

void tst_CommandSequences::sequences_data()
{
    QTest::addColumn<quint32>("seed");
    int count = FixedSeeds;
    bool ok = false;
    // When the variable is unset or not a number, ok is false and only the fixed seeds run. A
    // value of 10 gives the seeds 1 to 50.
    const int more = qEnvironmentVariableIntValue("TESSARON_SEQUENCE_SEEDS", &ok);
    if (ok && more > 0)
        count += more;
    for (int seed = 1; seed <= count; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << quint32(seed);
}

void tst_CommandSequences::sequences()
{
    QFETCH(quint32, seed);
    const std::vector<Step> steps = generate(seed);
    const QString failure = runChecked(steps, seed);
    if (failure.isEmpty())
        return;
    // Reached only for a failing seed, so passing seeds cost one run each.
    const std::vector<Step> shortest = shrink(steps, seed);
    QStringList lines;
    for (const Step &step : shortest)
        lines << describe(step);
    // The shortest sequence is run once more because shrink() keeps no messages, and its failure
    // may read differently from the first one. The three texts go into one arg() call, so a
    // percent sign inside one of them is not taken for a placeholder.
    QFAIL(qPrintable(QStringLiteral("seed %1: %2\nshortest failing sequence:\n  %3\nit fails with: %4")
                         .arg(seed)
                         .arg(failure, lines.join(QStringLiteral("\n  ")), runChecked(shortest, seed))));
}

// With a fault that strikes whenever one kind of command is done, the shrinking keeps exactly
// that command.
void tst_CommandSequences::shrinkingKeepsAFailure()
{
    // Has to be set before the first run and stay set through shrink(), since each attempt decides
    // by it whether the sequence still fails.
    m_failingKind = NewPlaylist;
    std::vector<Step> steps = generate(3);
    // Makes sure that the sequence holds the failing kind, whatever seed 3 generates. Creating a
    // playlist needs no target, so this step can be placed at any point of the sequence.
    steps.insert(steps.begin() + 5, Step{NewPlaylist, 1, 2, 3});
    QVERIFY(!runChecked(steps, 3).isEmpty());
    const std::vector<Step> shortest = shrink(steps, 3);
    // Reset before the comparisons, since a failing QCOMPARE leaves the function at once and the
    // fault would then stay on for later tests.
    m_failingKind = -1;
    QCOMPARE(shortest.size(), size_t(1));
    QCOMPARE(shortest.front().kind, int(NewPlaylist));
}

QTEST_MAIN(tst_CommandSequences)
#include "tst_commandsequences.moc"
