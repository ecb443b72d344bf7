/*
 * Checks how the projects a location refers to are loaded again after the location's project store
 * has been closed. Apart from the case without projects, a test imports a project file into
 * database 0, often moves, replaces or deletes that file, and then calls reopen(). The outcome is
 * read from the project reference in the location, from the pending entry of the store, and from
 * the messages, questions and file choosers recorded on the way. The temporary folder, the
 * project's uuid and the id of the imported reference are shared through members, so
 * importProject() has to run before reference() is of use.
 */
#include "draftelprojectfiles.h"
#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/lastmessagehandler.h"
#include "model/mediaresource.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "model/projectoperations.h"
#include "model/projectundodata.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "scriptedfilechooser.h"

#include "../model/showtesthelpers.h"
#include "recordingprompt.h"

#include "archive/databases.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "files/progressreporter.h"
#include "streams/productconstants.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using DraftelProjectFiles::Contents;

// Reopening a location loads the projects it refers to into a new store, finding the files
// that moved.
class tst_LocationProjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void reopensFromTheStoredFile();
    void savedLocationReopened_data();
    void savedLocationReopened();
    void locationWithoutProjects();
    void foundBesideTheLocationFile_data();
    void foundBesideTheLocationFile();
    void anotherProjectBesideIsNotTaken();
    void locatedByTheUser();
    void locatedInsideTheOpenEdit();
    void cancelledQuestionFails();
    void refusedFiles_data();
    void refusedFiles();
    void newerRevisionUpdatesTheReference();
    void openingTellsItsEdits_data();
    void openingTellsItsEdits();
    void repeatedReferencesFoldIntoTheFirst();

private:
    QString projectFile(const QString &relative) const { return m_dir->filePath(relative); }
    // Writes the project file and imports it into the open location through the current store.
    void importProject(const QString &path, const Contents &contents, qint32 revision = 7);
    // Reads the committed state: while an edit is open, it still shows the reference as it was
    // before that edit.
    Archive::ObjectPtr<Vesk::Project> reference() const;
    // Closes the location's store as closing the location does, and loads the projects again.
    bool reopen(MessageHandler &messages, bool *edited = nullptr);

    // Holds the project files, the saved location and the working folders of one test;
    // projectFile() needs it, so it works only between init() and cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    // Where the location is taken to be stored. No test writes a file there; what counts is its
    // folder, site, in which moved projects are looked for.
    QString m_location;
    // Identity of the imported project, fresh for each test. A file with another uuid is turned
    // down even if its name and revision fit.
    QUuid m_uuid;
    // Object id of the imported reference in database 0. It is set by importProject() and not
    // reset by init(), so it means nothing before the test's own import.
    qint32 m_projectId = -1;
};

void tst_LocationProjects::initTestCase()
{
    // Qt then uses separate test locations for its standard paths, so a run leaves the user's own
    // settings and data alone.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_LocationProjects::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_location = projectFile(QStringLiteral("site/gallery.suld"));
    m_uuid = QUuid::createUuid();
    // importProject() loads through the current store, so one has to be in place before any test
    // body runs.
    QVERIFY(DraftelProjectFiles::makeStoreCurrent(projectFile(QStringLiteral("sync"))));
    ShowTest::openLocation();
}

void tst_LocationProjects::cleanup()
{
    // The location is closed first, then the pending and the current store entries are dropped.
    // The folder goes last because the working folders handed to the store lie inside it.
    ShowTest::closeLocation();
    DraftelProjectStore::instance()->setPending(nullptr);
    DraftelProjectStore::instance()->deleteEntry();
    m_dir.reset();
}

void tst_LocationProjects::importProject(const QString &path, const Contents &contents, qint32 revision)
{
    QVERIFY(DraftelProjectFiles::writeProject(path, projectFile(QStringLiteral("scratch")), m_uuid, revision,
                                              contents));
    VeskOperations::ProjectUndoData record;
    record.path = path;
    record.projectUuid = m_uuid;
    record.revision = revision;
    LastMessageHandler messages;
    // The store gives -1 when the load fails and puts the reason in messages; any other value is
    // the database number the import goes on with.
    record.databaseNumber = DraftelProjectStore::instance()->loadProject(path, nullptr, messages);
    QVERIFY2(record.databaseNumber != -1, qPrintable(messages));
    // The id returned here is what reference() looks up from now on.
    ShowTest::edit([&] { m_projectId = VeskOperations::importProject(record); });
}

