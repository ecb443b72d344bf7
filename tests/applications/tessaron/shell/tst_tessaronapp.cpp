// The main program's application object over real locations: what a new location holds, the
// checks made while one opens (against files the test writes), the change slots as a stand-in
// GUI manager sees them, the sync server on its preferred port, the crash record in a shared
// segment made as the crash client would, and what a close leaves behind. One application
// object per process, in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "location/breaklockprompt.h"
#include "location/tessaronproject.h"
#include "locationfile.h"
#include "platform/processorcount.h"
#include "shellwidgets/clipboard.h"
#include "shellwidgets/locationlogin.h"
#include "shellwidgets/objecteditrequestevent.h"
#include "shellwidgets/usermodel.h"
#include "shellwidgets/veskpreferences.h"
#include "commands/deletedraftelprojectscommand.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/importmediaclipcommand.h"
#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "commands/undocontroller.h"
#include "draftelprojectfiles.h"
#include "gui_kit/shellservices.h"
#include "lx_objects/nodekey.h"
#include "lx_objects/objectfolder.h"
#include "model/draftelprojectchangeevent.h"
#include "model/draftelprojectstore.h"
#include "model/locationservices.h"
#include "model/mediaclip.h"
#include "model/mediaclipusage.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/objectfolderusage.h"
#include "model/overrideproperties.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramausage.h"
#include "model/panoramaviewstate.h"
#include "model/acceptedlogins.h"
#include "model/passworddigest.h"
#include "model/passwordstore.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/playlistusage.h"
#include "model/project.h"
#include "model/projectusage.h"
#include "model/usagetracking.h"
#include "model/projectviewstate.h"
#include "model/resourcemanager.h"
#include "model/schedule.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "model/userusage.h"
#include "media/mediacliplibrarymodel.h"
#include "media/mediadecoder.h"
#include "media/objectfoldermodel.h"
#include "model/mediaclipmodel.h"
#include "shell/applicationlaunchedevent.h"
#include "shell/showlaunchdialogevent.h"
#include "shell/tessaronapp.h"
#include "shell/tessarongui.h"
#include "sync/syncserver.h"

#include "forkedchild.h"
#include "freeport.h"
#include "mediatesthelpers.h"
#include "programhome.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "archive/archive.h"
#include "files/loadparameters.h"
#include "platform/sharedclientrecord.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"
#include "streams/productconstants.h"
#include "utils/bitvector.h"

#include <QAction>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTimeZone>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>
#include <unistd.h>

using Shape = std::function<void(int db)>;
Q_DECLARE_METATYPE(Shape)

namespace {

// The change lists it receives, one line each: "+" added, "-" removed, "~" changed ids.
template <typename T>
QString describe(const char *name, const TypedArrayChange<T> &change)
{
    QStringList added, removed, changed;
    for (const auto &object : change.added)
        added << QString::number(object.objectId());
    for (const auto &object : change.removed)
        removed << QString::number(object.objectId());
    for (const auto &[before, after] : change.changed)
        changed << QString::number(after.objectId());
    return QStringLiteral("%1 +%2 -%3 ~%4")
        .arg(QLatin1String(name), added.join(QLatin1Char(',')), removed.join(QLatin1Char(',')),
             changed.join(QLatin1Char(',')));
}

// Stands in for the main windows: logs what the application asks of them, in order.
class FakeGui : public TessaronGui
{
public:
    ~FakeGui() override { destroyProgress(); }

    QStringList log;
    int edits = 0;
    bool editsOnGuiThread = true;
    // Run after a panorama change is logged, as a view that reacts to one would.
    std::function<void()> afterPanoramaChange;
    // Fails the opening once the location's services have started.
    bool failOpening = false;

    void setWindowsModified(bool modified) override { log << QStringLiteral("modified %1").arg(modified); }
    void setCurrentProject(int id) override
    {
        log << (id == -1 ? QStringLiteral("current none") : QStringLiteral("current location"));
    }
    QWidget *dialogParent() const override { return nullptr; }
    void archiveEdited() override
    {
        ++edits;
        if (QThread::currentThread() != qApp->thread())
            editsOnGuiThread = false;
    }
    void projectOpened(ProgressReporter *) override
    {
        log << QStringLiteral("opened");
        if (failOpening)
            throw Archive::archive_exception(16, 0, 2, 0);
    }
    void projectClosing() override { log << QStringLiteral("closing"); }
    void setAccessLevel(int level) override { log << QStringLiteral("level %1").arg(level); }
    void onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change) override
    {
        log << describe("projects", change);
    }
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change) override
    {
        if (QThread::currentThread() != qApp->thread())
            log << QStringLiteral("panoramas off the GUI thread");
        log << describe("panoramas", change);
        if (afterPanoramaChange)
            afterPanoramaChange();
    }
    void onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change) override
    {
        log << describe("contents", change);
    }
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change) override
    {
        log << describe("playlists", change);
    }
    void checkIssues(const Archive::ArrayChangeSignal &signal) override
    {
        log << QStringLiteral("issues %1").arg(signal.arrayId);
    }
    void onMediaClipArrayChange(const Archive::ArrayChangeSignal &signal) override
    {
        log << QStringLiteral("media clips %1").arg(signal.arrayId);
    }
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &signal) override
    {
        log << QStringLiteral("folders %1").arg(signal.arrayId);
    }
    void onScheduleArrayChange(const Archive::ArrayChangeSignal &signal) override
    {
        log << QStringLiteral("schedules %1").arg(signal.arrayId);
    }
    void onObjectChange(const Archive::ObjectChangeSignal &signal) override
    {
        log << QStringLiteral("object %1 %2").arg(signal.arrayId).arg(signal.objectId);
    }
    void onUiStateChange(const Archive::ObjectChangeSignal &signal) override
    {
        log << QStringLiteral("view state %1 %2").arg(signal.arrayId).arg(signal.objectId);
    }
    void onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &signal) override
    {
        log << QStringLiteral("playlist order %1 %2").arg(signal.arrayId).arg(signal.objectId);
    }
    void objectCreated(QEvent *event) override
    {
        log << QStringLiteral("created %1").arg(static_cast<ArchiveObjectEvent *>(event)->arrayId());
    }
    void objectEditRequested(QEvent *event) override
    {
        const auto *request = static_cast<ArchiveObjectEvent *>(event);
        log << QStringLiteral("edit %1 %2").arg(request->arrayId()).arg(request->singleObjectId());
    }
    void mediaCommandExecuted(QEvent *) override { log << QStringLiteral("media command"); }

protected:
    void showProgress(quint64, quint64) override {}
    void showProgressText(const QString &, const QString &) override {}
    void dimWindows(bool) override {}
};

// Records what still runs of a location when an error box is shown.
class ObservingPrompt : public RecordingPrompt
{
public:
    QList<bool> serverRunning;
    QList<bool> storeCurrent;

    void showMessage(QObject *parent, const QString &title, const QString &text,
                     const QString &informativeText) override
    {
        serverRunning << SyncServer::instance()->isRunning();
        storeCurrent << (DraftelProjectStore::instance()->current() != nullptr);
        RecordingPrompt::showMessage(parent, title, text, informativeText);
    }
};

// Answers the login of a location with users, logging in as user 7 at the given level.
class FakeLogin : public LocationLogin
{
public:
    bool answer = true;
    int level = 0;
    int asked = 0;
    // Run while the login is shown, as its dialog's loop would.
    std::function<void()> whileShown;
    bool login(int) override
    {
        ++asked;
        if (whileShown)
            whileShown();
        if (answer)
            TessaronApp::instance()->setCurrentUser(7, level);
        return answer;
    }
};

// The other instance's lock prompt, answered with Break Lock.
struct BreaksTheLock : BreakLockPrompt
{
    bool askBreakLock(const QString &, const QString &, const QString &, const QString &) override { return true; }
};

// Opens the location as another instance would, breaking this one's lock.
void breakLock(TessaronProject &other, const QString &path)
{
    BreaksTheLock breaking;
    BreakLockPrompt *installed = TessaronProject::breakLockPrompt();
    TessaronProject::setBreakLockPrompt(&breaking);
    QCOMPARE(other.open(path), WorkingFolder::OpenResult::Opened);
    TessaronProject::setBreakLockPrompt(installed);
}

// The other holder's copy of the imported project, where its own open extracted it; the file
// in it is what the test looks for.
QString holderCopy(const QString &folder, const QUuid &project)
{
    const QString copies = folder + QStringLiteral("/draftel_projects/") + project.toString(QUuid::WithBraces);
    const QString marker = copies + QStringLiteral("/holder");
    if (QDir().mkpath(copies))
        FileTest::writeFile(marker, "the other holder's");
    return marker;
}

// The platform name of this process's crash record segment, and its memory as the program sees it.
QByteArray s_segmentFile;
unsigned char *s_record = nullptr;
FakeGui *s_gui = nullptr;
LaunchDialogCatcher *s_catcher = nullptr;

template <typename T>
bool holds(const Archive::ObjectPtr<> &object)
{
    return Archive::ObjectPtr<T>(object).isValid();
}

struct Root
{
    quint32 array;
    quint32 id;
    bool (*check)(const Archive::ObjectPtr<> &);
};

using namespace Vesk::ShowArray;

const Root roots[] = {
    {Misc, 1, holds<Vesk::PasswordStore>},
    {Misc, 2, holds<Vesk::OverrideProperties>},
    {Misc, 3, holds<Vesk::PlaylistDirectory>},
    {UsageTracker, 0, holds<Vesk::ResourceManager>},
    {UsageTracker, 1, holds<Vesk::MediaClipUsage>},
    {UsageTracker, 2, holds<Vesk::ObjectFolderUsage>},
    {UsageTracker, 3, holds<Vesk::PanoramaUsage>},
    {UsageTracker, 4, holds<Vesk::PlaylistUsage>},
    {UsageTracker, 5, holds<Vesk::ProjectUsage>},
    {UsageTracker, 6, holds<Vesk::MediaResourceUsage>},
    {UsageTracker, 7, holds<Vesk::UserUsage>},
    {UserInterfaceState, 0, holds<Vesk::PanoramaViewState>},
    {UserInterfaceState, 1, holds<Vesk::ProjectViewState>},
    {UserInterfaceState, 2, holds<Vesk::ScheduleViewState>},
    {Vesk::ShowArray::ObjectFolder, 0, holds<::ObjectFolder>},
};

int rootObjectsPresent(int db)
{
    int present = 0;
    for (const Root &root : roots)
        present += root.check(Archive::findObject(root.array, root.id, db)) ? 1 : 0;
    return present;
}

std::set<int> databases()
{
    std::set<int> ids;
    for (int id = 0; id < 64; ++id)
        if (Archive::databaseExists(id))
            ids.insert(id);
    return ids;
}

Archive::ObjectId add(Archive::ArrayId array, Archive::ObjectBase *object, int db)
{
    Archive::ObjectId id = Archive::NoObject;
    Archive::addObject(array, id, Archive::ObjectPtr<>(object), db);
    return id;
}

void commit(const Shape &edit)
{
    Archive::EditTransaction transaction(0);
    edit(Archive::defaultDatabase());
    transaction.commit();
}

// What the real curl says: 0 when the server answered at all, 7 when nothing listens.
int curl(quint16 port)
{
    QProcess process;
    process.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                           QStringLiteral("--max-time"), QStringLiteral("30"),
                                           QStringLiteral("http://127.0.0.1:%1/none").arg(port)});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Read by another process, as the crash programs read it: a forked child attaches the segment its
// key file names with plain system calls and hands the bytes back through a pipe.
QByteArray segmentBytes(int offset, int width)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const int status = ForkedChild::status([&] {
        ::close(channel[0]);
        const int id = SharedClientRecord::segmentId(QFile::decodeName(s_segmentFile));
        void *memory = id == -1 ? reinterpret_cast<void *>(-1) : ::shmat(id, nullptr, SHM_RDONLY);
        if (memory == reinterpret_cast<void *>(-1))
            ::_exit(1);
        const ssize_t written = ::write(channel[1], static_cast<const char *>(memory) + offset, std::size_t(width));
        ::_exit(written == width ? 0 : 1);
    });
    ::close(channel[1]);
    QByteArray bytes(width, '\0');
    const ssize_t got = status == 0 ? ::read(channel[0], bytes.data(), std::size_t(width)) : -1;
    ::close(channel[0]);
    return got == width ? bytes : QByteArray();
}

