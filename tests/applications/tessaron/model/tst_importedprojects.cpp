/*
 * Tests how Draftel project files are imported into a show, updated to a newer revision, deleted
 * and restored. Each test gets a fresh temporary directory, a project store in it and an open
 * location from init(), and cleanup() takes them down in reverse. A typical path writes a file
 * with writeProject(), imports it with importFile() and hands the resulting ProjectUndoData to
 * reloadProject(), remove() or restore(). placeInstances() adds show content that depends on the
 * project, so that a test can see which of it survives. Edits run in a transaction, and the checks
 * afterwards look up the stored objects again.
 */
#include "draftelprojectfiles.h"
#include "lx_objects/draftellayout.h"
#include "model/draftelprojectstore.h"
#include "model/lastmessagehandler.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/project.h"
#include "model/projectoperations.h"
#include "model/projectundodata.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "scriptedfilechooser.h"
#include "showtesthelpers.h"

#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "settings/versionedsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Vesk;
using DraftelProjectFiles::Contents;
using VeskOperations::ChangeMap;

// Both map types travel through QVariant-like storage in the data-driven test, so QTest::addColumn
// and QFETCH need them as metatypes. The macro specialises a Qt template and has to stay outside
// any namespace.
Q_DECLARE_METATYPE(Vesk::Project::Snapshot)
Q_DECLARE_METATYPE(VeskOperations::ChangeMap)

namespace {

// The ids of the stored objects of a location array.
QList<Archive::ObjectId> idsIn(Archive::ArrayId array)
{
    QList<Archive::ObjectId> ids;
    // The iterator starts before the first object, so next() has to succeed before current() may
    // be read. The ids come out in iteration order, and callers compare them with ordered lists.
    Archive::ObjectIterator it = Archive::objectIterator(array, 0);
    while (it.next())
        ids.append(it.current()->objectId());
    return ids;
}

Archive::ObjectPtr<Project> storedProject(qint32 id)
{
    // Gives a null pointer when the project is not in the array, which the delete test uses to see
    // that it is gone.
    return Archive::findObject(ShowArray::Project, Archive::ObjectId(id), 0);
}

const Vesk::ResourceManager &resourceStore()
{
    // The static pointer holds the object beyond the return, so that the returned reference has an
    // owner. Each call looks the object up again and replaces the pointer; call this again after
    // an edit rather than keep an earlier reference. The location must be open, as the result is
    // dereferenced unchecked.
    static Archive::ObjectPtr<Vesk::ResourceManager> held;
    held = Archive::findObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
    return *held;
}

} // namespace

class tst_ImportedProjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void importRecordsTheProject();
    void copyProjectLocation();
    void compareSnapshots_data();
    void compareSnapshots();
    void updateDropsWhatTheProjectLost();
    void updateChecksTargetKindsOnly();
    void deleteUndoRedoUndo();
    void failedUpdateKeepsTheOldProjectOpen();
    void selectProjectFilesRemembers();

private:
    // Returns the path of the written file, or an empty string when writing failed.
    QString writeProject(const QString &name, const QUuid &uuid, qint32 revision, const Contents &contents);
    // Opens the file in the current store and imports it as the import command does.
    VeskOperations::ProjectUndoData importFile(const QString &path);
    // A panorama with a playlist playing a clip, and content instances of the project on it; each
    // instance has one media resource.
    QList<Archive::ObjectId> placeInstances(qint32 projectId,
                                            const QList<std::pair<quint8, quint32>> &kindsAndSources);
    // Finds the resources by the content instance id in their key, since the instance itself is
    // not asked for them.
    QList<Archive::ObjectId> resourcesOf(Archive::ObjectId instanceId);

    // Owned per test: resetting the pointer destroys the QTemporaryDir, which deletes the project
    // files and the store directory with it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ImportedProjects::initTestCase()
{
    // Sends Qt's standard data and configuration locations to test directories, so that a run does
    // not mix with the user's own files.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_ImportedProjects::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The store lives inside the temporary directory, so the directory has to exist and be valid
    // first. A failed check returns from init() before the location is opened.
    QVERIFY(DraftelProjectFiles::makeStoreCurrent(m_dir->filePath(QStringLiteral("sync"))));
    ShowTest::openLocation();
}