Archive::ObjectPtr<Vesk::Project> tst_LocationProjects::reference() const
{
    return Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(m_projectId), 0);
}

bool tst_LocationProjects::reopen(MessageHandler &messages, bool *edited)
{
    DraftelProjectStoreHolder &holder = *DraftelProjectStore::instance();
    // Only the store entry goes. Database 0 stays open, so the references in it are what the
    // following load starts from.
    holder.deleteEntry();
    ProgressReporter progress([](qint64, qint64, void *) {});
    // The working folder differs from the sync folder used in init(), so whatever appears under
    // sync2 was put there by this load and not by the import.
    return holder.loadProjectsOfLocation(0, m_location, projectFile(QStringLiteral("sync2")), &progress, messages,
                                         edited);
}

// The plain case: the file still stands at its stored path, so the load succeeds without a
// question or a message and leaves the reference's path alone.
void tst_LocationProjects::reopensFromTheStoredFile()
{
    const QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    importProject(path, Contents());
    RecordingPrompt prompt;
    ConcatenatingMessageHandler messages;
    QVERIFY(reopen(messages));
    QCOMPARE(messages, QStringList());
    QVERIFY(prompt.asked.isEmpty());
    DraftelProjectStore *pending = DraftelProjectStore::instance()->pending();
    QVERIFY(pending);
    QVERIFY(pending->projectIndex(m_uuid) != -1);
    // The index only says that the store knows the project; the file in its working folder shows
    // that the project's archive was put on disk as well.
    QVERIFY(QFileInfo::exists(pending->workingPath(m_uuid) + QStringLiteral("/archive.tolm/.orvik_project")));
    QCOMPARE(reference()->path(), path);
}

void tst_LocationProjects::savedLocationReopened_data()
{
    QTest::addColumn<bool>("moveBesideLocation");

    QTest::newRow("file in place") << false;
    QTest::newRow("folder gone, file beside the location file") << true;
}

// Takes the reference through a save and a fresh load of the database, while the other tests keep
// database 0 in memory. The snapshot taken before the save is the yardstick for what must come
// back.
void tst_LocationProjects::savedLocationReopened()
{
    QFETCH(bool, moveBesideLocation);

    QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    Contents contents;
    contents.name = QStringLiteral("Hall");
    importProject(path, contents);
    const Vesk::Project::Snapshot snapshot = reference()->snapshot();
    const QString working = projectFile(QStringLiteral("working"));
    const QString folder = working + QStringLiteral("/archive.suld");
    QVERIFY(QDir().mkpath(working));
    // The save has to come before closeLocation(), while database 0 still holds the imported
    // reference; loadDatabase() reads the same folder further down.
    Archive::saveDatabaseAs(folder, Archive::currentFormatVersion, 1, 2, QUuid::createUuid(), 0);
    ShowTest::closeLocation();
    if (moveBesideLocation) {
        const QString beside = projectFile(QStringLiteral("site/hall.wq2"));
        QVERIFY(QFile::rename(path, beside));
        // With the folder gone too, nothing is left at the stored path, and the project can only
        // be found beside the location file.
        QVERIFY(QDir(projectFile(QStringLiteral("site/projects"))).removeRecursively());
        path = beside;
    }

    // Opened as the shell opens a location: database, fixed objects, then the resource store.
    QCOMPARE(Vesk::ShowDatabase::create(0), 0);
    Archive::LoadParameters parameters;
    parameters.path = folder;
    Archive::loadDatabase(parameters, 0);
    // The resource manager edited next is one of the fixed objects, so these must exist before the
    // edit asks for it.
    Vesk::ShowDatabase::ensureFixedObjects(0);
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
        store->initialise(working, 0);
    });

    RecordingPrompt prompt;
    ConcatenatingMessageHandler messages;
    QVERIFY(reopen(messages));
    QCOMPARE(messages, QStringList());
    QVERIFY(prompt.asked.isEmpty());
    QCOMPARE(reference()->path(), path);
    QCOMPARE(reference()->name(), QStringLiteral("Hall"));
    QCOMPARE(reference()->revision(), 7u);
    QCOMPARE(reference()->snapshot(), snapshot);
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    // The resource store must name the file at its present place and count a single use: the load
    // may neither lose the use nor add a second one.
    QCOMPARE(store->fileName(reference()->resourceUuid()), path);
    QCOMPARE(store->usageCount(reference()->resourceUuid(), 0), 1);
    QVERIFY(DraftelProjectStore::instance()->pending()->projectIndex(m_uuid) != -1);
}