// The application's location hooks, which only the core calls.
struct Hooks : TessaronApp
{
    using TessaronApp::backupsToKeep;
    using TessaronApp::chooseProjectFile;
    using TessaronApp::databaseFileInfo;
    using TessaronApp::fileSuffix;
    using TessaronApp::formatVersion;
    using TessaronApp::savedSoftwareVersion;
};

using EventFactory = std::function<QEvent *()>;

// The references of the open location to one project, in id order.
QList<Archive::ObjectPtr<Vesk::Project>> referencesTo(const QUuid &projectUuid)
{
    QList<Archive::ObjectPtr<Vesk::Project>> found;
    Archive::ObjectIterator it = Archive::objectIterator(Project, 0);
    while (it.next()) {
        const Archive::ObjectPtr<Vesk::Project> project = it.current();
        if (project->projectUuid() == projectUuid)
            found << project;
    }
    return found;
}

// Where a damaged project file shows: updated after the prompt, imported anew, or opened with its
// location.
enum class Road { Update, Import, Open };

} // namespace

Q_DECLARE_METATYPE(EventFactory)
Q_DECLARE_METATYPE(DraftelProjectFiles::DamagedContents)
Q_DECLARE_METATYPE(Road)

class tst_TessaronApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void crashRecordAtStart();
    void syncActionAtStart();
    void newLocation();
    void opening_data();
    void opening();
    void dateTimeQtCannotWriteBack_data();
    void dateTimeQtCannotWriteBack();
    void changeDispatch();
    void changeSlots_data();
    void changeSlots();
    void workerThreadCommit();
    void changesArrivingAfterClose();
    void closeFromChangeSlot();
    void editRefusedInChangeSlot();
    void openingFailsAfterServicesStarted();
    void changedProjectsWaitForLogin();
    void syncServerFollowsPort();
    void syncServerAnswersSeveralRangesAndNoLinks();
    void syncServerPortTaken();
    void openCompletesWhileThePortIsTaken_data();
    void openCompletesWhileThePortIsTaken();
    void markModified();
    void locationTexts_data();
    void locationTexts();
    void fileHooks();
    void backupsToKeep_data();
    void backupsToKeep();
    void chooseLocationFile();
    void saveAsNewWritesACopy();
    void brokenLockIsNotSavedOver_data();
    void brokenLockIsNotSavedOver();
    void lockBrokenWhileTheLoginWaits_data();
    void lockBrokenWhileTheLoginWaits();
    void workingCopiesDoNotPileUp();
    void acceptedLoginsAreForgottenOnceSaved_data();
    void acceptedLoginsAreForgottenOnceSaved();
    void eventRouting_data();
    void eventRouting();
    void changedProjectsPrompt_data();
    void changedProjectsPrompt();
    void afterClose();
    void damagedProjectFiles_data();
    void damagedProjectFiles();
    void failedUpdateThenImportKeepsOneReference();
    void failedUpdateKeepsTheOldFile();
    void updateAfterAFailedOneTakesItsOwnReference();
    void locatedProjectIsSaved();
    void repeatedReferencesFold();
    void newerRevisionOnOpen();
    void undoneDeleteOverDamagedFile();
    void mediaLibraryImportsAndAnalyses();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    // A location that stays open while another opens.
    void ensureOpen();
    // The stored bytes from, where the database holds them, become to (of the same length).
    QString writeLocation(const QString &name, const Shape &shape, bool fixedObjects, const QByteArray &from = {},
                          const QByteArray &to = {});
    // A project file of the uuid with two controllers, at m_files/name.wq2.
    QString writeProjectFile(const QString &name, const QUuid &uuid, qint32 revision,
                             const DraftelProjectFiles::Contents &contents = DraftelProjectFiles::Contents());
    // Imports the file through the import dialog, answering the questions asked with answers.
    void importThroughDialog(const QString &file, RecordingPrompt &prompt, const QList<bool> &answers = {});
    // Reports the file changed on disk and accepts the "Project modified" prompt's Update.
    void acceptUpdate(const QString &file, RecordingPrompt &prompt);
    // A saved location holding one reference to a project file of the uuid, opened.
    void openLocationWithProject(const QString &name, const QString &file, RecordingPrompt &prompt);

    QTemporaryDir m_files;
    quint16 m_port = 0;
};

namespace {

// The working folders below the cache root whose names begin with one of the uuids, with the
// bytes of their files.
std::map<QString, qint64> workingCopiesOf(const QString &root, const QList<QUuid> &uuids)
{
    std::map<QString, qint64> copies;
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders) {
        if (std::none_of(uuids.begin(), uuids.end(), [&](const QUuid &uuid) { return name.startsWith(uuid.toString()); }))
            continue;
        qint64 bytes = 0;
        QDirIterator files(root + name, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            files.next();
            bytes += files.fileInfo().size();
        }
        copies[name] = bytes;
    }
    return copies;
}

qint64 bytesOf(const std::map<QString, qint64> &copies)
{
    qint64 bytes = 0;
    for (const auto &copy : copies)
        bytes += copy.second;
    return bytes;
}

} // namespace

// Each working copy holds a location's built crops. Save As, a move of the file and the reopen
// from its new place leave one copy per file that still exists: the moved file's old copy goes
// when a location opens, and the copy of a file deleted meanwhile goes too.
void tst_TessaronApp::acceptedLoginsAreForgottenOnceSaved_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("save") << false;
    QTest::newRow("save as") << true;
}

// The logins kept beside a location for a run that ends unsaved go once its file holds them; the
// file left by a Save As never got them and keeps its own.
void tst_TessaronApp::acceptedLoginsAreForgottenOnceSaved()
{
    QFETCH(bool, saveAs);
    ScriptedFileChooser chooser;
    const QString first = m_files.filePath(QStringLiteral("logins-first.tsn"));
    const QString copy = m_files.filePath(QStringLiteral("logins-copy.tsn"));
    QFile::remove(first);
    QFile::remove(copy);
    ensureOpen();
    chooser.answers = {{first}};
    app()->saveProjectAsNew();
    QCOMPARE(app()->filePath(), first);
    const QUuid location = app()->project()->uuid();
    const auto kept = [](const QUuid &uuid) {
        return VersionedSettings::instance()
            ->childKeys(QStringLiteral("ControllerLogins/") + uuid.toString(QUuid::WithoutBraces))
            .size();
    };
    Vesk::AcceptedLogins::remember(location, NodeKey(4, QStringLiteral("SAVED/1")),
                                   Vesk::hashPassword(QStringLiteral("accepted")));
    QCOMPARE(kept(location), 1);
    if (saveAs) {
        chooser.answers = {{copy}};
        app()->saveProjectAsNew();
        QCOMPARE(app()->filePath(), copy);
        QCOMPARE(kept(location), 1);
        Vesk::AcceptedLogins::forget(location);
    } else {
        QVERIFY(app()->saveProject());
        QCOMPARE(kept(location), 0);
    }
    QCOMPARE(kept(app()->project()->uuid()), 0);
    app()->closeProject(nullptr);
}

void tst_TessaronApp::workingCopiesDoNotPileUp()
{
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    const QString first = m_files.filePath(QStringLiteral("piles-first.tsn"));
    const QString copy = m_files.filePath(QStringLiteral("piles-copy.tsn"));
    const QString moved = m_files.filePath(QStringLiteral("piles-moved.tsn"));
    const QString root = TessaronProject(true).cacheRoot();
    // Crops stand in as a megabyte in the folder the builder fills.
    const auto buildCrops = [this] {
        const QString folder = app()->workingFolderPath() + QStringLiteral("/content/{0f4e2a1b-9c8d-4e7f-a6b5-c4d3e2f1a0b9}/0");
        QVERIFY(QDir().mkpath(folder));
        QFile crop(folder + QStringLiteral("/crop.mpg"));
        QVERIFY(crop.open(QIODevice::WriteOnly));
        QCOMPARE(crop.write(QByteArray(1 << 20, 'c')), qint64(1 << 20));
    };

    ensureOpen();
    chooser.answers = {{first}};
    app()->saveProjectAsNew();
    QCOMPARE(app()->filePath(), first);
    app()->closeProject(nullptr);
    QVERIFY(app()->openProject(first, nullptr, nullptr));
    const QUuid firstUuid = app()->project()->uuid();
    buildCrops();

    chooser.answers = {{copy}};
    app()->saveProjectAsNew();
    QCOMPARE(app()->filePath(), copy);
    const QUuid copyUuid = app()->project()->uuid();
    buildCrops();
    app()->closeProject(nullptr);
    const QList<QUuid> uuids{firstUuid, copyUuid};
    std::map<QString, qint64> copies = workingCopiesOf(root, uuids);
    QCOMPARE(copies.size(), size_t(2));

    QVERIFY(QFile::rename(copy, moved));
    QVERIFY(app()->openProject(moved, nullptr, nullptr));
    buildCrops();
    copies = workingCopiesOf(root, uuids);
    const QString firstFolder = WorkingFolder::folderName(first, firstUuid);
    const QString movedFolder = WorkingFolder::folderName(moved, copyUuid);
    QCOMPARE(copies.size(), size_t(2));
    QVERIFY(copies.count(firstFolder) == 1 && copies.count(movedFolder) == 1);
    QVERIFY2(copies[movedFolder] > (1 << 20) && copies[firstFolder] > (1 << 20), qPrintable(QString::number(bytesOf(copies))));
    QCOMPARE(QDir(app()->workingFolderPath()).dirName(), movedFolder);

    // The first file deleted: its copy goes with the next location opened.
    app()->closeProject(nullptr);
    QVERIFY(QFile::remove(first));
    QVERIFY(app()->newProject());
    app()->setModifiedState(false);
    copies = workingCopiesOf(root, uuids);
    QCOMPARE(copies.size(), size_t(1));
    QCOMPARE(copies.begin()->first, movedFolder);
    QVERIFY(prompt.shown.isEmpty());
}

void tst_TessaronApp::initTestCase()
{
    QVERIFY(m_files.isValid());
    QVERIFY(app());
    QVERIFY(s_record);
    m_port = freeLoopbackPort();
    QVERIFY(m_port != 0);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(m_port));
}

// The run ends with a location open, as when the session ends: main() checks that the
// application took its services down with it.
void tst_TessaronApp::cleanupTestCase()
{
    ensureOpen();
    QVERIFY(SyncServer::instance()->isRunning());
}

void tst_TessaronApp::ensureOpen()
{
    if (app()->project() && app()->project()->databaseId() != -1)
        return;
    QVERIFY(app()->newProject());
    app()->setModifiedState(false);
}

// The start-up half of the record, in the segment the crash client would have made.
void tst_TessaronApp::crashRecordAtStart()
{
    QCOMPARE(segmentBytes(0, 9), QByteArray("Tessaron\0", 9));
    QCOMPARE(segmentBytes(32, 17), QByteArray("Velmora Tessaron\0", 17));
    QCOMPARE(segmentBytes(80, 4), QByteArray("tsn\0", 4));
    QCOMPARE(segmentBytes(84, 13), QByteArray("archive.suld\0", 13));
    QCOMPARE(segmentBytes(116, 4), Product::softwareVersion().toByteArray());
    quint32 tag = 0;
    std::memcpy(&tag, segmentBytes(152, 4).constData(), 4);
    QCOMPARE(tag, 0x53756C64u);
    QCOMPARE(segmentBytes(156, 272), QByteArray(272, '\0'));
}

// Before the first location: enabled, named, and the Help action without its standard key.
void tst_TessaronApp::syncActionAtStart()
{
    QAction *sync = app()->syncAction();
    QVERIFY(sync);
    QCOMPARE(sync->parent(), static_cast<QObject *>(app()));
    QVERIFY(sync->isEnabled());
    QCOMPARE(sync->text(), QStringLiteral("Sync"));
    QCOMPARE(sync->iconText(), QStringLiteral("Sync"));
    QVERIFY(StrellApp::helpAction()->shortcut().isEmpty());
}