void tst_ImportedProjects::cleanup()
{
    // The location closes first, while the store its projects were loaded into still exists; the
    // directory goes last because the store's files are in it.
    ShowTest::closeLocation();
    DraftelProjectStore::instance()->deleteEntry();
    m_dir.reset();
}

QString tst_ImportedProjects::writeProject(const QString &name, const QUuid &uuid, qint32 revision,
                                           const Contents &contents)
{
    const QString path = m_dir->filePath(QStringLiteral("projects/") + name + QStringLiteral(".wq2"));
    if (!DraftelProjectFiles::writeProject(path, m_dir->filePath(QStringLiteral("scratch")), uuid, revision,
                                           contents))
        return QString();
    return path;
}

VeskOperations::ProjectUndoData tst_ImportedProjects::importFile(const QString &path)
{
    VeskOperations::ProjectUndoData record;
    QFile file(path);
    LastMessageHandler messages;
    // The header alone supplies the uuid and revision. It is read and the file closed before
    // loadProject() opens the project by its path.
    const ProjectHeader header = VeskOperations::readProjectHeader(file, messages);
    file.close();
    record.path = path;
    record.projectUuid = header.projectUuid;
    record.revision = header.revision;
    // A failed load yields -1 instead of an exception. The warning then puts the reason in the
    // test log, and a test that checks the number stops there.
    record.databaseNumber = DraftelProjectStore::instance()->loadProject(path, nullptr, messages);
    if (record.databaseNumber == -1)
        qWarning() << messages;
    // importProject() reads the record, so path, uuid, revision and database number are filled in
    // beforehand. The project id it returns completes the record for later updates, removal and
    // restoring.
    ShowTest::edit([&] { record.projectId = VeskOperations::importProject(record); });
    return record;
}

QList<Archive::ObjectId> tst_ImportedProjects::placeInstances(qint32 projectId,
                                                              const QList<std::pair<quint8, quint32>> &kindsAndSources)
{
    QList<Archive::ObjectId> ids;
    ShowTest::edit([&] {
        // One panorama is shared by the instances and the playlist; this common id is what brings
        // the playlist's media action together with every instance.
        const Archive::ObjectId panorama = ShowTest::add(ShowArray::Panorama, new Panorama);
        for (const auto &[kind, source] : kindsAndSources) {
            auto *instance = new PanoramaContentInstance;
            instance->setPanoramaId(panorama);
            instance->setProjectId(Archive::ObjectId(projectId));
            instance->setContentKind(kind);
            // The second number of a pair is read according to the kind: a pixel matrix id for
            // PixelMatrixKind, otherwise a composition id. So {0, 2} is kind 0 of composition 2,
            // and {PixelMatrixKind, 5} is matrix 5. The ids are returned in the order of the
            // pairs, which lets tests address them as placed[n].
            if (kind == PanoramaContentInstance::PixelMatrixKind)
                instance->setPixelMatrixId(source);
            else
                instance->setCompositionId(source);
            ids.append(ShowTest::add(ShowArray::PanoramaContent, instance));
        }
        // Adding the playlist makes its media action's resource for every instance.
        Archive::ObjectPtr<Playlist> playlist(new Playlist);
        // The playlist comes after the instances and gets its panorama and action before
        // addPlaylist(), because the resources are made at that call for what is there by then.
        playlist->setPanoramaId(panorama);
        playlist->insertAction(ShowTest::mediaAction(5), Playlist::Main, quint32(-1));
        VeskOperations::addPlaylist(playlist);
    });
    return ids;
}