// Having nothing to load counts as success: a pending entry is made all the same, whereas a failed
// load leaves none.
void tst_LocationProjects::locationWithoutProjects()
{
    ConcatenatingMessageHandler messages;
    QVERIFY(reopen(messages));
    QVERIFY(DraftelProjectStore::instance()->pending());
    QCOMPARE(messages, QStringList());
}

void tst_LocationProjects::foundBesideTheLocationFile_data()
{
    QTest::addColumn<QString>("storedPath");

    // The empty value leaves the reference with the path and resource it got from the import.
    QTest::newRow("its folder is gone") << QString();
    // A Windows path must yield the file name hall.wq2 on every platform, so the backslashes have
    // to be taken as separators; the search then finds site/hall.wq2.
    QTest::newRow("stored with backslashes") << QStringLiteral("C:\\Shows\\projects\\hall.wq2");
}

// The file moves from site/projects up to site, the folder of the location file, and must be
// picked up without a question or a file chooser. The reference then takes the new path.
void tst_LocationProjects::foundBesideTheLocationFile()
{
    QFETCH(QString, storedPath);

    const QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    importProject(path, Contents());
    if (!storedPath.isEmpty()) {
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::Project> project = Archive::editObject(Vesk::ShowArray::Project, m_projectId, 0);
            project->setPath(storedPath);
            // A reference whose file the resource store does not know.
            Archive::ObjectPtr<Vesk::ResourceManager> store =
                Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
            // The use is given up before the uuid is cleared, because the uuid is needed to name
            // the entry. Left counted, it would no longer belong to any reference.
            store->setUsage(project->resourceUuid(), Vesk::ProjectFileResource, false);
            project->setResourceUuid(QUuid());
        });
    }
    const QString beside = projectFile(QStringLiteral("site/hall.wq2"));
    QVERIFY(QFile::rename(path, beside));
    QVERIFY(QDir(projectFile(QStringLiteral("site/projects"))).removeRecursively());

    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    ConcatenatingMessageHandler messages;
    QVERIFY(reopen(messages));
    QCOMPARE(messages, QStringList());
    QVERIFY(prompt.asked.isEmpty());
    QVERIFY(chooser.shown.isEmpty());
    QCOMPARE(reference()->path(), beside);
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    // In the backslash row the uuid was null before the open, so this shows that finding the file
    // also gives it an entry in the resource store, with one use.
    QVERIFY(!reference()->resourceUuid().isNull());
    QCOMPARE(store->usageCount(reference()->resourceUuid(), 0), 1);
    QVERIFY(DraftelProjectStore::instance()->pending()->projectIndex(m_uuid) != -1);
}

// A file of the same name beside the location that holds another project is not taken without
// asking: the user is asked to locate the project, and giving up fails the open.
void tst_LocationProjects::anotherProjectBesideIsNotTaken()
{
    const QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    importProject(path, Contents());
    QVERIFY(QDir(projectFile(QStringLiteral("site/projects"))).removeRecursively());
    const QString beside = projectFile(QStringLiteral("site/hall.wq2"));
    // The name and the revision agree with the imported project; only the uuid tells the two
    // apart.
    QVERIFY(DraftelProjectFiles::writeProject(beside, projectFile(QStringLiteral("scratch")), QUuid::createUuid(), 7));

    RecordingPrompt prompt;
    // A no ends the matter: the chooser is not shown, the reference keeps its old path and the
    // load reports failure.
    prompt.answers = {false};
    ScriptedFileChooser chooser;
    ConcatenatingMessageHandler messages;
    QVERIFY(!reopen(messages));
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(prompt.asked[0].text, QStringLiteral("The project, hall.wq2, cannot be found. Do you want to locate it?"));
    QVERIFY(chooser.shown.isEmpty());
    QCOMPARE(reference()->path(), path);
    QVERIFY(!DraftelProjectStore::instance()->pending());
}