void tst_TessaronApp::newLocation()
{
    app()->setModifiedState(false);
    app()->closeProject(nullptr);
    const QUuid before = TessaronApp::clipboardGeneration();
    s_gui->log.clear();

    QVERIFY(app()->newProject());
    const int db = Archive::defaultDatabase();
    QVERIFY(db != -1);
    QCOMPARE(rootObjectsPresent(db), 15);
    QCOMPARE(Archive::objectCount(Panorama, db), 1);
    Archive::ObjectIterator panoramas = Archive::objectIterator(Panorama, db);
    QVERIFY(panoramas.next());
    const Archive::ObjectPtr<Vesk::Panorama> panorama = panoramas.current();
    QCOMPARE(panorama->number(), 1u);
    QCOMPARE(panorama->size(), QSize(1920, 1080));
    QCOMPARE(panorama->gridSpacing(), 10u);
    QCOMPARE(panorama->gridSubdivisions(), 10u);
    QCOMPARE(panorama->gridColour(), 0xffa0a0a4u);
    const Archive::ObjectPtr<Vesk::PanoramaViewState> tabs = Archive::findObject(UserInterfaceState, 0, db);
    QCOMPARE(tabs->tabs(), QVector<qint32>{qint32(panorama->objectId())});
    QCOMPARE(tabs->currentTab(), qint32(panorama->objectId()));

    QCOMPARE(s_gui->log, (QStringList{QStringLiteral("opened"), QStringLiteral("level 255"),
                                      QStringLiteral("current location"), QStringLiteral("modified 0"),
                                      QStringLiteral("modified 1")}));
    QVERIFY(!app()->syncAction()->isEnabled());
    QCOMPARE(app()->accessLevel(), 255);
    QVERIFY(DraftelProjectStore::instance()->current());
    QVERIFY(app()->userModel()->isPopulated());

    const QUuid first = TessaronApp::clipboardGeneration();
    QVERIFY(!first.isNull());
    QVERIFY(first != before);
    // The toolkit's payloads carry the same generation.
    QCOMPARE(ShellServices::instance()->clipboardGeneration(), first);
    QCOMPARE(ShellServices::instance()->workingFolder(), app()->workingFolderPath());
    // And so do the commands'.
    QCOMPARE(LocationServices::instance()->clipboardGeneration(), first);
    QCOMPARE(LocationServices::instance()->workingFolder(), app()->workingFolderPath());
    QCOMPARE(QByteArray(segmentBytes(172, 256).constData()), app()->workingFolderPath().toUtf8());
    QCOMPARE(segmentBytes(156, 16), Archive::databaseUuid(db).toRfc4122());

    app()->setModifiedState(false);
    app()->closeProject(nullptr);
    QCOMPARE(TessaronApp::clipboardGeneration(), first);
    QCOMPARE(segmentBytes(156, 272), QByteArray(272, '\0'));
    QVERIFY(app()->newProject());
    QVERIFY(TessaronApp::clipboardGeneration() != first);
}

QString tst_TessaronApp::writeLocation(const QString &name, const Shape &shape, bool fixedObjects, const QByteArray &from,
                                       const QByteArray &to)
{
    return writeLocationFile(m_files.filePath(name + QStringLiteral(".tsn")), shape, fixedObjects, from, to);
}

void tst_TessaronApp::opening_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("fixedObjects");
    // The level the login logs in with, -1 when it declines, -2 without a login; the level once
    // the location opened.
    QTest::addColumn<int>("login");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("cleanAnswer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("box");
    QTest::addColumn<Shape>("check");

    const int ok = MessagePrompt::Ok;
    const int cancel = MessagePrompt::Cancel;
    const Shape none;
    const Shape duplicateContent = [](int db) {
        for (int i = 0; i < 2; ++i) {
            auto *instance = new Vesk::PanoramaContentInstance;
            instance->setCompositionId(4);
            instance->setContentKind(1);
            const Archive::ObjectId id = add(PanoramaContent, instance, db);
            add(MediaResources, new Vesk::MediaResource({0, 1, id}, -1, qint32(id), 0, db), db);
        }
    };

    QTest::newRow("complete") << Shape([](int db) {
        const Archive::ObjectPtr<Vesk::OverrideProperties> properties = Archive::editObject(Misc, 2, db);
        properties->setRowCount(7);
    }) << true << 0 << 255 << ok << true << QString() << Shape([](int db) {
        QCOMPARE(rootObjectsPresent(db), 15);
        QCOMPARE(Archive::ObjectPtr<Vesk::OverrideProperties>(Archive::findObject(Misc, 2, db))->rowCount(), quint8(7));
        QVERIFY(!StrellApp::saveAction()->isEnabled());
    });
    QTest::newRow("root objects missing") << Shape([](int db) {
        Archive::removeObject(Misc, Archive::findObjectInContext(Misc, 1, db), db);
        Archive::removeObject(UserInterfaceState, Archive::findObjectInContext(UserInterfaceState, 2, db), db);
    }) << true << 0 << 255 << ok << true << QString() << Shape([](int db) {
        QCOMPARE(rootObjectsPresent(db), 15);
    });
    QTest::newRow("another class under a root id") << Shape([](int db) {
        Archive::ObjectId id = 1;
        Archive::addObject(Misc, id, Archive::ObjectPtr<>(new Vesk::OverrideProperties), db);
    }) << false << 0 << 255 << ok << false << QStringLiteral("Archive error 16") << none;
    const Shape oneUser = [](int db) { add(User, new Vesk::User, db); };
    QTest::newRow("login accepted") << oneUser << true << 0 << 0 << ok << true << QString() << Shape([](int) {
        QCOMPARE(TessaronApp::instance()->currentUser(), 7);
        QCOMPARE(TessaronApp::instance()->userModel()->rowCount(), 1);
    });
    QTest::newRow("override user logs in") << oneUser << true << 2 << 2 << ok << true << QString() << none;
    QTest::newRow("login declined") << oneUser << true << -1 << 1 << ok << false << QString() << none;
    QTest::newRow("no login installed") << oneUser << true << -2 << 1 << ok << false << QString() << none;
    QTest::newRow("project that does not load") << Shape([this](int db) {
        auto *project = new Vesk::Project;
        project->setPath(m_files.filePath(QStringLiteral("gone.tolm")));
        project->setProjectUuid(QUuid::createUuid());
        add(Project, project, db);
    }) << true << 0 << 255 << ok << false << QStringLiteral("*") << none;
    QTest::newRow("invalid content removed") << duplicateContent << true << 0 << 255 << ok << true << QString()
                                             << Shape([](int db) {
                                                    QCOMPARE(Archive::objectCount(PanoramaContent, db), 1);
                                                    QCOMPARE(Archive::objectCount(MediaResources, db), 1);
                                                    QVERIFY(Archive::findObject(PanoramaContent, 0, db));
                                                    // Saved, the next open has nothing to ask.
                                                    QVERIFY(StrellApp::saveAction()->isEnabled());
                                                });
    QTest::newRow("invalid content kept") << duplicateContent << true << 0 << 255 << cancel << false << QString()
                                          << none;
}

// Each file opens while another location is open; an abandoned open leaves that one current
// and no database of its own behind.
void tst_TessaronApp::opening()
{
    QFETCH(Shape, shape);
    QFETCH(bool, fixedObjects);
    QFETCH(int, login);
    QFETCH(int, level);
    QFETCH(int, cleanAnswer);
    QFETCH(bool, opens);
    QFETCH(QString, box);
    QFETCH(Shape, check);

    ensureOpen();
    const QString path = writeLocation(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')),
                                       shape, fixedObjects);
    QVERIFY(!path.isEmpty());
    const int previous = app()->project()->databaseId();
    const std::set<int> before = databases();

    FakeLogin fakeLogin;
    fakeLogin.answer = login >= 0;
    fakeLogin.level = login;
    app()->setLocationLogin(login == -2 ? nullptr : &fakeLogin);
    // The user of the location that stays open while the other one is checked.
    app()->setCurrentUser(5, 1);
    RecordingPrompt prompt;
    prompt.buttonAnswers << cleanAnswer;
    s_gui->log.clear();
    const bool opened = app()->openProject(path, nullptr, nullptr);
    app()->setLocationLogin(nullptr);

    QCOMPARE(opened, opens);
    if (opens) {
        QVERIFY(app()->project()->databaseId() != previous);
        QCOMPARE(Archive::defaultDatabase(), app()->project()->databaseId());
        QCOMPARE(app()->filePath(), path);
        QCOMPARE(app()->accessLevel(), level);
        QCOMPARE(s_gui->log.filter(QStringLiteral("level")), QStringList{QStringLiteral("level %1").arg(level)});
        if (check)
            check(Archive::defaultDatabase());
    } else {
        QCOMPARE(app()->currentUser(), 5);
        QCOMPARE(app()->accessLevel(), 1);
        QCOMPARE(app()->project()->databaseId(), previous);
        QCOMPARE(Archive::defaultDatabase(), previous);
        QVERIFY(databases() == before);
        QVERIFY(s_gui->log.isEmpty());
    }
    if (box.isEmpty()) {
        QCOMPARE(prompt.shown.size(), 0);
    } else if (box != QLatin1String("*")) {
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].text,
                 QStringLiteral("There was an error detected while validating the location.\n") + path);
        QVERIFY2(prompt.shown[0].informativeText.contains(box), qPrintable(prompt.shown[0].informativeText));
    }
}

// A stored date-time that Qt reads but cannot write back (its next save would crash) makes the
// file's format invalid: the location is refused with its name and the open one stays.
void tst_TessaronApp::dateTimeQtCannotWriteBack_data()
{
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    const QDateTime utc(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);
    // Qt's layout: the Julian day, the milliseconds and the time spec, big-endian.
    QByteArray stored(12, '\0');
    qToBigEndian<qint64>(utc.date().toJulianDay(), stored.data());
    qToBigEndian<quint32>(quint32(utc.time().msecsSinceStartOfDay()), stored.data() + 8);
    QTest::newRow("time spec 7") << utc << stored + '\x01' << stored + '\x07';
    QTest::newRow("time spec 0xff") << utc << stored + '\x01' << stored + '\xff';
    const auto utf16 = [](const char *id) {
        QByteArray bytes;
        for (const char *c = id; *c; ++c)
            bytes += QByteArray(1, '\0') + *c;
        return bytes;
    };
    QTest::newRow("unknown zone") << QDateTime(utc.date(), utc.time(), QTimeZone("Europe/Berlin"))
                                  << utf16("Europe/Berlin") << utf16("Europe/Xerlin");
}

void tst_TessaronApp::dateTimeQtCannotWriteBack()
{
    QFETCH(QDateTime, end);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    ensureOpen();
    const int previous = app()->project()->databaseId();
    const QString path = writeLocation(QStringLiteral("date_time"), [&](int db) {
        auto *schedule = new Vesk::Schedule;
        schedule->setEndMode(Vesk::Schedule::FixedEnd);
        schedule->setFixedEnd(end);
        add(Schedule, schedule, db);
    }, true, from, to);
    QVERIFY(!path.isEmpty());
    RecordingPrompt prompt;
    QVERIFY(!app()->openProject(path, nullptr, nullptr));
    QCOMPARE(app()->project()->databaseId(), previous);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].text, QStringLiteral("Failed to open the location: ") + path);
    QVERIFY2(prompt.shown[0].informativeText.startsWith(QStringLiteral("File open error\n")),
             qPrintable(prompt.shown[0].informativeText));
}