QList<Archive::ObjectId> tst_ImportedProjects::resourcesOf(Archive::ObjectId instanceId)
{
    QList<Archive::ObjectId> ids;
    Archive::ObjectIterator it = Archive::objectIterator(ShowArray::MediaResources, 0);
    while (it.next()) {
        // The cast relies on this array holding MediaResource objects and nothing else.
        if (static_cast<const MediaResource &>(*it.current()).key().contentInstanceId == instanceId)
            ids.append(it.current()->objectId());
    }
    return ids;
}

// Checks each thing an import leaves behind: the Project object with its header data and snapshot,
// the entry for the file in the resource manager, and the link from database number to project id.
void tst_ImportedProjects::importRecordsTheProject()
{
    const QUuid uuid = QUuid::createUuid();
    Contents contents;
    contents.name = QStringLiteral("Atrium");
    // Composition 2 has the content targets 0 and 1. The controllers are left at the default of
    // Contents, which provides two, one of them with id 3; the snapshot checks below count on
    // that.
    contents.compositions = {{2, {0, 1}}};
    contents.pixelMatrices = {4};
    const QString path = writeProject(QStringLiteral("atrium"), uuid, 7, contents);
    QVERIFY(!path.isEmpty());

    const VeskOperations::ProjectUndoData record = importFile(path);
    QVERIFY(record.databaseNumber != -1);
    const Archive::ObjectPtr<Project> project = storedProject(record.projectId);
    QVERIFY(project);
    QCOMPARE(project->projectUuid(), uuid);
    QCOMPARE(project->revision(), 7u);
    QCOMPARE(project->name(), QStringLiteral("Atrium"));
    QCOMPARE(project->path(), path);
    // The stored snapshot must equal one taken from the open database, as later updates find their
    // changes by comparing against it.
    QCOMPARE(project->snapshot(), VeskOperations::projectSnapshot(record.databaseNumber));
    QCOMPARE(project->snapshot().at(DraftelArray::Controller).size(), size_t(2));
    QVERIFY(project->snapshot().at(DraftelArray::Controller).count(3));
    QVERIFY(project->snapshot().at(DraftelArray::Composition).count(2));
    QVERIFY(project->snapshot().at(DraftelArray::PixelMatrix).count(4));
    QVERIFY(project->controllerTexts().empty());

    const Vesk::ResourceManager &store = resourceStore();
    // The project refers to its file by a resource uuid, not just by path; the import registers
    // the file under it and counts one use.
    QVERIFY(!project->resourceUuid().isNull());
    QCOMPARE(store.fileName(project->resourceUuid()), path);
    QCOMPARE(store.usageCount(project->resourceUuid(), 0), 1);
    QCOMPARE(store.usageCount(project->resourceUuid(), 1), 0);
    QCOMPARE(VeskOperations::projectForDatabase(record.databaseNumber), record.projectId);
}

void tst_ImportedProjects::copyProjectLocation()
{
    Contents contents;
    contents.name = QStringLiteral("Harbour");
    contents.locationName = QStringLiteral("Lisbon");
    const QString path = writeProject(QStringLiteral("harbour"), QUuid::createUuid(), 3, contents);
    const VeskOperations::ProjectUndoData record = importFile(path);

    // Looks the state object up at each call, so that the value read after an edit is the current
    // one.
    const auto location = [] {
        const Archive::ObjectPtr<ScheduleViewState> state =
            Archive::findObject(ShowArray::UserInterfaceState, FixedObject::ScheduleViewState, 0);
        return state->locationData();
    };
    ShowTest::edit([&] { VeskOperations::copyProjectLocation(record.databaseNumber); });
    QCOMPARE(location().name, QStringLiteral("Lisbon"));
    // With -1 there is no project to copy from, and the location goes back to a default
    // LocationData instead of keeping Lisbon.
    ShowTest::edit([&] { VeskOperations::copyProjectLocation(-1); });
    QVERIFY(location() == LocationData());
}