// Goes through the whole dialogue. The first file chosen has another uuid, the second has the
// right uuid but revision 0, and the third fits, which makes three choosers and two notices for
// one question.
void tst_LocationProjects::locatedByTheUser()
{
    const QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    importProject(path, Contents());
    const QString moved = projectFile(QStringLiteral("elsewhere/hall-moved.wq2"));
    QDir().mkpath(projectFile(QStringLiteral("elsewhere")));
    QVERIFY(QFile::rename(path, moved));
    const QString other = projectFile(QStringLiteral("elsewhere/other.wq2"));
    QVERIFY(DraftelProjectFiles::writeProject(other, projectFile(QStringLiteral("scratch")), QUuid::createUuid(), 3));
    const QString old = projectFile(QStringLiteral("elsewhere/old.wq2"));
    // The file is nothing but a header, and its revision 0 is enough to have it refused although
    // the uuid matches.
    FileTest::writeFile(old, DraftelProjectFiles::projectHeader(m_uuid, 0));

    RecordingPrompt prompt;
    prompt.answers = {true};
    ScriptedFileChooser chooser;
    chooser.answers = {{other}, {old}, {moved}};
    ConcatenatingMessageHandler messages;
    QVERIFY(reopen(messages));
    QCOMPARE(messages, QStringList());

    // A refused file leads back to the chooser and not to the question, so the count here stays at
    // one.
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(prompt.asked[0].title, QStringLiteral("Locate Project"));
    QCOMPARE(prompt.asked[0].text, QStringLiteral("The project, hall.wq2, cannot be found. Do you want to locate it?"));
    QCOMPARE(chooser.shown.size(), 3);
    QCOMPARE(chooser.shown[0].caption, QStringLiteral("Locate hall.wq2"));
    QVERIFY(!chooser.shown[0].multiple);
    QCOMPARE(chooser.shown[0].selectedFilter, QStringLiteral("Draftel project (*.wq2)"));
    // Refusals during the dialogue are shown through the prompt. The message handler stays empty,
    // since the load succeeds in the end.
    QCOMPARE(prompt.shown.size(), 2);
    QCOMPARE(prompt.shown[0].title, QStringLiteral("Locate Project"));
    QCOMPARE(prompt.shown[0].text, QStringLiteral("The selected project doesn't match the expected project"));
    QCOMPARE(prompt.shown[1].text, QStringLiteral("The project is too old to be used with Tessaron, it must be saved "
                                                  "in Draftel 2.5 or later"));
    QCOMPARE(reference()->path(), moved);
    QVERIFY(DraftelProjectStore::instance()->pending()->projectIndex(m_uuid) != -1);
}

// The open of a location runs the load inside its own edit context on the location: the moved
// reference joins that edit and is committed with the rest of the open.
void tst_LocationProjects::locatedInsideTheOpenEdit()
{
    const QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    importProject(path, Contents());
    const QString moved = projectFile(QStringLiteral("elsewhere/hall-moved.wq2"));
    QDir().mkpath(projectFile(QStringLiteral("elsewhere")));
    QVERIFY(QFile::rename(path, moved));

    RecordingPrompt prompt;
    prompt.answers = {true};
    ScriptedFileChooser chooser;
    chooser.answers = {{moved}};
    ConcatenatingMessageHandler messages;
    Archive::EditTransaction open(0);
    QVERIFY(reopen(messages));
    QCOMPARE(messages, QStringList());
    // Looked up in the context of the open edit, the reference already has the new path, while
    // reference() still gives the committed one. Only commit() brings the two together.
    const Archive::ObjectPtr<Vesk::Project> edited =
        Archive::findObjectInContext(Vesk::ShowArray::Project, Archive::ObjectId(m_projectId), 0);
    QCOMPARE(edited->path(), moved);
    QCOMPARE(reference()->path(), path);
    open.commit();
    QCOMPARE(reference()->path(), moved);
}