void tst_TessaronApp::changeDispatch()
{
    ensureOpen();
    app()->setCurrentUser(-1, 255);
    s_gui->log.clear();
    Archive::ObjectId first = Archive::NoObject;
    Archive::ObjectId second = Archive::NoObject;
    commit([&](int db) {
        first = add(Panorama, new Vesk::Panorama, db);
        // Not a panorama: the panorama views never see it.
        add(Panorama, new Vesk::Playlist, db);
        second = add(Panorama, new Vesk::Panorama, db);
    });
    commit([&](int db) {
        const Archive::ObjectPtr<Vesk::Panorama> edited = Archive::editObject(Panorama, first, db);
        edited->setName(QStringLiteral("renamed"));
        Archive::removeObject(Panorama, Archive::findObjectInContext(Panorama, second, db), db);
    });
    const QString panoramasAdded =
        QStringLiteral("panoramas +%1,%2 - ~").arg(first).arg(second);
    const QString panoramasEdited = QStringLiteral("panoramas + -%1 ~%2").arg(second).arg(first);
    QCOMPARE(s_gui->log, (QStringList{panoramasAdded, panoramasEdited}));

    // Projects: the change, then Sync, which needs a project and a user who is not an Override user.
    s_gui->log.clear();
    Archive::ObjectId project = Archive::NoObject;
    commit([&](int db) { project = add(Project, new Vesk::Project, db); });
    QCOMPARE(s_gui->log, QStringList{QStringLiteral("projects +%1 - ~").arg(project)});
    QVERIFY(app()->syncAction()->isEnabled());
    app()->setCurrentUser(3, 2);
    commit([&](int db) {
        const Archive::ObjectPtr<Vesk::Project> edited = Archive::editObject(Project, project, db);
        edited->setProjectUuid(QUuid::createUuid());
    });
    QVERIFY(!app()->syncAction()->isEnabled());
    app()->setCurrentUser(3, 1);
    commit([&](int db) { Archive::removeObject(Project, Archive::findObjectInContext(Project, project, db), db); });
    QCOMPARE(s_gui->log, (QStringList{QStringLiteral("projects +%1 - ~").arg(project),
                                      QStringLiteral("projects + - ~%1").arg(project),
                                      QStringLiteral("projects + -%1 ~").arg(project)}));
    QVERIFY(!app()->syncAction()->isEnabled());

    // Users reach the application's user model; playlists the GUI manager and the issue tracker.
    UserModel *users = app()->userModel();
    const int rows = users->rowCount();
    Archive::ObjectId added = Archive::NoObject;
    commit([&](int db) { added = add(User, new Vesk::User, db); });
    QCOMPARE(users->rowCount(), rows + 1);
    commit([&](int db) { Archive::removeObject(User, Archive::findObjectInContext(User, added, db), db); });
    QCOMPARE(users->rowCount(), rows);
    s_gui->log.clear();
    Archive::ObjectId playlist = Archive::NoObject;
    commit([&](int db) { playlist = add(Playlist, new Vesk::Playlist, db); });
    QCOMPARE(s_gui->log, (QStringList{QStringLiteral("playlists +%1 - ~").arg(playlist), QStringLiteral("issues 5")}));
    app()->setCurrentUser(-1, 255);
}

void tst_TessaronApp::changeSlots_data()
{
    QTest::addColumn<Shape>("edit");
    QTest::addColumn<QStringList>("logged");
    auto touch = [](Archive::ArrayId array, Archive::ObjectId id) {
        return Shape([array, id](int db) { QVERIFY(Archive::editObject(array, id, db)); });
    };
    QTest::newRow("schedule") << Shape([](int db) { add(Schedule, new Vesk::Schedule, db); })
                              << QStringList{QStringLiteral("issues 6"), QStringLiteral("schedules 6")};
    QTest::newRow("media clip") << Shape([](int db) { add(Vesk::ShowArray::MediaClip, new ::MediaClip, db); })
                                << QStringList{QStringLiteral("issues 3"), QStringLiteral("media clips 3")};
    QTest::newRow("folder") << Shape([](int db) { add(Vesk::ShowArray::ObjectFolder, new ::ObjectFolder, db); })
                            << QStringList{QStringLiteral("folders 4")};
    QTest::newRow("override properties") << touch(Misc, 2) << QStringList{QStringLiteral("object 0 2")};
    QTest::newRow("playlist order") << touch(Misc, 3) << QStringList{QStringLiteral("playlist order 0 3")};
    QTest::newRow("password store") << touch(Misc, 1) << QStringList{};
    QTest::newRow("panorama view") << touch(UserInterfaceState, 0) << QStringList{QStringLiteral("view state 7 0")};
    QTest::newRow("controllers view") << touch(UserInterfaceState, 1)
                                      << QStringList{QStringLiteral("view state 7 1")};
    QTest::newRow("schedule view") << touch(UserInterfaceState, 2) << QStringList{QStringLiteral("view state 7 2")};
}

// Each followed array and object reaches its slot, and the slot its receivers in order.
void tst_TessaronApp::changeSlots()
{
    QFETCH(Shape, edit);
    QFETCH(QStringList, logged);
    ensureOpen();
    s_gui->log.clear();
    commit(edit);
    QCOMPARE(s_gui->log, logged);
}

// A commit on another thread reaches the GUI manager once, on the GUI thread, and so do its
// change lists.
void tst_TessaronApp::workerThreadCommit()
{
    ensureOpen();
    s_gui->log.clear();
    s_gui->edits = 0;
    s_gui->editsOnGuiThread = true;
    std::thread worker([] {
        Archive::EditTransaction transaction(0);
        add(Panorama, new Vesk::Panorama, Archive::defaultDatabase());
        transaction.commit();
    });
    worker.join();
    QTRY_COMPARE(s_gui->log.size(), 1);
    QTRY_COMPARE(s_gui->edits, 1);
    QVERIFY(s_gui->editsOnGuiThread);
    QVERIFY(s_gui->log[0].startsWith(QStringLiteral("panoramas +")));
    // Another commit on the GUI thread counts once more: nothing was counted twice before it.
    commit([](int db) { add(Playlist, new Vesk::Playlist, db); });
    QCOMPARE(s_gui->edits, 2);
}

// A commit on another thread whose signals arrive once its location has closed reaches no view
// and no model: the closed location's user would otherwise be looked up in no database.
void tst_TessaronApp::changesArrivingAfterClose()
{
    ensureOpen();
    std::thread worker([] {
        const int db = Archive::defaultDatabase();
        Archive::EditTransaction transaction(db);
        add(Panorama, new Vesk::Panorama, db);
        add(User, new Vesk::User, db);
        transaction.commit();
    });
    worker.join();
    app()->setModifiedState(false);
    app()->closeProject(nullptr);
    s_gui->log.clear();
    s_gui->edits = 0;

    QCoreApplication::sendPostedEvents(app(), QEvent::MetaCall);

    QCOMPARE(s_gui->log, QStringList());
    QCOMPARE(s_gui->edits, 0);
    QCOMPARE(app()->userModel()->rowCount(), 0);
}

// A view that closes the location from inside a change slot (a nested loop, say): the commit
// still delivering finishes over what it started with, later arrays reach nobody, and the
// location's database goes once the delivery has returned.
void tst_TessaronApp::closeFromChangeSlot()
{
    ensureOpen();
    const int db = Archive::defaultDatabase();
    s_gui->afterPanoramaChange = [this] {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    };
    s_gui->log.clear();
    {
        Archive::EditTransaction transaction(db);
        add(Panorama, new Vesk::Panorama, db);
        add(Playlist, new Vesk::Playlist, db);
        add(User, new Vesk::User, db);
        transaction.commit();
    }
    s_gui->afterPanoramaChange = nullptr;

    QVERIFY(!app()->project());
    QCOMPARE(Archive::defaultDatabase(), -1);
    const int closing = s_gui->log.indexOf(QStringLiteral("closing"));
    QVERIFY(closing > 0);
    QCOMPARE(s_gui->log.mid(closing + 1).filter(QStringLiteral(" +")), QStringList());
    QCOMPARE(app()->userModel()->rowCount(), 0);
    QTRY_VERIFY(!Archive::databaseExists(db));
    QVERIFY(app()->newProject());
    QVERIFY(Archive::defaultDatabase() != -1);
    app()->setModifiedState(false);
}

// A view that edits from inside a change slot is refused by the database; the refusal stays
// with that view: the commit it interrupted has been applied, so it reaches its committer as
// done and its other arrays and the edit notice are still delivered.
void tst_TessaronApp::editRefusedInChangeSlot()
{
    ensureOpen();
    const int db = Archive::defaultDatabase();
    s_gui->afterPanoramaChange = [db] {
        Archive::EditTransaction refused(db);
        add(Schedule, new Vesk::Schedule, db);
        refused.commit();
    };
    s_gui->log.clear();
    s_gui->edits = 0;
    Archive::ObjectId panorama = Archive::NoObject;
    Archive::ObjectId playlist = Archive::NoObject;
    bool committed = false;
    try {
        Archive::EditTransaction transaction(db);
        panorama = add(Panorama, new Vesk::Panorama, db);
        playlist = add(Playlist, new Vesk::Playlist, db);
        transaction.commit();
        committed = true;
    } catch (const std::exception &) {
    }
    s_gui->afterPanoramaChange = nullptr;

    QVERIFY(committed);
    QCOMPARE(s_gui->log, (QStringList{QStringLiteral("panoramas +%1 - ~").arg(panorama),
                                      QStringLiteral("playlists +%1 - ~").arg(playlist), QStringLiteral("issues 5")}));
    QCOMPARE(s_gui->edits, 1);
    QCOMPARE(Archive::objectCount(Schedule, db), 0);
}

// A hook that fails once the location's services have started: they are all wound down before
// the error is shown, and nothing of either location stays open.
void tst_TessaronApp::openingFailsAfterServicesStarted()
{
    ensureOpen();
    const int previous = app()->project()->databaseId();
    std::set<int> remaining = databases();
    remaining.erase(previous);
    app()->setModifiedState(false);
    QCoreApplication::sendPostedEvents(app(), ShowLaunchDialogEvent::eventType());
    const int requests = s_catcher->requests;
    ObservingPrompt prompt;
    s_gui->failOpening = true;
    const bool opened = app()->newProject();
    s_gui->failOpening = false;

    QVERIFY(!opened);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].text, QStringLiteral("An error occurred while opening the location."));
    QCOMPARE(prompt.serverRunning, QList<bool>{false});
    QCOMPARE(prompt.storeCurrent, QList<bool>{false});
    QVERIFY(!app()->project());
    QCOMPARE(Archive::defaultDatabase(), -1);
    QVERIFY(databases() == remaining);
    QCOMPARE(curl(m_port), 7);
    QVERIFY(!app()->userModel()->isPopulated());
    QCOMPARE(app()->currentUser(), -1);
    QCOMPARE(app()->accessLevel(), 255);
    QVERIFY(!app()->syncAction()->isEnabled());
    QCOMPARE(segmentBytes(156, 272), QByteArray(272, '\0'));
    QTRY_COMPARE(s_catcher->requests, requests + 1);
}

// The program is activated while another location's login is shown: the changed projects of
// the open location are not offered over it, and are offered at the next activation when the
// login is declined.
void tst_TessaronApp::changedProjectsWaitForLogin()
{
    ensureOpen();
    app()->setModifiedState(false);
    const QString path = writeLocation(QStringLiteral("with_user"), [](int db) { add(User, new Vesk::User, db); }, true);
    QVERIFY(!path.isEmpty());
    QVERIFY(!QApplication::activeWindow());
    const QString changedPath = m_files.filePath(QStringLiteral("waiting.wq2"));
    DraftelProjectChangeEvent changed(QStringList{changedPath});
    QCoreApplication::sendEvent(app(), &changed);
    RecordingPrompt prompt;
    FakeLogin login;
    login.answer = false;
    int shownDuringLogin = -1;
    login.whileShown = [&] {
        QEvent activate(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(app(), &activate);
        shownDuringLogin = prompt.detailed.size();
    };
    app()->setLocationLogin(&login);
    QVERIFY(!app()->openProject(path, nullptr, nullptr));
    app()->setLocationLogin(nullptr);

    QCOMPARE(login.asked, 1);
    QCOMPARE(shownDuringLogin, 0);
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(app(), &activate);
    QCOMPARE(prompt.detailed.size(), 1);
    QCOMPARE(prompt.detailed[0].box.text,
             QStringLiteral("The project, %1, has changed since it was last imported.").arg(changedPath));
}

// Changing the port with a location open moves the server; the real curl finds it there only.
void tst_TessaronApp::syncServerFollowsPort()
{
    ensureOpen();
    const quint16 moved = freeLoopbackPort(m_port);
    QVERIFY(moved != 0);
    QCOMPARE(curl(m_port), 0);
    QCOMPARE(curl(moved), 7);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(moved));
    QCOMPARE(curl(moved), 0);
    QCOMPARE(curl(m_port), 7);
    m_port = moved;

    // The worker count restarts the server on the same port.
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 2);
    QVERIFY(SyncServer::instance()->isRunning());
    QCOMPARE(curl(m_port), 0);
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 4);
    QCOMPARE(curl(m_port), 0);
}