void tst_ImportedProjects::compareSnapshots_data()
{
    QTest::addColumn<Project::Snapshot>("before");
    QTest::addColumn<Project::Snapshot>("after");
    QTest::addColumn<ChangeMap>("expected");

    // A snapshot maps an array to its objects' ids, and each id to a 32-bit value. The comparison
    // treats the top byte and the low 24 bits differently: 0x02000001 has top byte 2 and low part
    // 1. Each variant below alters this base in one respect, so a row shows the effect of that
    // difference alone.
    const Project::Snapshot base{{DraftelArray::Controller, {{0, 0x01000005}, {3, 0x01000002}}}, {DraftelArray::Composition, {{7, 0x02000001}}}};
    Project::Snapshot lowBits = base;
    // Composition 7 goes from 0x02000001 to 0x02000009. The top byte stays 2 and the low part goes
    // from 1 to 9, so it is listed as changed.
    lowBits[DraftelArray::Composition][7] = 0x02000009;
    Project::Snapshot topByte = base;
    // Controller 3 goes from 0x01000002 to 0x02000002. Its low part is equal, but the top byte
    // differs, so the id counts as removed even though it is still present.
    topByte[DraftelArray::Controller][3] = 0x02000002;
    Project::Snapshot gone = base;
    gone[DraftelArray::Controller].erase(0);
    Project::Snapshot arrayGone = base;
    arrayGone.erase(DraftelArray::Composition);
    Project::Snapshot added = base;
    // Covers a new id in a known array as well as an array the old snapshot lacks; neither may
    // produce an entry.
    added[DraftelArray::Controller][9] = 0x01000001;
    added[DraftelArray::PixelMatrix][1] = 0x01000001;

    QTest::newRow("identical") << base << base << ChangeMap();
    QTest::newRow("low 24 bits differ: changed")
        << base << lowBits << ChangeMap{{DraftelArray::Composition, {{7}, {}}}};
    QTest::newRow("top byte differs: removed") << base << topByte << ChangeMap{{DraftelArray::Controller, {{}, {3}}}};
    QTest::newRow("only in the old map: removed") << base << gone << ChangeMap{{DraftelArray::Controller, {{}, {0}}}};
    QTest::newRow("array without objects now: removed")
        << base << arrayGone << ChangeMap{{DraftelArray::Composition, {{}, {7}}}};
    QTest::newRow("new objects need nothing") << base << added << ChangeMap();
}

void tst_ImportedProjects::compareSnapshots()
{
    QFETCH(Project::Snapshot, before);
    QFETCH(Project::Snapshot, after);
    QFETCH(ChangeMap, expected);

    const ChangeMap changes = VeskOperations::compareProjectSnapshots(before, after);
    // Equal sizes together with the lookup of each expected array rule out surplus arrays. The
    // count() check also keeps at() from throwing on a missing one.
    QCOMPARE(changes.size(), expected.size());
    for (const auto &[array, entry] : expected) {
        QVERIFY(changes.count(array));
        QCOMPARE(changes.at(array).changed, entry.changed);
        QCOMPARE(changes.at(array).removed, entry.removed);
    }
}