// No answer is scripted for the question here, unlike in anotherProjectBesideIsNotTaken(), which
// answers no. The open fails in the same way and adds no message, as the user was already asked.
void tst_LocationProjects::cancelledQuestionFails()
{
    importProject(projectFile(QStringLiteral("site/projects/hall.wq2")), Contents());
    QVERIFY(QDir(projectFile(QStringLiteral("site/projects"))).removeRecursively());
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    ConcatenatingMessageHandler messages;
    QVERIFY(!reopen(messages));
    QCOMPARE(prompt.asked.size(), 1);
    QVERIFY(chooser.shown.isEmpty());
    QCOMPARE(messages, QStringList());
    QVERIFY(!DraftelProjectStore::instance()->pending());
    // A failed load must not leave a folder for the project behind in the working folder it was
    // given.
    QVERIFY(!QFileInfo::exists(projectFile(QStringLiteral("sync2/draftel_projects"))
                               + QLatin1Char('/') + m_uuid.toString(QUuid::WithBraces)));
}

void tst_LocationProjects::refusedFiles_data()
{
    QTest::addColumn<bool>("otherProject");
    QTest::addColumn<QStringList>("expected");

    // Qt Test calls this function before init() makes the folder for a row, so the real path is
    // not known yet. The test puts the folder's path in place of <dir> before it compares.
    const QString path = QStringLiteral("<dir>/site/projects/hall.wq2");
    QTest::newRow("another project's file")
        << true << QStringList{QStringLiteral("The project at %1 doesn't match the expected project").arg(path)};
    QTest::newRow("revision 0")
        << false
        << QStringList{QStringLiteral("Failed to load %1\nThe project is too old to be used with Tessaron, it must "
                                      "be saved in Draftel 2.5 or later")
                           .arg(path)};
}

// Here a file does stand at the stored path but cannot be used. The open fails with exactly one
// message, which names the path, and no pending entry is left.
void tst_LocationProjects::refusedFiles()
{
    QFETCH(bool, otherProject);
    QFETCH(QStringList, expected);

    const QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    importProject(path, Contents());
    if (otherProject)
        QVERIFY(DraftelProjectFiles::writeProject(path, projectFile(QStringLiteral("scratch")),
                                                  QUuid::createUuid(), 7));
    else
        FileTest::writeFile(path, DraftelProjectFiles::projectHeader(m_uuid, 0));
    ConcatenatingMessageHandler messages;
    QVERIFY(!reopen(messages));
    for (QString &text : expected)
        text.replace(QStringLiteral("<dir>"), m_dir->path());
    QCOMPARE(messages, expected);
    QVERIFY(!DraftelProjectStore::instance()->pending());
}