// The server the open location starts, as the controllers' zsync meets it: several ranges in
// one multipart answer, and a link in the content folder refused.
void tst_TessaronApp::syncServerAnswersSeveralRangesAndNoLinks()
{
    ensureOpen();
    QVERIFY(SyncServer::instance()->isRunning());
    const QString content = DraftelProjectStore::instance()->contentPath();
    QVERIFY(QDir().mkpath(content + QStringLiteral("/common")));
    const QString file = content + QStringLiteral("/common/ranges.bin");
    const QString link = content + QStringLiteral("/common/linked.bin");
    QFile bytes(file);
    QVERIFY(bytes.open(QIODevice::WriteOnly));
    bytes.write("0123456789abcdefghij");
    bytes.close();
    QVERIFY(QFile::link(file, link));
    const auto fetch = [&](const QString &name, const QString &range) {
        QProcess process;
        process.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("--max-time"),
                                               QStringLiteral("10"), QStringLiteral("-H"), QStringLiteral("Range: ") + range,
                                               QStringLiteral("http://127.0.0.1:%1/common/%2").arg(m_port).arg(name)});
        process.waitForFinished(20000);
        return process.readAllStandardOutput();
    };
    const quint64 before = SyncServer::receivedRequests();
    const QByteArray several = fetch(QStringLiteral("ranges.bin"), QStringLiteral("bytes=10-11,2-3"));
    const QByteArray linked = fetch(QStringLiteral("linked.bin"), QStringLiteral("bytes=0-1"));
    QFile::remove(link);
    QFile::remove(file);
    QVERIFY2(several.startsWith("HTTP/1.1 206 "), several.constData());
    QVERIFY2(several.contains("\r\nContent-Type: multipart/byteranges; boundary="), several.constData());
    QVERIFY(several.contains("\r\nContent-Range: bytes 10-11/20\r\n\r\nab\r\n--"));
    QVERIFY(several.contains("\r\nContent-Range: bytes 2-3/20\r\n\r\n23\r\n--"));
    QVERIFY(several.indexOf("bytes 10-11/20") < several.indexOf("bytes 2-3/20"));
    QVERIFY2(linked.startsWith("HTTP/1.1 403 "), linked.constData());
    QVERIFY(!linked.contains("\r\n\r\n01"));
    QCOMPARE(SyncServer::receivedRequests() - before, quint64(2));
}

// Another program holds the port: the user is told which one, the location opens without the
// server, and a free port chosen afterwards starts it.
void tst_TessaronApp::syncServerPortTaken()
{
    app()->setModifiedState(false);
    app()->closeProject(nullptr);
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::Any, m_port));
    RecordingPrompt prompt;

    QVERIFY(app()->newProject());
    app()->setModifiedState(false);

    // Told once the open is done.
    QCOMPARE(prompt.shown.size(), 0);
    QTRY_COMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(prompt.shown[0].text,
             QStringLiteral("Failed to start the sync server.\nPlease check if any other applications are using port %1 "
                            "or\nchange the port configured for the sync server in Preferences.")
                 .arg(m_port));
    QCOMPARE(prompt.shown[0].informativeText,
             QStringLiteral("Until it runs, the controllers cannot fetch their files from this program: Sync tries the "
                            "port again when it starts."));
    QVERIFY(!SyncServer::instance()->isRunning());
    QVERIFY(Archive::defaultDatabase() != -1);
    const quint16 moved = freeLoopbackPort(m_port);
    QVERIFY(moved != 0);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(moved));
    QVERIFY(SyncServer::instance()->isRunning());
    QCOMPARE(curl(moved), 0);
    QCOMPARE(prompt.shown.size(), 1);
    m_port = moved;
}

void tst_TessaronApp::openCompletesWhileThePortIsTaken_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("overOpen");
    QTest::addColumn<bool>("locked");
    QTest::newRow("New, nothing open") << "new" << false << false;
    QTest::newRow("New over an open location") << "new" << true << false;
    QTest::newRow("Open in a running program") << "open" << true << false;
    QTest::newRow("Open in a running program, Break Lock") << "open" << true << true;
    QTest::newRow("recent file, Break Lock") << "recent" << true << true;
    QTest::newRow("recent file, nothing open, Break Lock") << "recent" << false << true;
}

// A second instance of the same user: the other holds the sync server's port (and the
// location's lock, which is broken here). The open completes with no box inside it to hold it
// half-done, then the user is told what the server cannot do.
void tst_TessaronApp::openCompletesWhileThePortIsTaken()
{
    QFETCH(QString, start);
    QFETCH(bool, overOpen);
    QFETCH(bool, locked);
    app()->setModifiedState(false);
    app()->closeProject(nullptr);
    const QString path = m_files.filePath(QStringLiteral("port taken.tsn"));
    if (start != QLatin1String("new") && !QFileInfo::exists(path)) {
        ScriptedFileChooser chooser;
        chooser.answers = {{path}};
        QVERIFY(app()->newProject());
        QVERIFY(app()->saveProject());
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
    if (overOpen)
        ensureOpen();
    // The other instance started its server first.
    SyncServer::instance()->stop();
    auto other = std::make_unique<QTcpServer>();
    QVERIFY(other->listen(QHostAddress::Any, m_port));
    struct Breaking : BreakLockPrompt
    {
        int asked = 0;
        bool askBreakLock(const QString &, const QString &, const QString &, const QString &) override
        {
            ++asked;
            return true;
        }
    } breaking;
    BreakLockPrompt *installed = TessaronProject::breakLockPrompt();
    TessaronProject::setBreakLockPrompt(&breaking);
    std::unique_ptr<TessaronProject> holder;
    if (locked) {
        holder = std::make_unique<TessaronProject>(true);
        QCOMPARE(holder->open(path), WorkingFolder::OpenResult::Opened);
    }
    auto restore = qScopeGuard([&] {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
        holder.reset();
        TessaronProject::setBreakLockPrompt(installed);
        other.reset();
        QCoreApplication::sendPostedEvents();
        ensureOpen();
    });

    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    chooser.answers = {{path}};
    const bool opened = start == QLatin1String("new")    ? app()->newProject()
                        : start == QLatin1String("open") ? app()->browseForProject()
                                                          : app()->openRecentProject(path);
    QVERIFY(opened);
    QVERIFY(Archive::defaultDatabase() != -1);
    if (start != QLatin1String("new"))
        QCOMPARE(app()->filePath(), path);
    QCOMPARE(breaking.asked, locked ? 1 : 0);
    if (locked)
        QVERIFY(holder->lockTakenOver());
    QCOMPARE(prompt.shown.size(), 0);
    QTRY_COMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].title, QStringLiteral("Error"));
    QVERIFY2(prompt.shown[0].text.contains(QStringLiteral("port %1 ").arg(m_port)), qPrintable(prompt.shown[0].text));
    QVERIFY2(prompt.shown[0].informativeText.contains(QStringLiteral("the controllers cannot fetch their files")),
             qPrintable(prompt.shown[0].informativeText));
    QVERIFY(!SyncServer::instance()->isRunning());
    QVERIFY(Archive::defaultDatabase() != -1);
}

void tst_TessaronApp::markModified()
{
    ensureOpen();
    app()->setModifiedState(false);
    s_gui->log.clear();
    TessaronApp::markModified();
    QCOMPARE(s_gui->log, QStringList{QStringLiteral("modified 1")});
    QVERIFY(StrellApp::saveAction()->isEnabled());
    app()->setModifiedState(false);

    // A completion handler that runs once the location has closed has nothing to mark.
    app()->closeProject(nullptr);
    s_gui->log.clear();
    TessaronApp::markModified();
    QCOMPARE(s_gui->log, QStringList());
    QVERIFY(!StrellApp::saveAction()->isEnabled());
}

void tst_TessaronApp::locationTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    const char *const texts[] = {
        "New Location...",
        "Open Location...",
        "Save Location",
        "Save Location As New...",
        "Close Location",
        "Choose a location to open",
        "Tessaron locations",
        "New location",
        "Open location",
        "Failed to create the location",
        "Failed to open the location",
        "Cannot open the location",
        "The location %2 was saved in a newer version of Tessaron.",
        "There was an error detected while validating the location.",
        "An error occurred while opening the location.",
        "Closing previous location...",
        "Choose a disk location for this file",
        "Failed to save location",
        "There was an error when saving the location.",
        "Location is modified",
        "The location is modified. Do you want to save changes?",
        "Revert location",
        "The location, %1, is already open. Do you want to lose any changes and revert to the saved version?",
        "The location %1 was last saved in an old software version (%2).",
        "Location taken over",
        "Another instance of Tessaron broke the lock of this location and now uses its file. Saving over it would "
        "undo that instance's work.",
    };
    for (int id = 0; id < int(std::size(texts)); ++id)
        QTest::addRow("%d", id) << id << QString::fromLatin1(texts[id]);
}

void tst_TessaronApp::locationTexts()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(app()->text(id), text);
    // Ids beyond the table are the core's.
    QCOMPARE(app()->text(26 + id), app()->StrellApp::text(26 + id));
}

void tst_TessaronApp::fileHooks()
{
    QCOMPARE((app()->*(&Hooks::fileSuffix))(), QStringLiteral("tsn"));
    QCOMPARE((app()->*(&Hooks::formatVersion))(), quint16(275));
    const auto databaseFileInfo = &Hooks::databaseFileInfo;
    for (const bool existing : {false, true}) {
        const Archive::LoadParameters header = (app()->*databaseFileInfo)(QStringLiteral("/work/a"), existing);
        QCOMPARE(header.path, QStringLiteral("/work/a/archive.suld"));
        QCOMPARE(header.maximumVersion, quint16(275));
        QCOMPARE(header.openExisting, existing);
        QCOMPARE(header.versionRead, quint16(0));
        // The stamp it writes is the one the saved-version hook reads.
        QCOMPARE((app()->*(&Hooks::savedSoftwareVersion))(header), Product::softwareVersion());
    }
}

void tst_TessaronApp::backupsToKeep_data()
{
    QTest::addColumn<int>("preference");
    QTest::addColumn<uint>("kept");
    QTest::newRow("fresh") << 1 << 1u;
    QTest::newRow("five") << 5 << 5u;
    QTest::newRow("none") << 0 << 0u;
    // A negative count from a hand-edited settings file keeps none rather than all.
    QTest::newRow("negative") << -2 << 0u;
}

void tst_TessaronApp::backupsToKeep()
{
    QFETCH(int, preference);
    QFETCH(uint, kept);
    VeskPreferences *preferences = VeskPreferences::instance();
    preferences->setValue(VeskPreferences::NumBackupsToKeep, preference);
    QCOMPARE((app()->*(&Hooks::backupsToKeep))(), kept);
    preferences->setValue(VeskPreferences::NumBackupsToKeep, 1);
}