// Updates a project to a revision that lacks controller 3, target 1 of composition 1, composition
// 2 and matrix 6. What depended on these must go, along with its media resources and usage
// entries, while the rest keeps its object ids.
void tst_ImportedProjects::updateDropsWhatTheProjectLost()
{
    const QUuid uuid = QUuid::createUuid();
    Contents first;
    first.name = QStringLiteral("Lobby");
    first.compositions = {{1, {0, 1}}, {2, {0}}};
    first.pixelMatrices = {5, 6};
    const QString path = writeProject(QStringLiteral("lobby"), uuid, 7, first);
    VeskOperations::ProjectUndoData record = importFile(path);
    QVERIFY(record.databaseNumber != -1);

    // Lost target, removed composition, kept target, kept matrix, removed matrix.
    const QList<Archive::ObjectId> placed = placeInstances(
        record.projectId, {{1, 1}, {0, 2}, {0, 1}, {PanoramaContentInstance::PixelMatrixKind, 5},
                           {PanoramaContentInstance::PixelMatrixKind, 6}});
    // Taken before the update, so that the later comparison proves the surviving resources are the
    // same objects and not newly made ones.
    const QList<Archive::ObjectId> keptResources = resourcesOf(placed[2]) + resourcesOf(placed[3]);
    QCOMPARE(keptResources.size(), 2);
    QCOMPARE(idsIn(ShowArray::MediaResources).size(), 5);
    ShowTest::edit([&] {
        Archive::ObjectPtr<Project> project = Archive::editObject(ShowArray::Project, record.projectId, 0);
        // One text for a controller that stays and one for a controller the new file drops. After
        // the update the second must be gone from the project and its address no longer
        // registered.
        project->setControllerText(0, 0, QStringLiteral("10.0.0.1"));
        project->setControllerText(3, 0, QStringLiteral("10.0.0.3"));
    });

    Contents second;
    second.name = QStringLiteral("Lobby 2");
    second.controllers = {0};
    second.compositions = {{1, {0}}};
    // Composition 1 carries an edit, so it is compared as changed rather than removed, and its
    // instances are checked target by target: kind 1 loses its place with target 1, kind 0 stays
    // because target 0 is still listed.
    second.edits = {{1, 1}};
    second.pixelMatrices = {5};
    const QString newer = writeProject(QStringLiteral("lobby-2"), uuid, 8, second);
    // The record of the import is reused: it still names the stored project and its open database,
    // while path and revision now point to the new file. The uuid stays the same, as this is
    // another revision of one project.
    record.path = newer;
    record.revision = 8;
    record.update = true;
    LastMessageHandler messages;
    ShowTest::edit([&] { VeskOperations::reloadProject(record, nullptr, messages); });
    QVERIFY2(messages.isEmpty(), qPrintable(messages));

    QCOMPARE(idsIn(ShowArray::PanoramaContent), (QList<Archive::ObjectId>{placed[2], placed[3]}));
    QCOMPARE(idsIn(ShowArray::MediaResources), keptResources);
    const Archive::ObjectPtr<MediaResourceUsage> usage =
        Archive::findObject(ShowArray::UsageTracker, FixedObject::MediaResourceUsage, 0);
    QCOMPARE(usage->entries().size(), size_t(2));

    const Archive::ObjectPtr<Project> project = storedProject(record.projectId);
    QCOMPARE(project->revision(), 8u);
    QCOMPARE(project->name(), QStringLiteral("Lobby 2"));
    QCOMPARE(project->path(), newer);
    QCOMPARE(project->snapshot(), VeskOperations::projectSnapshot(record.databaseNumber));
    QCOMPARE(project->controllerTexts(), (Project::ControllerTexts{{{0, 0}, QStringLiteral("10.0.0.1")}}));
    QVERIFY(VeskOperations::isAddressRegistered(QStringLiteral("10.0.0.1")));
    QVERIFY(!VeskOperations::isAddressRegistered(QStringLiteral("10.0.0.3")));

    // The new file carries the use of kind 1 now; the old one none.
    const Vesk::ResourceManager &store = resourceStore();
    QCOMPARE(store.fileName(project->resourceUuid()), newer);
    QCOMPARE(store.usageCount(project->resourceUuid(), 0), 1);
    // The entry of the old file remains in the store as the first one; its count drops to 0 rather
    // than the entry being deleted.
    QCOMPARE(store.usageCount(store.entries().front().uuid, 0), 0);
    QCOMPARE(VeskOperations::projectForDatabase(record.databaseNumber), record.projectId);
}