// The location takes in revision 7 with compositions 1 and 2; the file is then rewritten as
// revision 9 with composition 1 alone. The open must take over the name, the revision and the
// snapshot, and delete the content placed from composition 2 along with its media resource.
void tst_LocationProjects::newerRevisionUpdatesTheReference()
{
    const QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    Contents first;
    first.name = QStringLiteral("Hall");
    first.compositions = {{1, {0}}, {2, {0}}};
    importProject(path, first);
    Archive::ObjectId kept = Archive::NoObject;
    Archive::ObjectId dropped = Archive::NoObject;
    ShowTest::edit([&] {
        // One instance is placed per composition: that of composition 1 ends up in kept, that of
        // composition 2 in dropped.
        for (const quint32 composition : {1u, 2u}) {
            auto *instance = new Vesk::PanoramaContentInstance;
            instance->setProjectId(Archive::ObjectId(m_projectId));
            instance->setContentKind(0);
            instance->setCompositionId(composition);
            (composition == 1 ? kept : dropped) = ShowTest::add(Vesk::ShowArray::PanoramaContent, instance);
        }
        // While a location opens its usage tables are still empty: these resources are in none.
        for (const Archive::ObjectId instance : {kept, dropped})
            ShowTest::add(Vesk::ShowArray::MediaResources,
                          new Vesk::MediaResource(Vesk::MediaResourceKey{0, 0, instance}, 5, qint32(instance), 0, 0));
    });
    // The test counts on the two resources above getting the ids 0 and 1 in the order they were
    // added, so the first belongs to kept and the second to dropped.
    const QList<Archive::ObjectId> resources = {0, 1};
    Contents second;
    second.name = QStringLiteral("Hall B");
    second.compositions = {{1, {0}}};
    QVERIFY(DraftelProjectFiles::writeProject(path, projectFile(QStringLiteral("scratch")), m_uuid, 9, second));

    ConcatenatingMessageHandler messages;
    QVERIFY(reopen(messages));
    QCOMPARE(messages, QStringList());
    QCOMPARE(reference()->revision(), 9u);
    QCOMPARE(reference()->name(), QStringLiteral("Hall B"));
    const qint32 database = DraftelProjectStore::instance()->pending()->projectIndex(m_uuid);
    // A snapshot taken afresh from the loaded project must equal the one in the reference; the
    // snapshot of revision 7 still listed composition 2.
    QCOMPARE(reference()->snapshot(), VeskOperations::projectSnapshot(database));
    QVERIFY(Archive::findObject(Vesk::ShowArray::PanoramaContent, kept, 0));
    QVERIFY(!Archive::findObject(Vesk::ShowArray::PanoramaContent, dropped, 0));
    QVERIFY(Archive::findObject(Vesk::ShowArray::MediaResources, resources[0], 0));
    // The resource goes with its instance although no usage table lists it, so it has to be found
    // through the objects themselves.
    QVERIFY(!Archive::findObject(Vesk::ShowArray::MediaResources, resources[1], 0));
}

namespace {

// Gathers the project references in database 0, so that a test can tell whether repeated ones were
// folded away.
QList<Archive::ObjectPtr<Vesk::Project>> references()
{
    QList<Archive::ObjectPtr<Vesk::Project>> found;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Project, 0);
    while (it.next())
        found.append(Archive::ObjectPtr<Vesk::Project>(it.current()));
    return found;
}

// Another reference to the project of reference, holding a use of its file as each does.
Archive::ObjectId addReferenceLike(const Vesk::Project &reference,
                                   const std::function<void(Vesk::Project &)> &change = {})
{
    // Works on a clone, so a change made by the caller does not reach the original. It edits the
    // resource store and adds an object, which is why both callers run it inside an edit.
    Vesk::Project *repeated = reference.clone();
    if (change)
        change(*repeated);
    Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    // The clone names the same file, so the count has to rise with it. Without this, giving up one
    // use for each folded reference would take the count below the one use that must remain.
    store->setUsage(reference.resourceUuid(), Vesk::ProjectFileResource, true);
    return ShowTest::add(Vesk::ShowArray::Project, repeated);
}

} // namespace

void tst_LocationProjects::openingTellsItsEdits_data()
{
    QTest::addColumn<QString>("change"); // what happened to the project while the location was closed
    QTest::addColumn<bool>("edited");
    // Only a project found unchanged at its stored path leaves the location unedited; the other
    // rows each alter the reference or remove one.
    QTest::newRow("nothing") << "none" << false;
    QTest::newRow("moved, located by the user") << "moved" << true;
    QTest::newRow("saved at a newer revision") << "revised" << true;
    QTest::newRow("a second reference to it") << "repeated" << true;
}