void tst_TessaronApp::chooseLocationFile()
{
    VersionedSettings::instance()->remove(QStringLiteral("File/LastProject"));
    const QString chosen = m_files.filePath(QStringLiteral("chosen.tsn"));
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedFileChooser chooser;
    chooser.answers = {{chosen}};
    const auto choose = &Hooks::chooseProjectFile;
    QCOMPARE((app()->*choose)(), chosen);
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(chooser.shown[0].caption, QStringLiteral("Choose a location to open"));
    QCOMPARE(chooser.shown[0].startPath, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QCOMPARE(chooser.shown[0].filter, QStringLiteral("Tessaron location (*.tsn);;Other locations (*.trv)"));
    QCOMPARE(chooser.shown[0].selectedFilter, QStringLiteral("Tessaron location (*.tsn)"));
    QVERIFY(!chooser.shown[0].multiple);
    QCOMPARE(VersionedSettings::instance()->value(QStringLiteral("File/LastProject")).toString(), chosen);

    // Cancelled: empty, and the next dialog starts at the remembered file.
    QVERIFY((app()->*choose)().isEmpty());
    QCOMPARE(chooser.shown.size(), 2);
    QCOMPARE(chooser.shown[1].startPath, chosen);
}

// The copy is a location of its own: its database under a new uuid in the show format, and the
// crash record follows it.
void tst_TessaronApp::saveAsNewWritesACopy()
{
    ensureOpen();
    const int db = Archive::defaultDatabase();
    const QUuid original = Archive::databaseUuid(db);
    const int panoramas = Archive::objectCount(Panorama, db);
    const QString copy = m_files.filePath(QStringLiteral("copy.tsn"));
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    chooser.answers = {{copy}};
    app()->setModifiedState(true);

    app()->saveProjectAsNew();

    QVERIFY(prompt.shown.isEmpty());
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(chooser.shown[0].caption, QStringLiteral("Choose a disk location for this file"));
    QCOMPARE(app()->filePath(), copy);
    QVERIFY(!app()->project()->isModified());
    QCOMPARE(Archive::defaultDatabase(), db);
    const QUuid renamed = Archive::databaseUuid(db);
    QVERIFY(renamed != original);
    QCOMPARE(app()->project()->uuid(), renamed);
    QCOMPARE(segmentBytes(156, 16), renamed.toRfc4122());
    QCOMPARE(QByteArray(segmentBytes(172, 256).constData()), app()->workingFolderPath().toUtf8());

    app()->closeProject(nullptr);
    QVERIFY(app()->openProject(copy, nullptr, nullptr));
    QCOMPARE(app()->project()->uuid(), renamed);
    QCOMPARE(Archive::objectCount(Panorama, Archive::defaultDatabase()), panoramas);
    QVERIFY(!app()->project()->isModified());
    QVERIFY(prompt.questions.isEmpty());
}

void tst_TessaronApp::brokenLockIsNotSavedOver_data()
{
    // What the user does after another instance broke the open location's lock, and the answer to
    // the question that follows (-1 Cancel, 0 Save As, 1 Discard).
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("stillOpen");
    const QString saveAs = QStringLiteral("Save Location As New...");
    const QString both = saveAs + QStringLiteral("|Discard Changes");
    QTest::newRow("save, cancelled") << "save" << true << -1 << saveAs << false << true;
    QTest::newRow("save, saved as new") << "save" << true << 0 << saveAs << true << true;
    QTest::newRow("close, cancelled") << "close" << true << -1 << both << false << true;
    QTest::newRow("close, discarded") << "close" << true << 1 << both << true << false;
    QTest::newRow("close, saved as new") << "close" << true << 0 << both << true << false;
    QTest::newRow("close, nothing to save") << "close" << false << -1 << QString() << true << false;
    QTest::newRow("new, discarded") << "new" << true << 1 << both << true << true;
    // The location's imported project is extracted below the folder the other holder now uses.
    QTest::newRow("close, discarded, imported project") << "close" << true << 1 << both << true << false;
    QTest::newRow("close, saved as new, imported project") << "close" << true << 0 << both << true << false;
    QTest::newRow("close, nothing to save, imported project") << "close" << false << -1 << QString() << true << false;
    QTest::newRow("save, saved as new, imported project") << "save" << true << 0 << saveAs << true << true;
}

void tst_TessaronApp::brokenLockIsNotSavedOver()
{
    QFETCH(QString, action);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(QString, offered);
    QFETCH(bool, done);
    QFETCH(bool, stillOpen);
    app()->setModifiedState(false);
    app()->closeProject(nullptr);
    const QString path = m_files.filePath(QStringLiteral("taken.tsn"));
    const QString copy = m_files.filePath(QStringLiteral("taken copy.tsn"));
    QFile::remove(path);
    QFile::remove(copy);
    const bool imported = QByteArray(QTest::currentDataTag()).endsWith("imported project");
    const QUuid projectUuid = QUuid::createUuid();
    if (imported) {
        const QString file = writeProjectFile(QStringLiteral("taken"), projectUuid, 2);
        QVERIFY(!file.isEmpty());
        QCOMPARE(writeLocation(QStringLiteral("taken"), Shape(), true), path);
        QVERIFY(app()->openProject(path, nullptr, nullptr));
        RecordingPrompt importing;
        importThroughDialog(file, importing);
        QCOMPARE(Archive::objectCount(Project, 0), 1);
        QVERIFY(app()->saveProject());
        app()->closeProject(nullptr);
    } else {
        ScriptedFileChooser chooser;
        chooser.answers = {{path}};
        QVERIFY(app()->newProject());
        QVERIFY(app()->saveProject());
        app()->closeProject(nullptr);
    }
    QVERIFY(app()->openProject(path, nullptr, nullptr));
    const QString folder = app()->workingFolderPath();
    const QByteArray saved = FileTest::readFile(path);

    // The other instance, in this process.
    TessaronProject other(true);
    breakLock(other, path);
    QString holders;
    if (imported) {
        QVERIFY(QFileInfo(DraftelProjectStore::instance()->workingPath(projectUuid)).isDir());
        holders = holderCopy(folder, projectUuid);
        QVERIFY(QFileInfo::exists(holders));
    }
    app()->setModifiedState(modified);

    RecordingPrompt prompt;
    prompt.choiceAnswers = {answer};
    ScriptedFileChooser chooser;
    chooser.answers = {{copy}};
    bool result = false;
    if (action == QLatin1String("save"))
        result = app()->saveProject();
    else if (action == QLatin1String("close"))
        result = app()->closeProjectAction();
    else
        result = app()->newProject();

    QCOMPARE(result, done);
    if (offered.isEmpty()) {
        QVERIFY(prompt.choices.isEmpty());
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].icon, MessagePrompt::Icon::Information);
    } else {
        QCOMPARE(prompt.choices.size(), 1);
        QCOMPARE(prompt.choices[0].title, QStringLiteral("Location taken over"));
        QCOMPARE(prompt.choices[0].text,
                 QStringLiteral("Another instance of Tessaron broke the lock of this location and now uses its file. "
                                "Saving over it would undo that instance's work."));
        QCOMPARE(prompt.choices[0].informativeText, offered);
    }
    const bool open = app()->project() && app()->project()->databaseId() != -1;
    QCOMPARE(open, stillOpen);
    if (answer == 0) {
        QVERIFY(QFileInfo(copy).isFile());
        if (stillOpen)
            QCOMPARE(app()->filePath(), copy);
    }
    // Nothing of the other instance's is written over, unlocked or moved.
    QCOMPARE(FileTest::readFile(path), saved);
    QVERIFY(!other.lockTakenOver());
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/archive.suld/.vesk_project")));
    QVERIFY(holders.isEmpty() || QFileInfo::exists(holders));
    app()->setModifiedState(false);
    app()->closeProject(nullptr);
    QVERIFY(!other.lockTakenOver());
    QVERIFY(holders.isEmpty() || QFileInfo::exists(holders));
    // The launch dialog a close asks for is this test's, not the next one's.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ensureOpen();
}

void tst_TessaronApp::lockBrokenWhileTheLoginWaits_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("boxes");
    QTest::newRow("logged in") << true << 1;
    QTest::newRow("cancelled") << false << 0;
}

// Another instance breaks the lock of the location while its user login is shown: the open
// fails, and nothing of the folder the other instance now holds is loaded, emptied or removed,
// neither then nor when what the open made is dropped.
void tst_TessaronApp::lockBrokenWhileTheLoginWaits()
{
    QFETCH(bool, answer);
    QFETCH(int, boxes);
    const QUuid projectUuid = QUuid::createUuid();
    const QString file = writeProjectFile(QStringLiteral("waited"), projectUuid, 2);
    QVERIFY(!file.isEmpty());
    const QString path = writeLocation(QStringLiteral("waited"), [](int db) { add(User, new Vesk::User, db); }, true);
    QVERIFY(!path.isEmpty());
    FakeLogin login;
    app()->setLocationLogin(&login);
    const auto uninstall = qScopeGuard([this] { app()->setLocationLogin(nullptr); });
    QVERIFY(app()->openProject(path, nullptr, nullptr));
    {
        RecordingPrompt importing;
        importThroughDialog(file, importing);
    }
    QCOMPARE(Archive::objectCount(Project, 0), 1);
    QVERIFY(app()->saveProject());
    const QString folder = app()->workingFolderPath();
    app()->closeProject(nullptr);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ensureOpen();
    const QString openBefore = app()->filePath();
    const QByteArray saved = FileTest::readFile(path);

    TessaronProject other(true);
    QString holders;
    login.asked = 0;
    login.answer = answer;
    login.whileShown = [&] {
        breakLock(other, path);
        holders = holderCopy(folder, projectUuid);
    };
    RecordingPrompt prompt;
    QVERIFY(!app()->openProject(path, nullptr, nullptr));
    login.whileShown = nullptr;
    QCOMPARE(login.asked, 1);
    QVERIFY(QFileInfo::exists(holders));
    QCOMPARE(prompt.shown.size(), boxes);
    if (boxes) {
        QCOMPARE(prompt.shown[0].text, QStringLiteral("Failed to open the location: ") + path);
        QCOMPARE(prompt.shown[0].informativeText,
                 QStringLiteral("Another instance of Tessaron broke the lock of this location and now uses its file. "
                                "Saving over it would undo that instance's work."));
    }
    // The location open before stays, and the other instance keeps its lock, file and folder.
    QCOMPARE(app()->filePath(), openBefore);
    QVERIFY(other.isLocked());
    QVERIFY(!other.lockTakenOver());
    QCOMPARE(FileTest::readFile(path), saved);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/archive.suld/.vesk_project")));
    // Whatever the open left pending goes with the next open; it too leaves the holder's copy.
    DraftelProjectStore::instance()->setPending(nullptr);
    QVERIFY(QFileInfo::exists(holders));
    QVERIFY(!other.lockTakenOver());
}

void tst_TessaronApp::eventRouting_data()
{
    QTest::addColumn<EventFactory>("make");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("handled");
    const EventFactory created = [] { return new ObjectCreatedEvent(Playlist, 3); };
    const EventFactory edit = [] { return new ObjectEditRequestEvent(Schedule, 4); };
    const EventFactory media = [] { return new VeskOperations::MediaCommandEvent(bitvector(4)); };
    QTest::newRow("object created") << created << true << QStringLiteral("created 5") << true;
    QTest::newRow("edit request") << edit << true << QStringLiteral("edit 6 4") << true;
    // Passed on, and then the core's handling goes on, which accepts a custom event.
    QTest::newRow("media command") << media << true << QStringLiteral("media command") << true;
    // Posted while a location was open and delivered after it closed: about no open location.
    QTest::newRow("object created, closed since") << created << false << QString() << true;
    QTest::newRow("edit request, closed since") << edit << false << QString() << true;
    QTest::newRow("media command, closed since") << media << false << QString() << true;
}

// The posted events of the commands and the issues list reach the GUI manager.
void tst_TessaronApp::eventRouting()
{
    QFETCH(EventFactory, make);
    QFETCH(bool, open);
    QFETCH(QString, logged);
    QFETCH(bool, handled);
    if (open) {
        ensureOpen();
    } else {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
    s_gui->log.clear();
    const std::unique_ptr<QEvent> event(make());
    QCOMPARE(QCoreApplication::sendEvent(app(), event.get()), handled);
    QCOMPARE(s_gui->log, logged.isEmpty() ? QStringList() : QStringList{logged});
}

void tst_TessaronApp::changedProjectsPrompt_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("cancel") << false << QStringList{QStringLiteral("Project modified")};
    // The import finds nothing it can execute; nothing reaches the undo stack.
    QTest::newRow("update, project gone") << true << QStringList{QStringLiteral("Project modified"),
                                                                 QStringLiteral("It wasn't possible to import the "
                                                                                "selected project(s).")};
}

void tst_TessaronApp::changedProjectsPrompt()
{
    QFETCH(bool, update);
    QFETCH(QStringList, boxes);
    ensureOpen();
    QVERIFY(!QApplication::activeWindow());
    UndoController::instance()->stack()->clear();
    const QString path = m_files.filePath(QStringLiteral("gone.wq2"));
    RecordingPrompt prompt;
    prompt.answers = {update};
    DraftelProjectChangeEvent changed(QStringList{path});
    QCoreApplication::sendEvent(app(), &changed);
    QVERIFY(prompt.detailed.isEmpty());

    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(app(), &activate);
    QStringList shown;
    for (const RecordingPrompt::Detailed &box : qAsConst(prompt.detailed))
        shown << (box.box.title == QLatin1String("Project modified") ? box.box.title : box.box.text);
    QCOMPARE(shown, boxes);
    QCOMPARE(prompt.detailed[0].box.text,
             QStringLiteral("The project, %1, has changed since it was last imported.").arg(path));
    QCOMPARE(prompt.detailed[0].box.informativeText,
             QStringLiteral("Updating projects cannot be undone and the undo history will be cleared."));
    QCOMPARE(prompt.detailed[0].acceptText, QStringLiteral("Update"));
    QCOMPARE(UndoController::instance()->stack()->count(), 0);

    // Taken: a second activation offers nothing.
    QCoreApplication::sendEvent(app(), &activate);
    QCOMPARE(prompt.detailed.size(), boxes.size());
}