// Kinds 0 to 7 name a composition's content targets: losing target 7 drops its instance, while
// kind 8 names no target, so a changed composition never drops it.
void tst_ImportedProjects::updateChecksTargetKindsOnly()
{
    const QUuid uuid = QUuid::createUuid();
    Contents first;
    first.compositions = {{1, {0, 1, 2, 3, 4, 5, 6, 7}}};
    VeskOperations::ProjectUndoData record = importFile(writeProject(QStringLiteral("foyer"), uuid, 7, first));
    QVERIFY(record.databaseNumber != -1);
    // The instances all show composition 1 and sit around the edge of the target range: 7 is the
    // last target and is lost, 6 is still there, and 8 is the first kind beyond the targets.
    const QList<Archive::ObjectId> placed = placeInstances(record.projectId, {{7, 1}, {6, 1}, {8, 1}});

    Contents second;
    second.compositions = {{1, {0, 1, 2, 3, 4, 5, 6}}};
    second.edits = {{1, 1}};
    record.path = writeProject(QStringLiteral("foyer-2"), uuid, 8, second);
    record.revision = 8;
    record.update = true;
    LastMessageHandler messages;
    ShowTest::edit([&] { VeskOperations::reloadProject(record, nullptr, messages); });
    QVERIFY2(messages.isEmpty(), qPrintable(messages));

    QCOMPARE(idsIn(ShowArray::PanoramaContent), (QList<Archive::ObjectId>{placed[1], placed[2]}));
}

// Runs one record through delete, undo, redo and undo again. Each round removes and restores, and
// the second round shows that the first left nothing in the record or the show that would disturb
// a repeat.
void tst_ImportedProjects::deleteUndoRedoUndo()
{
    const QUuid uuid = QUuid::createUuid();
    Contents contents;
    contents.compositions = {{1, {0}}};
    const QString path = writeProject(QStringLiteral("gallery"), uuid, 4, contents);
    VeskOperations::ProjectUndoData record = importFile(path);
    const QList<Archive::ObjectId> placed = placeInstances(record.projectId, {{0, 1}, {0, 1}});
    const QList<Archive::ObjectId> resources = idsIn(ShowArray::MediaResources);
    QCOMPARE(resources.size(), 2);
    // Saved now because the project cannot be looked up once removed. The same uuid then shows the
    // use count going from 1 to 0 and back to 1.
    const QUuid fileUuid = storedProject(record.projectId)->resourceUuid();
    DraftelProjectStoreHolder &holder = *DraftelProjectStore::instance();

    for (int round = 0; round < 2; ++round) {
        ShowTest::edit([&] { record.remove(); });
        QVERIFY(!storedProject(record.projectId));
        QVERIFY(idsIn(ShowArray::PanoramaContent).isEmpty());
        QVERIFY(idsIn(ShowArray::MediaResources).isEmpty());
        // Removal also closes the project's database, so neither the record nor the store may
        // still have an index for it.
        QCOMPARE(record.databaseNumber, -1);
        QCOMPARE(holder.projectIndex(uuid), -1);
        QCOMPARE(resourceStore().usageCount(fileUuid, 0), 0);

        LastMessageHandler messages;
        // The database has to be opened again from the file, hence the message handler. Its number
        // may differ from the earlier one, so the checks below compare the record with the store
        // and not with a saved number.
        ShowTest::edit([&] { record.restore(nullptr, messages); });
        QVERIFY(storedProject(record.projectId));
        // Same ids in the same order: the kept objects return to their old places, so references
        // to them from elsewhere in the show hold again.
        QCOMPARE(idsIn(ShowArray::PanoramaContent), placed);
        QCOMPARE(idsIn(ShowArray::MediaResources), resources);
        // Once restored, the objects belong to the show again and the record must have let go of
        // them, ready to collect them afresh in the next round.
        QVERIFY(!record.keptProject);
        QVERIFY(record.keptContentInstances.isEmpty());
        QVERIFY(record.keptMediaResources.isEmpty());
        QCOMPARE(holder.projectIndex(uuid), record.databaseNumber);
        QCOMPARE(VeskOperations::projectForDatabase(record.databaseNumber), record.projectId);
        QCOMPARE(resourceStore().usageCount(fileUuid, 0), 1);
        const Archive::ObjectPtr<MediaResourceUsage> usage =
            Archive::findObject(ShowArray::UsageTracker, FixedObject::MediaResourceUsage, 0);
        // Two entries in both rounds; a restore that registered the usages twice would show up
        // here as a larger number.
        QCOMPARE(usage->entries().size(), size_t(2));
    }
}