// The open says whether it changed the location, so that the location shows as modified and
// a save keeps the change.
void tst_LocationProjects::openingTellsItsEdits()
{
    QFETCH(QString, change);
    QFETCH(bool, edited);
    QString path = projectFile(QStringLiteral("site/projects/hall.wq2"));
    importProject(path, Contents());
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    if (change == QLatin1String("moved")) {
        const QString moved = projectFile(QStringLiteral("elsewhere/hall-moved.wq2"));
        QVERIFY(QDir().mkpath(projectFile(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::rename(path, moved));
        // The final check compares against path, so it has to follow the file to its new place.
        path = moved;
        prompt.answers = {true};
        chooser.answers = {{moved}};
    } else if (change == QLatin1String("revised")) {
        // Revision 9 against the 7 held in the reference; uuid and path stay the same, so the
        // revision is the only ground for an update.
        QVERIFY(DraftelProjectFiles::writeProject(path, projectFile(QStringLiteral("scratch")), m_uuid, 9));
    } else if (change == QLatin1String("repeated")) {
        ShowTest::edit([&] { addReferenceLike(*reference()); });
    }
    ConcatenatingMessageHandler messages;
    // Starts at the opposite of the expected value, so the comparison fails if the load never
    // writes to it. In the row "nothing" it starts as true and must come back false.
    bool reported = !edited;
    QVERIFY(reopen(messages, &reported));
    QCOMPARE(reported, edited);
    // One reference is left in every row; in the row "repeated" there were two before the open.
    QCOMPARE(references().size(), 1);
    QCOMPARE(reference()->path(), path);
    QCOMPARE(reference()->revision(), change == QLatin1String("revised") ? 9u : 7u);
    // The file's use moves with the reference, and a folded reference's goes.
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    QCOMPARE(store->usageCount(reference()->resourceUuid(), 0), 1);
    QVERIFY(DraftelProjectStore::instance()->pending()->projectIndex(m_uuid) != -1);
}

// Three references to one project: the later two fold into the first, with their controllers'
// texts and the content placed through them, and the user is told once.
void tst_LocationProjects::repeatedReferencesFoldIntoTheFirst()
{
    Contents contents;
    contents.name = QStringLiteral("Hall");
    importProject(projectFile(QStringLiteral("site/projects/hall.wq2")), contents);
    std::vector<Archive::ObjectId> instances;
    ShowTest::edit([&] {
        for (quint32 copy = 0; copy < 2; ++copy) {
            // The copies write to different second indexes, 0 and 1, under the same first index 3,
            // so the texts do not compete and both must be found on the merged reference.
            const Archive::ObjectId id = addReferenceLike(*reference(), [copy](Vesk::Project &repeated) {
                repeated.setControllerText(3, copy, QStringLiteral("10.0.0.%1").arg(copy));
            });
            auto *instance = new Vesk::PanoramaContentInstance;
            // The instance is tied to the copy and not to the first reference, so it has to be
            // pointed elsewhere when that copy goes.
            instance->setProjectId(id);
            instance->setCompositionId(copy);
            instance->setContentKind(1);
            instances.push_back(ShowTest::add(Vesk::ShowArray::PanoramaContent, instance));
        }
    });
    QCOMPARE(references().size(), 3);

    ConcatenatingMessageHandler messages;
    QVERIFY(reopen(messages));
    // The list has one entry although two references were folded: the message is given per project
    // and not per reference.
    QCOMPARE(messages, QStringList{QStringLiteral("The location referred to the same project more than once: Hall. The "
                                                  "references were merged into one; save the location to keep the "
                                                  "change.")});
    const QList<Archive::ObjectPtr<Vesk::Project>> left = references();
    QCOMPARE(left.size(), 1);
    // The reference imported first is the one that survives, and it keeps its id, so whatever
    // already referred to it stays valid.
    QCOMPARE(qint32(left.first()->objectId()), m_projectId);
    QCOMPARE(left.first()->controllerText(3, 0), QStringLiteral("10.0.0.0"));
    QCOMPARE(left.first()->controllerText(3, 1), QStringLiteral("10.0.0.1"));
    for (const Archive::ObjectId id : instances) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, id, 0);
        QVERIFY(instance);
        // The content placed through the copies must survive and name the remaining reference;
        // otherwise it would refer to a project object that is gone.
        QCOMPARE(qint32(instance->projectId()), m_projectId);
    }
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    // Three uses were counted before the open, one for each reference; the two of the folded
    // references must have been given up.
    QCOMPARE(store->usageCount(left.first()->resourceUuid(), 0), 1);
}

QTEST_GUILESS_MAIN(tst_LocationProjects)
#include "tst_locationprojects.moc"