void tst_TessaronApp::afterClose()
{
    ensureOpen();
    QCOMPARE(curl(m_port), 0);
    app()->setCurrentUser(4, 1);
    UndoController::instance()->stack()->push(new QUndoCommand(QStringLiteral("edit")));
    QVERIFY(UndoController::instance()->stack()->count() > 0);
    const QUuid generation = TessaronApp::clipboardGeneration();
    const int requests = s_catcher->requests;
    // No window is active: the change waits for the activation, which comes after the close.
    QVERIFY(!QApplication::activeWindow());
    DraftelProjectChangeEvent changed(QStringList{m_files.filePath(QStringLiteral("changed.wq2"))});
    QCoreApplication::sendEvent(app(), &changed);
    RecordingPrompt prompt;
    s_gui->log.clear();

    QVERIFY(app()->closeProjectAction());

    QCOMPARE(curl(m_port), 7);
    QVERIFY(!DraftelProjectStore::instance()->current());
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    QCOMPARE(app()->currentUser(), -1);
    QCOMPARE(app()->accessLevel(), 255);
    QVERIFY(!app()->syncAction()->isEnabled());
    QVERIFY(!app()->userModel()->isPopulated());
    QCOMPARE(TessaronApp::clipboardGeneration(), generation);
    QCOMPARE(segmentBytes(156, 272), QByteArray(272, '\0'));
    QCOMPARE(s_gui->log.first(), QStringLiteral("closing"));
    QVERIFY(s_gui->log.contains(QStringLiteral("current none")));
    QTRY_COMPARE(s_catcher->requests, requests + 1);

    // What was reported for the closed location is not offered afterwards, even when the
    // report arrives after the close.
    DraftelProjectChangeEvent late(QStringList{m_files.filePath(QStringLiteral("late.wq2"))});
    QCoreApplication::sendEvent(app(), &late);
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(app(), &activate);
    QVERIFY(prompt.detailed.isEmpty());

    // Without a location the preferences do not start the server.
    const quint16 moved = freeLoopbackPort(m_port);
    QVERIFY(moved != 0);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(moved));
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 3);
    QVERIFY(!SyncServer::instance()->isRunning());
    QCOMPARE(curl(moved), 7);
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 4);
    m_port = moved;
}

QString tst_TessaronApp::writeProjectFile(const QString &name, const QUuid &uuid, qint32 revision,
                                          const DraftelProjectFiles::Contents &contents)
{
    const QString path = m_files.filePath(name + QStringLiteral(".wq2"));
    return DraftelProjectFiles::writeProject(path, m_files.filePath(QStringLiteral("scratch-") + name), uuid, revision,
                                             contents)
               ? path
               : QString();
}

void tst_TessaronApp::importThroughDialog(const QString &file, RecordingPrompt &prompt, const QList<bool> &answers)
{
    ScriptedFileChooser chooser;
    chooser.answers << QStringList{file};
    prompt.answers = answers;
    UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(QString()));
    QCOMPARE(chooser.shown.size(), 1);
}

void tst_TessaronApp::acceptUpdate(const QString &file, RecordingPrompt &prompt)
{
    QVERIFY(!QApplication::activeWindow());
    prompt.answers = {true};
    DraftelProjectChangeEvent changed(QStringList{file});
    QCoreApplication::sendEvent(app(), &changed);
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(app(), &activate);
    QVERIFY(!prompt.detailed.isEmpty());
    QCOMPARE(prompt.detailed.first().box.title, QStringLiteral("Project modified"));
}

void tst_TessaronApp::openLocationWithProject(const QString &name, const QString &file, RecordingPrompt &prompt)
{
    ensureOpen();
    app()->setModifiedState(false);
    const QString location = writeLocation(name, Shape(), true);
    QVERIFY(!location.isEmpty());
    QVERIFY(app()->openProject(location, nullptr, nullptr));
    importThroughDialog(file, prompt);
    QCOMPARE(Archive::objectCount(Project, 0), 1);
    QVERIFY(app()->saveProject());
}

void tst_TessaronApp::damagedProjectFiles_data()
{
    QTest::addColumn<DraftelProjectFiles::DamagedContents>("damage");
    QTest::addColumn<Road>("road");

    // Every damage on the update road; the import and the open of a location have a row each
    // for a damaged archive and for a damaged database.
    for (const DraftelProjectFiles::DamagedContents &damage : DraftelProjectFiles::damagedContents()) {
        QTest::addRow("update, %s", damage.name) << damage << Road::Update;
        const QByteArray name(damage.name);
        if (name == "no archive" || name == "database cut short") {
            QTest::addRow("import, %s", damage.name) << damage << Road::Import;
            QTest::addRow("open, %s", damage.name) << damage << Road::Open;
        }
    }
}

// Whichever road a damaged project file comes by, the user is shown its path and the loader's
// reason, in one box.
void tst_TessaronApp::damagedProjectFiles()
{
    QFETCH(DraftelProjectFiles::DamagedContents, damage);
    QFETCH(Road, road);

    const QUuid uuid = QUuid::createUuid();
    const QString name =
        QStringLiteral("damaged-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString file = writeProjectFile(name, uuid, 2);
    QVERIFY(!file.isEmpty());
    const QString expected = damage.message(file);
    QString location;
    RecordingPrompt prompt;
    if (road == Road::Import) {
        ensureOpen();
        FileTest::writeFile(file, DraftelProjectFiles::projectHeader(uuid, 2) + damage.contents);
        importThroughDialog(file, prompt);
        QCOMPARE(prompt.detailed.size(), 1);
        QCOMPARE(prompt.detailed[0].box.text, QStringLiteral("It wasn't possible to import the selected project(s)."));
        QVERIFY2(prompt.detailed[0].detailedText.startsWith(file + QStringLiteral(":\n")),
                 qPrintable(prompt.detailed[0].detailedText));
        QVERIFY2(prompt.detailed[0].detailedText.contains(expected), qPrintable(prompt.detailed[0].detailedText));
        QVERIFY(referencesTo(uuid).isEmpty());
        return;
    }

    if (road == Road::Open) {
        openLocationWithProject(name, file, prompt);
        location = app()->filePath();
    } else {
        ensureOpen();
        importThroughDialog(file, prompt);
        QCOMPARE(referencesTo(uuid).size(), 1);
    }
    prompt.detailed.clear();
    prompt.shown.clear();
    // Rewritten in place with a newer revision, as a save of the authoring tool cut short would.
    FileTest::writeFile(file, DraftelProjectFiles::projectHeader(uuid, 3) + damage.contents);
    if (road == Road::Update) {
        acceptUpdate(file, prompt);
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].text, QStringLiteral("The command could not be done: Import Project"));
        QVERIFY2(prompt.shown[0].informativeText.startsWith(file + QStringLiteral(":\n")),
                 qPrintable(prompt.shown[0].informativeText));
        QVERIFY2(prompt.shown[0].informativeText.contains(expected), qPrintable(prompt.shown[0].informativeText));
        // The earlier save was this very file: the project could not stay open.
        QVERIFY2(prompt.shown[0].informativeText.endsWith(
                     QStringLiteral("\n\nThe project %1 is now closed. Import its file again once it is repaired.")
                         .arg(QFileInfo(file).fileName())),
                 qPrintable(prompt.shown[0].informativeText));
        QCOMPARE(DraftelProjectStore::instance()->projectIndex(uuid), -1);
        QCOMPARE(referencesTo(uuid).size(), 1);
        QCOMPARE(referencesTo(uuid).first()->revision(), 2u);
        return;
    }

    app()->closeProject(nullptr);
    QVERIFY(!app()->openProject(location, nullptr, nullptr));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].text,
             QStringLiteral("There was an error detected while validating the location.\n") + location);
    QCOMPARE(prompt.shown[0].informativeText, QStringLiteral("Failed to load %1\n").arg(file) + expected);
}

// A project file damaged in place and updated leaves its project unloaded; importing the good
// file again brings the same reference back instead of adding a second one, and the saved
// location opens again.
void tst_TessaronApp::failedUpdateThenImportKeepsOneReference()
{
    const QUuid uuid = QUuid::createUuid();
    const QString file = writeProjectFile(QStringLiteral("rewritten"), uuid, 2);
    QVERIFY(!file.isEmpty());
    const QByteArray good = FileTest::readFile(file);
    RecordingPrompt prompt;
    openLocationWithProject(QStringLiteral("rewritten"), file, prompt);
    const QString location = app()->filePath();
    const Archive::ObjectId reference = referencesTo(uuid).first()->objectId();

    FileTest::writeFile(file, DraftelProjectFiles::projectHeader(uuid, 3) + "not a tar");
    acceptUpdate(file, prompt);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(DraftelProjectStore::instance()->projectIndex(uuid), -1);

    // The good file comes back with a newer revision; the import asks before it updates.
    QVERIFY(writeProjectFile(QStringLiteral("rewritten"), uuid, 4) == file);
    QVERIFY(FileTest::readFile(file) != good);
    prompt.shown.clear();
    prompt.asked.clear();
    importThroughDialog(file, prompt, {true});
    QCOMPARE(prompt.shown.size(), 0);
    const QList<Archive::ObjectPtr<Vesk::Project>> references = referencesTo(uuid);
    QCOMPARE(references.size(), 1);
    QCOMPARE(references.first()->objectId(), reference);
    QCOMPARE(references.first()->revision(), 4u);
    QVERIFY(DraftelProjectStore::instance()->projectIndex(uuid) != -1);
    QVERIFY(app()->saveProject());

    app()->closeProject(nullptr);
    QVERIFY(app()->openProject(location, nullptr, nullptr));
    QCOMPARE(prompt.shown.size(), 0);
    QCOMPARE(referencesTo(uuid).size(), 1);
    QVERIFY(DraftelProjectStore::instance()->projectIndex(uuid) != -1);
}

// An update from another, damaged file of the same project: the box names that file and why, and
// says the project stays open from its earlier file, which it does.
void tst_TessaronApp::failedUpdateKeepsTheOldFile()
{
    const QUuid uuid = QUuid::createUuid();
    const QString file = writeProjectFile(QStringLiteral("kept"), uuid, 2);
    QVERIFY(!file.isEmpty());
    RecordingPrompt prompt;
    openLocationWithProject(QStringLiteral("kept"), file, prompt);
    const QString other = m_files.filePath(QStringLiteral("kept-newer.wq2"));
    FileTest::writeFile(other, DraftelProjectFiles::projectHeader(uuid, 3) + "not a tar");
    prompt.shown.clear();

    importThroughDialog(other, prompt, {true});
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].text, QStringLiteral("The command could not be done: Import Project"));
    const QString reason = prompt.shown[0].informativeText;
    QVERIFY2(reason.startsWith(other + QStringLiteral(":\n")), qPrintable(reason));
    QVERIFY2(reason.endsWith(QStringLiteral("\n\nThe project %1 stays open as it was, from %2.")
                                 .arg(QFileInfo(file).fileName(), QDir::toNativeSeparators(file))),
             qPrintable(reason));
    QVERIFY(DraftelProjectStore::instance()->projectIndex(uuid) != -1);
    QCOMPARE(referencesTo(uuid).size(), 1);
    QCOMPARE(referencesTo(uuid).first()->revision(), 2u);
    QCOMPARE(VeskOperations::projectForDatabase(DraftelProjectStore::instance()->projectIndex(uuid)),
             qint32(referencesTo(uuid).first()->objectId()));
}

// After an update closed its project, the next project imported may take the closed one's
// database number: it is its own, and its update changes its own reference, not the closed one's.
void tst_TessaronApp::updateAfterAFailedOneTakesItsOwnReference()
{
    const QUuid closed = QUuid::createUuid();
    const QString closedFile = writeProjectFile(QStringLiteral("closed"), closed, 2);
    QVERIFY(!closedFile.isEmpty());
    RecordingPrompt prompt;
    openLocationWithProject(QStringLiteral("closed"), closedFile, prompt);
    const qint32 database = DraftelProjectStore::instance()->projectIndex(closed);
    FileTest::writeFile(closedFile, DraftelProjectFiles::projectHeader(closed, 3) + "not a tar");
    acceptUpdate(closedFile, prompt);
    QCOMPARE(DraftelProjectStore::instance()->projectIndex(closed), -1);
    QCOMPARE(VeskOperations::projectForDatabase(database), -1);

    const QUuid next = QUuid::createUuid();
    const QString nextFile = writeProjectFile(QStringLiteral("next"), next, 2);
    importThroughDialog(nextFile, prompt);
    QCOMPARE(referencesTo(next).size(), 1);
    const qint32 reference = qint32(referencesTo(next).first()->objectId());
    QCOMPARE(VeskOperations::projectForDatabase(DraftelProjectStore::instance()->projectIndex(next)), reference);

    QCOMPARE(writeProjectFile(QStringLiteral("next"), next, 5), nextFile);
    prompt.shown.clear();
    acceptUpdate(nextFile, prompt);
    QCOMPARE(prompt.shown.size(), 0);
    QCOMPARE(referencesTo(next).first()->revision(), 5u);
    QCOMPARE(referencesTo(closed).size(), 1);
    QCOMPARE(referencesTo(closed).first()->revision(), 2u);
    QCOMPARE(referencesTo(closed).first()->path(), closedFile);
}