void tst_ImportedProjects::failedUpdateKeepsTheOldProjectOpen()
{
    const QUuid uuid = QUuid::createUuid();
    const QString path = writeProject(QStringLiteral("hall"), uuid, 2, Contents());
    VeskOperations::ProjectUndoData record = importFile(path);
    const QString damaged = m_dir->filePath(QStringLiteral("projects/damaged.wq2"));
    // The header is well formed, with the same uuid and revision 3, so the update gets past
    // reading it and fails when the contents are extracted.
    FileTest::writeFile(damaged, DraftelProjectFiles::projectHeader(uuid, 3) + "not a tar");
    record.path = damaged;
    record.revision = 3;

    LastMessageHandler messages;
    QString error;
    {
        // The exception is caught inside the block, so it does not pass through the transaction,
        // which ends in the normal way at the closing brace.
        Archive::EditTransaction transaction(0);
        try {
            VeskOperations::reloadProject(record, nullptr, messages);
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    QCOMPARE(error, QStringLiteral("Failed to open new project"));
    // QCOMPARE wants both sides of one type, so the handler is viewed as the QString it holds. The
    // detailed reason arrives here, while the exception carries just the general text.
    QCOMPARE(static_cast<const QString &>(messages),
             QStringLiteral("Failed to extract the project contents: The file is damaged (Unrecognized archive "
                            "format)."));
    QVERIFY(record.databaseNumber != -1);
    // The store still has the project open under its uuid at the record's number, and the stored
    // project stays at revision 2, not the 3 of the damaged file.
    QCOMPARE(DraftelProjectStore::instance()->projectIndex(uuid), record.databaseNumber);
    QCOMPARE(storedProject(record.projectId)->revision(), 2u);
}

void tst_ImportedProjects::selectProjectFilesRemembers()
{
    // Clears what an earlier run may have remembered; otherwise the first dialog would not start
    // in the documents folder.
    VersionedSettings::instance()->remove(QStringLiteral("File/LastDraftelPoject"));
    const QString first = m_dir->filePath(QStringLiteral("site/a.wq2"));
    const QString second = m_dir->filePath(QStringLiteral("site/b.tq2"));
    ScriptedFileChooser chooser;
    // One answer per dialog, in order: two files, then two cancelled choosers, which return empty
    // lists.
    chooser.answers = {{first, second}, {}, {}};

    QCOMPARE(VeskOperations::selectProjectFiles(QString(), nullptr), (QStringList{first, second}));
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(chooser.shown[0].caption, QStringLiteral("Select a project to import"));
    QCOMPARE(chooser.shown[0].filter, QStringLiteral("Draftel project (*.wq2);;Other projects (*.tq2 *.yq2)"));
    QCOMPARE(chooser.shown[0].selectedFilter, QStringLiteral("Draftel project (*.wq2)"));
    QVERIFY(chooser.shown[0].multiple);
    QCOMPARE(chooser.shown[0].startPath, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Of several chosen files the first is remembered, with its full path.
    QCOMPARE(VersionedSettings::instance()->value(QStringLiteral("File/LastDraftelPoject")).toString(), first);

    // Cancelled: nothing chosen, the remembered file stays.
    QVERIFY(VeskOperations::selectProjectFiles(QString(), nullptr).isEmpty());
    // The dialog opens in the folder of the remembered file: site/a.wq2 gives site. A path passed
    // by the caller takes precedence over it, as the next call shows.
    QCOMPARE(chooser.shown[1].startPath, m_dir->filePath(QStringLiteral("site")));
    QVERIFY(VeskOperations::selectProjectFiles(QStringLiteral("/elsewhere"), nullptr).isEmpty());
    QCOMPARE(chooser.shown[2].startPath, QStringLiteral("/elsewhere"));
    QCOMPARE(VersionedSettings::instance()->value(QStringLiteral("File/LastDraftelPoject")).toString(), first);
}

// No GUI application is needed, since the scripted chooser answers in place of real dialogs. The
// moc output is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_ImportedProjects)
#include "tst_importedprojects.moc"