// A project file moved while its location was closed: the open asks for it, and the location is
// then modified. Save keeps the new path, and the next open asks nothing.
void tst_TessaronApp::locatedProjectIsSaved()
{
    const QUuid uuid = QUuid::createUuid();
    const QString file = writeProjectFile(QStringLiteral("located"), uuid, 2);
    QVERIFY(!file.isEmpty());
    RecordingPrompt prompt;
    openLocationWithProject(QStringLiteral("located"), file, prompt);
    const QString location = app()->filePath();
    app()->closeProject(nullptr);
    QVERIFY(QDir().mkpath(m_files.filePath(QStringLiteral("moved"))));
    const QString moved = m_files.filePath(QStringLiteral("moved/located-here.wq2"));
    QVERIFY(QFile::rename(file, moved));

    ScriptedFileChooser chooser;
    chooser.answers = {{moved}};
    prompt.asked.clear();
    prompt.shown.clear();
    prompt.answers = {true};
    s_gui->log.clear();
    QVERIFY(app()->openProject(location, nullptr, nullptr));
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(prompt.asked[0].title, QStringLiteral("Locate Project"));
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(referencesTo(uuid).first()->path(), moved);
    QVERIFY(DraftelProjectStore::instance()->projectIndex(uuid) != -1);
    QVERIFY2(s_gui->log.contains(QStringLiteral("modified 1")), qPrintable(s_gui->log.join(QLatin1Char(','))));
    QVERIFY(StrellApp::saveAction()->isEnabled());

    QVERIFY(app()->saveProject());
    QVERIFY(!StrellApp::saveAction()->isEnabled());
    app()->closeProject(nullptr);
    prompt.asked.clear();
    QVERIFY(app()->openProject(location, nullptr, nullptr));
    QCOMPARE(prompt.asked.size(), 0);
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(referencesTo(uuid).first()->path(), moved);
    QVERIFY(!StrellApp::saveAction()->isEnabled());
}

// A location saved with three references to one project opens with the first: the content
// placed through the others moves to it, and the user is told once.
void tst_TessaronApp::repeatedReferencesFold()
{
    const QUuid uuid = QUuid::createUuid();
    const QString file = writeProjectFile(QStringLiteral("repeated"), uuid, 2);
    QVERIFY(!file.isEmpty());
    RecordingPrompt prompt;
    openLocationWithProject(QStringLiteral("repeated"), file, prompt);
    const QString location = app()->filePath();
    const Archive::ObjectPtr<Vesk::Project> first = referencesTo(uuid).first();
    std::vector<Archive::ObjectId> instances;
    commit([&](int db) {
        for (int copy = 0; copy < 2; ++copy) {
            Vesk::Project *repeated = first->clone();
            repeated->setControllerText(3, quint32(copy), QStringLiteral("10.0.0.%1").arg(copy));
            const Archive::ObjectId id = add(Project, repeated, db);
            auto *instance = new Vesk::PanoramaContentInstance;
            instance->setProjectId(id);
            instance->setCompositionId(quint32(copy));
            instance->setContentKind(1);
            instances.push_back(add(PanoramaContent, instance, db));
        }
    });
    QCOMPARE(referencesTo(uuid).size(), 3);
    QVERIFY(app()->saveProject());
    app()->closeProject(nullptr);
    prompt.shown.clear();

    QVERIFY(app()->openProject(location, nullptr, nullptr));
    QCOMPARE(prompt.shown.size(), 1);
    QVERIFY2(prompt.shown[0].informativeText.contains(QStringLiteral("more than once")),
             qPrintable(prompt.shown[0].informativeText));
    const QList<Archive::ObjectPtr<Vesk::Project>> references = referencesTo(uuid);
    QCOMPARE(references.size(), 1);
    QCOMPARE(references.first()->objectId(), first->objectId());
    QCOMPARE(references.first()->controllerText(3, 0), QStringLiteral("10.0.0.0"));
    QCOMPARE(references.first()->controllerText(3, 1), QStringLiteral("10.0.0.1"));
    for (const Archive::ObjectId id : instances) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance = Archive::findObject(PanoramaContent, id, 0);
        QVERIFY(instance);
        QCOMPARE(instance->projectId(), first->objectId());
    }
    QVERIFY(DraftelProjectStore::instance()->projectIndex(uuid) != -1);

    // The fold is an edit of the location: once saved, the next open has nothing to say.
    QVERIFY(StrellApp::saveAction()->isEnabled());
    QVERIFY(app()->saveProject());
    app()->closeProject(nullptr);
    prompt.shown.clear();
    QVERIFY(app()->openProject(location, nullptr, nullptr));
    QCOMPARE(prompt.shown.size(), 0);
    QCOMPARE(referencesTo(uuid).size(), 1);
    QVERIFY(!StrellApp::saveAction()->isEnabled());
}

// A project saved anew while its location was closed: the location, opened while another one is
// open, takes the new revision and drops the content placed from a composition that is gone.
void tst_TessaronApp::newerRevisionOnOpen()
{
    const QUuid uuid = QUuid::createUuid();
    DraftelProjectFiles::Contents contents;
    contents.compositions = {{1, {0}}, {2, {0}}};
    const QString file = writeProjectFile(QStringLiteral("revised"), uuid, 2, contents);
    QVERIFY(!file.isEmpty());
    RecordingPrompt prompt;
    openLocationWithProject(QStringLiteral("revised"), file, prompt);
    const QString location = app()->filePath();
    const Archive::ObjectId reference = referencesTo(uuid).first()->objectId();
    Archive::ObjectId kept = Archive::NoObject;
    Archive::ObjectId dropped = Archive::NoObject;
    commit([&](int db) {
        for (const quint32 composition : {1u, 2u}) {
            auto *instance = new Vesk::PanoramaContentInstance;
            instance->setProjectId(reference);
            instance->setContentKind(0);
            instance->setCompositionId(composition);
            (composition == 1 ? kept : dropped) = add(PanoramaContent, instance, db);
        }
    });
    QVERIFY(app()->saveProject());
    app()->closeProject(nullptr);
    contents.compositions = {{1, {0}}};
    QCOMPARE(writeProjectFile(QStringLiteral("revised"), uuid, 9, contents), file);
    ensureOpen();
    const int other = Archive::defaultDatabase();
    prompt.shown.clear();

    QVERIFY(app()->openProject(location, nullptr, nullptr));
    QVERIFY(Archive::defaultDatabase() != other);
    QCOMPARE(prompt.shown.size(), 0);
    QCOMPARE(referencesTo(uuid).size(), 1);
    QCOMPARE(referencesTo(uuid).first()->revision(), 9u);
    QVERIFY(StrellApp::saveAction()->isEnabled());
    QVERIFY(Archive::findObject(PanoramaContent, kept, 0));
    QVERIFY(!Archive::findObject(PanoramaContent, dropped, 0));
}

// Undoing the removal of a project whose file was damaged meanwhile says which file and why.
void tst_TessaronApp::undoneDeleteOverDamagedFile()
{
    ensureOpen();
    const QUuid uuid = QUuid::createUuid();
    const QString file = writeProjectFile(QStringLiteral("deleted"), uuid, 2);
    QVERIFY(!file.isEmpty());
    RecordingPrompt prompt;
    importThroughDialog(file, prompt);
    QCOMPARE(referencesTo(uuid).size(), 1);
    bitvector selection(200);
    selection.set(size_t(referencesTo(uuid).first()->objectId()));
    QVERIFY(UndoController::instance()->pushIfExecutable(new DeleteDraftelProjectsCommand(selection)));
    QVERIFY(referencesTo(uuid).isEmpty());
    FileTest::writeFile(file, DraftelProjectFiles::projectHeader(uuid, 2) + "not gzip at all");
    prompt.shown.clear();

    UndoController::instance()->stack()->undo();
    QCOMPARE(prompt.shown.size(), 1);
    QVERIFY2(prompt.shown[0].text.startsWith(QStringLiteral("The command could not be done: ")),
             qPrintable(prompt.shown[0].text));
    QCOMPARE(prompt.shown[0].informativeText,
             file + QStringLiteral(":\nFailed to extract the project contents: The file is damaged (Unrecognized "
                                   "archive format)."));
    QVERIFY(referencesTo(uuid).isEmpty());
}

// The media library as the program installs it: the import asks the real decoder, the new clip
// gets a row in the one clip model, and the commands read its analysed duration.
void tst_TessaronApp::mediaLibraryImportsAndAnalyses()
{
    ensureOpen();
    QVERIFY(MediaDecoder::instance());
    MediaClipModel *model = MediaClipModel::instance();
    QCOMPARE(static_cast<MediaClipModel *>(model->folderModel()), model);
    QVERIFY(!app()->missingServices().contains(QStringLiteral("MediaDecoder")));
    QVERIFY(!app()->missingServices().contains(QStringLiteral("MediaClipModel")));
    // A location of many new clips takes half the cores for their analyses, not all of them.
    const auto *library = dynamic_cast<MediaClipLibraryModel *>(model);
    QVERIFY(library);
    QCOMPARE(library->analysisLimit(), qMax(1, Platform::usableProcessors() / 2));

    const QString path = m_files.filePath(QStringLiteral("library/clip.mkv"));
    MediaTest::makeClip(path, QStringLiteral("testsrc2=size=320x240:rate=25:duration=3"));
    const int rows = model->rowCount();
    QVERIFY(UndoController::instance()->pushIfExecutable(new ImportMediaClipCommand({path}, 0, -1)));
    QCOMPARE(model->rowCount(), rows + 1);
    const QModelIndex row = model->index(rows, 0);
    const qint32 clipId = row.data(MediaClipModel::ObjectIdRole).toInt();
    QCOMPARE(MediaClipModel::instance()->clipInfo(clipId, true).duration(), qint64(3000));
    QVERIFY(QDir(app()->workingFolderPath() + QStringLiteral("/media_images")).entryList(QDir::Files).size() >= 1);
    QTRY_COMPARE(model->index(rows, 1).data().toString(), QStringLiteral("320x240"));
}

int main(int argc, char **argv)
{
    // A private home: settings, working folders and the single-instance lock of this run only.
    ProgramHome home;
    if (!home.prepare())
        return 2;
    home.enter();

    // The crash client's segment, made before the application as the crash client does, and
    // filled so that every byte the start-up writes is seen written.
    s_record = SharedClientRecord::setSharedClientInfoKey(QCoreApplication::applicationPid());
    if (!s_record)
        return 2;
    std::memset(s_record, 0xee, SharedClientRecord::Size);
    s_segmentFile = QFile::encodeName(
        SharedClientRecord::segmentFile(SharedClientRecord::segmentKey(Product::softwareVersion(), QCoreApplication::applicationPid())));

    // Installed before the application, which then keeps its own message boxes and file
    // dialogs out: nothing of this run may wait for a user.
    RecordingPrompt startPrompt;
    ScriptedFileChooser startChooser;
    static int appArgc = 1;
    static char *appArgv[] = {argv[0], nullptr};
    TessaronApp *app = TessaronApp::createInstance(appArgc, appArgv);
    if (!app)
        return 3;
    auto gui = std::make_unique<FakeGui>();
    s_gui = gui.get();
    TessaronGui::install(std::move(gui));
    LaunchDialogCatcher catcher;
    s_catcher = &catcher;
    const int result = runInApplication<tst_TessaronApp>(app, catcher, argc, argv);
    if (SyncServer::instance()->isRunning() || DraftelProjectStore::instance()->current()) {
        std::fprintf(stderr, "FAIL: the location's sync server or imported projects outlived the application\n");
        return 1;
    }
    return result;
}

#include "tst_tessaronapp.moc"
