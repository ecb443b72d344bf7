/*
 * Exercises how a project store loads, indexes, watches and unloads project files, and how the
 * shared holder passes from one store to the next. A test writes project files into a fresh
 * temporary directory, calls the store, and compares the returned database id with the messages,
 * the folders on disk and the index between uuids and databases, which have to agree. After a
 * refused load the store must look as if nothing had been tried. Failing folders are provoked by
 * taking away write permission, which cleanup() has to give back before the directory can be
 * removed. Change events are caught by a filter on the application object.
 */
#include "draftelprojectfiles.h"
#include "filetesthelpers.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/importedprojectdatabase.h"
#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectchangeevent.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectwatcher.h"
#include "privilegetesthelpers.h"

#include "archive/archive.h"
#include "files/progressreporter.h"
#include "streams/productconstants.h"
#include "streams/softwareversion.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Counts the change events posted to the application and tells of each.
class ChangeEventSpy : public QObject
{
    Q_OBJECT

public:
    // Needs the application object to exist already: instance() is null until the test main has
    // created it.
    ChangeEventSpy() { QCoreApplication::instance()->installEventFilter(this); }
    ~ChangeEventSpy() override { QCoreApplication::instance()->removeEventFilter(this); }

    // One entry per event with the paths that it carried, in order of delivery.
    QList<QStringList> received;

Q_SIGNALS:
    // Emitted after the entry is appended, so a test that wakes up on this signal finds the list
    // filled.
    void changeEvent();

protected:
    // Called ahead of the application's own handling. An event of our type is recorded and
    // swallowed; other events pass on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees the events of other objects too, so the receiver
        // is compared as well as the type. The type check is also what makes the static_cast below
        // valid.
        if (watched == QCoreApplication::instance() && event->type() == DraftelProjectChangeEvent::eventType()) {
            received.append(static_cast<DraftelProjectChangeEvent *>(event)->paths());
            Q_EMIT changeEvent();
            // True ends the delivery here: the application itself does not get the event.
            return true;
        }
        return false;
    }
};

using DraftelProjectFiles::OldVersion;
using DraftelProjectFiles::projectHeader;
using DraftelProjectFiles::stampOf;

} // namespace

// Lets a damaged case be stored in a QTest data column and fetched by QFETCH. It specialises a Qt
// template and so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(DraftelProjectFiles::DamagedContents)

class tst_DraftelProjectStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, and before each row of one with data;
    // cleanup() follows each time, even after a failure.
    void init();
    void cleanup();

    void paths();
    void metaTypesRegistered();
    // A slot with the name of a test plus _data fills the table for that test, which then runs
    // once per row.
    void loadsAndUpgrades_data();
    void loadsAndUpgrades();
    void unloadRemovesFolderAndEntry();
    void refusedProjects_data();
    void refusedProjects();
    void headerRefused();
    void newerProject();
    void sameProjectTwice();
    void workingFolderCannotBeMade();
    void workingFolderCannotBeCleaned();
    void commonFolderRefused_data();
    void commonFolderRefused();
    void controllerFolderCannotBeMade();
    void unloadWithStuckFolder();
    void projectsShareFolderWatch();
    void changeEvents_data();
    void changeEvents();
    void noEventWithoutNewerTime();
    void holderReplacesStores();
    void indexStaysOneToOne_data();
    void indexStaysOneToOne();
    void sameLocationOpenedAgain();

private:
    // A project file of the uuid whose database holds kind-1 controllers under the ids, saved at
    // the version; returns its path.
    QString makeProject(const QString &name, const QUuid &uuid, quint16 version = OldVersion,
                        const QList<quint32> &controllers = {0, 3},
                        const QByteArray &stamp = QByteArray());
    // Checks the state that a refused load must leave behind: no folders, no index entry and no
    // database.
    void verifyNothingLeft(const QUuid &uuid);

    // Owns every project file and store root of a test, so it has to outlive m_store.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DraftelProjectStore> m_store;
    // Root of m_store. init() only names it and does not create it, which headerRefused() relies
    // on.
    QString m_root;
    // The id that the next created database is expected to get, found anew by init().
    int m_nextDatabase = -1;
};

void tst_DraftelProjectStore::init()
{
    // The result is not used: the call makes sure that the shared holder is set up before the test
    // has a store of its own.
    DraftelProjectStore::instance();
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = m_dir->filePath(QStringLiteral("sync"));
    m_store = std::make_unique<DraftelProjectStore>(m_root);
    // The lowest free id: a load that fails must leave it free.
    m_nextDatabase = ImportedProjectDatabase::create();
    // The database was created only to learn its id. Deleted at once, the id is free again, so the
    // first successful load is expected to return this very number.
    Archive::deleteDatabase(m_nextDatabase);
}

void tst_DraftelProjectStore::cleanup()
{
    // The store goes before the directory, because its working folders and the files it watches
    // lie in there.
    m_store.reset();
    // Some tests leave folders without write permission, whose entries QTemporaryDir could not
    // remove. The change is recursive because those folders sit at different depths.
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), m_dir->path()});
    m_dir.reset();
}

// All projects go into the one folder "projects", which projectsShareFolderWatch() depends on. The
// name also picks the scratch folder, so two projects in the same test need different names. An
// empty path means that writing failed.
QString tst_DraftelProjectStore::makeProject(const QString &name, const QUuid &uuid, quint16 version,
                                             const QList<quint32> &controllers, const QByteArray &stamp)
{
    DraftelProjectFiles::Contents contents;
    contents.controllers = controllers;
    const QString path = m_dir->filePath(QStringLiteral("projects/") + name + QStringLiteral(".wq2"));
    if (!DraftelProjectFiles::writeProject(path, m_dir->filePath(QStringLiteral("scratch-") + name), uuid, 7,
                                           contents, version, stamp))
        return QString();
    return path;
}

// A failing check returns from this helper only: the calling test is marked as failed but runs on.
void tst_DraftelProjectStore::verifyNothingLeft(const QUuid &uuid)
{
    QVERIFY(!QFileInfo::exists(m_store->workingPath(uuid)));
    // With -1 the path is that of the project's whole content folder, so no single controller
    // folder can remain unnoticed.
    QVERIFY(!QFileInfo::exists(m_store->controllerPath(uuid, -1)));
    QCOMPARE(m_store->projectIndex(uuid), -1);
    // A load that failed without releasing its database would still occupy the id found by init().
    QVERIFY(!Archive::databaseExists(m_nextDatabase));
}

// Compares strings only, so nothing has to exist under /data/R.
void tst_DraftelProjectStore::paths()
{
    const QUuid uuid(QStringLiteral("{6a0e8b1c-0d2f-4e3a-9b5c-7d8e9f0a1b2c}"));
    DraftelProjectStore store(QStringLiteral("/data/R"));
    QCOMPARE(store.contentPath(), QStringLiteral("/data/R/content"));
    QCOMPARE(store.commonPath(), QStringLiteral("/data/R/content/common"));
    // A controller id adds one more level: 3 gives ".../{uuid}/3/" and -1 gives ".../{uuid}/".
    // Both end in a slash, while workingPath() does not.
    QCOMPARE(store.controllerPath(uuid, 3), QStringLiteral("/data/R/content/{6a0e8b1c-0d2f-4e3a-9b5c-7d8e9f0a1b2c}/3/"));
    QCOMPARE(store.controllerPath(uuid, -1), QStringLiteral("/data/R/content/{6a0e8b1c-0d2f-4e3a-9b5c-7d8e9f0a1b2c}/"));
    QCOMPARE(store.workingPath(uuid), QStringLiteral("/data/R/draftel_projects/{6a0e8b1c-0d2f-4e3a-9b5c-7d8e9f0a1b2c}"));
}

void tst_DraftelProjectStore::metaTypesRegistered()
{
    DraftelProjectStore::instance();
    // The lookup goes by name at run time, so a type is found only once it has been registered
    // under exactly this spelling.
    for (const char *name : {"Interface::TextStyle", "Gradient", "SerialResource", "DigitalInputResource",
                             "DigitalOutputResource", "AnalogInputResource", "IoMVariable"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
}

void tst_DraftelProjectStore::loadsAndUpgrades_data()
{
    QTest::addColumn<quint16>("version");
    QTest::addColumn<qint32>("feature37");

    // Below 259 the upgrade turns feature 37 on; a current project keeps it off.
    QTest::newRow("old project upgraded") << OldVersion << 1;
    QTest::newRow("current project") << Archive::currentFormatVersion << 0;
}

// Follows one load through all its results: the return value, both directions of the index, the
// extracted archive, the controller folders and an object read back from the database.
void tst_DraftelProjectStore::loadsAndUpgrades()
{
    QFETCH(quint16, version);
    QFETCH(qint32, feature37);

    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid, version);
    QVERIFY(!path.isEmpty());
    ConcatenatingMessageHandler messages;
    // The callback does nothing; the reporter is passed so that its stage count can be checked
    // afterwards.
    ProgressReporter progress([](qint64, qint64, void *) {});
    const qint32 db = m_store->loadProject(path, &progress, messages);
    QCOMPARE(messages, QStringList());
    // The load must take the first free id, the one that init() saw.
    QCOMPARE(db, m_nextDatabase);
    // No stage may stay behind on the caller's reporter, whether the load works or is refused as
    // in refusedProjects().
    QCOMPARE(progress.stageCount(), 0);
    QCOMPARE(m_store->projectIndex(uuid), db);
    QCOMPARE(m_store->projectUuid(db), uuid);
    QVERIFY(QFileInfo(m_store->workingPath(uuid) + QStringLiteral("/archive.tolm/.orvik_project")).isFile());
    QVERIFY(QFileInfo(m_store->controllerPath(uuid, 0)).isDir());
    QVERIFY(QFileInfo(m_store->controllerPath(uuid, 3)).isDir());
    // The default controllers are 0 and 3. A folder for 1 would mean that the range was filled up
    // instead of following the ids in the database.
    QVERIFY(!QFileInfo::exists(m_store->controllerPath(uuid, 1)));

    // The settings object is looked up in the loaded database itself, so the feature value shows
    // whether the upgrade reached the stored data.
    const Archive::ObjectPtr<GuiFeatures> features = Archive::findObject(DraftelArray::Misc, 2, db);
    QVERIFY(features.isValid());
    QCOMPARE(features->feature(37), feature37);
}

void tst_DraftelProjectStore::unloadRemovesFolderAndEntry()
{
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid);
    ConcatenatingMessageHandler messages;
    // The progress reporter is optional: null is accepted here and in most of the tests below.
    const qint32 db = m_store->loadProject(path, nullptr, messages);
    // A refused load returns -1, so a positive id means that the project is open.
    QVERIFY(db > 0);
    QVERIFY(m_store->unloadProject(db));
    QVERIFY(!QFileInfo::exists(m_store->workingPath(uuid)));
    QCOMPARE(m_store->projectIndex(uuid), -1);
    QVERIFY(!Archive::databaseExists(db));
    // This was the only project, so the watch on its folder has to go together with the watch on
    // its file.
    QVERIFY(m_store->watcher().watchedPaths().isEmpty());
    // Neither a second unload nor an id never loaded is an error.
    QVERIFY(m_store->unloadProject(db));
    QVERIFY(m_store->unloadProject(77));
}

void tst_DraftelProjectStore::refusedProjects_data()
{
    QTest::addColumn<DraftelProjectFiles::DamagedContents>("damage");

    // The cases come from the shared helper, so a kind of damage added there is tested here as
    // well.
    for (const DraftelProjectFiles::DamagedContents &damage : DraftelProjectFiles::damagedContents())
        QTest::newRow(damage.name) << damage;
}

void tst_DraftelProjectStore::refusedProjects()
{
    QFETCH(DraftelProjectFiles::DamagedContents, damage);

    const QUuid uuid = QUuid::createUuid();
    // Put together by hand from a header for the uuid and a damaged body, so the load gets past
    // the header and fails in what follows.
    const QString path = m_dir->filePath(QStringLiteral("hostile.wq2"));
    FileTest::writeFile(path, projectHeader(uuid, 3) + damage.contents);
    ConcatenatingMessageHandler messages;
    ProgressReporter progress([](qint64, qint64, void *) {});
    QCOMPARE(m_store->loadProject(path, &progress, messages), -1);
    QCOMPARE(progress.stageCount(), 0);
    // Exactly one message, whose text the damage case supplies for this path.
    QCOMPARE(messages, QStringList{damage.message(path)});
    verifyNothingLeft(uuid);
    // Nothing may have been written outside the working folder: not beside the root, not directly
    // inside it and not at the top of the file system.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("x"))));
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/x")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/abs")));
}

void tst_DraftelProjectStore::headerRefused()
{
    // The header reader's reason comes first, then the store's.
    const QString path = m_dir->filePath(QStringLiteral("other.wq2"));
    // The space ends the \x04 escape. A hex digit placed straight after it would be read as part
    // of the number.
    FileTest::writeFile(path, QByteArray("PK\x03\x04 a zip file"));
    ConcatenatingMessageHandler messages;
    QCOMPARE(m_store->loadProject(path, nullptr, messages), -1);
    QCOMPARE(messages, (QStringList{QStringLiteral("The project header is not valid: Unrecognised file format"),
                                    QStringLiteral("Failed to open %1").arg(path)}));
    // The header is read before any folder is made, so not even the root exists.
    QVERIFY(!QFileInfo::exists(m_root));
    QVERIFY(!Archive::databaseExists(m_nextDatabase));
}

void tst_DraftelProjectStore::newerProject()
{
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("newer"), uuid, quint16(Archive::currentFormatVersion + 1), {0}, stampOf(SoftwareVersion(3, 1, 0, 0)));
    ConcatenatingMessageHandler messages;
    QCOMPARE(m_store->loadProject(path, nullptr, messages), -1);
    QCOMPARE(messages, QStringList{QStringLiteral("The project %1 was saved in a newer version of Draftel. You must "
                                                  "use version 3.1 or later to open it.")
                                       .arg(path)});
    verifyNothingLeft(uuid);
}

void tst_DraftelProjectStore::sameProjectTwice()
{
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid);
    ConcatenatingMessageHandler messages;
    const qint32 db = m_store->loadProject(path, nullptr, messages);
    QVERIFY(db > 0);
    // The refusal has to come before the working folder is cleaned for a new load, or the open
    // project would lose its extracted files.
    QCOMPARE(m_store->loadProject(path, nullptr, messages), -1);
    QCOMPARE(messages, QStringList{QStringLiteral("The project %1 is already open").arg(path)});
    // The first load keeps its database and its extracted files.
    QCOMPARE(m_store->projectIndex(uuid), db);
    QVERIFY(QFileInfo::exists(m_store->workingPath(uuid) + QStringLiteral("/archive.tolm/.orvik_project")));
}

void tst_DraftelProjectStore::workingFolderCannotBeMade()
{
    // Root is not held back by permission bits, so for that user the folder would be made in spite
    // of them.
    STRELL_REQUIRE_UNPRIVILEGED();
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid);
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/draftel_projects")));
    // Read and execute without write: the folder can still be entered and listed, but nothing can
    // be created in it.
    QVERIFY(QFile::setPermissions(m_root + QStringLiteral("/draftel_projects"), QFile::ReadOwner | QFile::ExeOwner));
    ConcatenatingMessageHandler messages;
    QCOMPARE(m_store->loadProject(path, nullptr, messages), -1);
    QCOMPARE(messages, QStringList{QStringLiteral("Failed to create the working folder %1").arg(uuid.toString())});
    verifyNothingLeft(uuid);
}

void tst_DraftelProjectStore::workingFolderCannotBeCleaned()
{
    STRELL_REQUIRE_UNPRIVILEGED();
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid);
    // Left from an earlier run, with a folder whose file cannot be removed.
    const QString locked = m_store->workingPath(uuid) + QStringLiteral("/locked");
    // Writing the file also brings the folders above it into being, including the project's
    // working folder.
    FileTest::writeFile(locked + QStringLiteral("/file"), "x");
    // Removing a file takes write permission on its folder, not on the file, so it is the folder
    // that is locked.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    ConcatenatingMessageHandler messages;
    QCOMPARE(m_store->loadProject(path, nullptr, messages), -1);
    QCOMPARE(messages, QStringList{QStringLiteral("Failed to clean the working folder %1").arg(uuid.toString())});
    // verifyNothingLeft() would not fit here, because the working folder cannot be removed and
    // stays. The database is what must not remain.
    QVERIFY(!Archive::databaseExists(m_nextDatabase));
}

void tst_DraftelProjectStore::commonFolderRefused_data()
{
    // Selects the step that fails: an existing common folder cannot be emptied, a missing one
    // cannot be made.
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("message");

    QTest::newRow("cannot clean") << true << QStringLiteral("Failed to clean the common folder");
    QTest::newRow("cannot create") << false << QStringLiteral("Failed to create the common folder");
}

void tst_DraftelProjectStore::commonFolderRefused()
{
    QFETCH(bool, existing);
    QFETCH(QString, message);

    STRELL_REQUIRE_UNPRIVILEGED();
    // Made for both rows, so that the common folder is the first thing that can fail.
    QVERIFY(QDir().mkpath(m_store->contentPath()));
    if (existing) {
        const QString locked = m_store->commonPath() + QStringLiteral("/locked");
        FileTest::writeFile(locked + QStringLiteral("/file"), "x");
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        // With the parent locked and no common folder in it, there is nothing to empty and the
        // creation fails.
        QVERIFY(QFile::setPermissions(m_store->contentPath(), QFile::ReadOwner | QFile::ExeOwner));
    }
    ConcatenatingMessageHandler messages;
    QVERIFY(!m_store->prepareCommonFolder(messages));
    QCOMPARE(messages, QStringList{message});
}

// The failure comes late in the load. Controller ids are read from the database, so the working
// folder and the database exist by then and both have to be undone.
void tst_DraftelProjectStore::controllerFolderCannotBeMade()
{
    STRELL_REQUIRE_UNPRIVILEGED();
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid);
    QVERIFY(QDir().mkpath(m_store->contentPath()));
    // Only the content folder is locked. The working folder lies under draftel_projects and can
    // still be made, so the load gets as far as the controllers.
    QVERIFY(QFile::setPermissions(m_store->contentPath(), QFile::ReadOwner | QFile::ExeOwner));
    ConcatenatingMessageHandler messages;
    QCOMPARE(m_store->loadProject(path, nullptr, messages), -1);
    QCOMPARE(messages, QStringList{QStringLiteral("Failed to create the controller folder")});
    verifyNothingLeft(uuid);
}

void tst_DraftelProjectStore::unloadWithStuckFolder()
{
    STRELL_REQUIRE_UNPRIVILEGED();
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid);
    ConcatenatingMessageHandler messages;
    const qint32 db = m_store->loadProject(path, nullptr, messages);
    QVERIFY(db > 0);
    const QString projects = m_root + QStringLiteral("/draftel_projects");
    // Locks the parent: the project's own folder cannot be taken out of it, whatever happens to
    // the contents.
    QVERIFY(QFile::setPermissions(projects, QFile::ReadOwner | QFile::ExeOwner));
    // False reports the folder that stayed behind; the rest of the unload still has to be done.
    QVERIFY(!m_store->unloadProject(db));
    // The database was released, so the index must not name it any more.
    QVERIFY(!Archive::databaseExists(db));
    QCOMPARE(m_store->projectIndex(uuid), -1);
    // With its entry gone the id counts as one that was never loaded, so the second call returns
    // true although the folder is still there.
    QVERIFY(m_store->unloadProject(db));
    QVERIFY(QFile::setPermissions(projects, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// The watch on a shared folder is counted. It is set up once for both projects and may end only
// with the last of them, or the remaining project would go unobserved.
void tst_DraftelProjectStore::projectsShareFolderWatch()
{
    const QString first = makeProject(QStringLiteral("a"), QUuid::createUuid());
    const QString second = makeProject(QStringLiteral("b"), QUuid::createUuid());
    const QString folder = QFileInfo(first).absolutePath();
    ConcatenatingMessageHandler messages;
    const qint32 a = m_store->loadProject(first, nullptr, messages);
    const qint32 b = m_store->loadProject(second, nullptr, messages);
    QVERIFY(a > 0 && b > 0);
    // The count goes from 2 to 1 to no entry at all, rather than to an entry of 0. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(m_store->watcher().folderCounts(), (std::map<QString, int>{{folder, 2}}));
    QVERIFY(m_store->unloadProject(a));
    QCOMPARE(m_store->watcher().folderCounts(), (std::map<QString, int>{{folder, 1}}));
    QVERIFY(m_store->watcher().watchedPaths().contains(folder));
    QVERIFY(m_store->unloadProject(b));
    QVERIFY(m_store->watcher().folderCounts().empty());
    QVERIFY(!m_store->watcher().watchedPaths().contains(folder));
}

// The rows change the file in three ways that a watcher notices differently: a new time only, a
// write into the same file, and another file moved over the name.
void tst_DraftelProjectStore::changeEvents_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("touched") << QStringLiteral("touch");
    QTest::newRow("rewritten in place") << QStringLiteral("in place");
    QTest::newRow("replaced") << QStringLiteral("replace");
}

void tst_DraftelProjectStore::changeEvents()
{
    QFETCH(QString, change);

    const QString path = makeProject(QStringLiteral("p"), QUuid::createUuid());
    // Shares the folder with the first project but is not changed, so its path must be absent from
    // the event.
    const QString other = makeProject(QStringLiteral("q"), QUuid::createUuid());
    // An old time on the files, so that whatever the change writes is newer.
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    for (const QString &file : {path, other}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // setFileTime() works only on an open file. ReadWrite leaves the contents alone, where
        // WriteOnly would truncate them.
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ConcatenatingMessageHandler messages;
    QVERIFY(m_store->loadProject(path, nullptr, messages) > 0);
    QVERIFY(m_store->loadProject(other, nullptr, messages) > 0);
    QVERIFY(m_store->prepareCommonFolder(messages));
    QVERIFY(QFileInfo(m_store->commonPath()).isDir());

    ChangeEventSpy events;
    // Declared after the object it listens to, so it is destroyed first.
    QSignalSpy posted(&events, &ChangeEventSpy::changeEvent);
    // Read before the change: two of the branches write the same bytes back, so the file's time
    // differs afterwards but its contents do not.
    const QByteArray contents = FileTest::readFile(path);
    if (change == QLatin1String("touch")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("in place")) {
        // Same inode, same folder entry: only a watch on the file itself sees this.
        QFile file(path);
        // Opening with ReadWrite does not truncate, so the bytes are overwritten where they are.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(contents), qint64(contents.size()));
    } else {
        // QSaveFile writes to a temporary file and renames it over the path in commit(). The name
        // then leads to a different file, and a watch bound to the old one would see nothing
        // further.
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        QVERIFY(file.commit());
    }
    // Returns at the first event. Without one the test fails after 10 seconds instead of hanging.
    QVERIFY(posted.wait(10000));
    // Whatever else the change notified is handled now; it must not post a second event.
    QCoreApplication::processEvents();
    // Delivers what those notifications may have posted in their turn, so a second event would
    // show up in the list.
    QCoreApplication::sendPostedEvents();
    // One event naming one path: several notifications for one change are merged, and the
    // untouched neighbour is left out.
    QCOMPARE(events.received, QList<QStringList>{QStringList{path}});
}

void tst_DraftelProjectStore::noEventWithoutNewerTime()
{
    // The file keeps the time that it had when loaded, so there is no need to set an old one as
    // changeEvents() does.
    const QString path = makeProject(QStringLiteral("p"), QUuid::createUuid());
    ConcatenatingMessageHandler messages;
    QVERIFY(m_store->loadProject(path, nullptr, messages) > 0);
    QVERIFY(m_store->prepareCommonFolder(messages));
    ChangeEventSpy events;
    // The absence of an event cannot be waited for. The test waits for the end of the watcher's
    // check instead and looks for events after that.
    QSignalSpy checked(&m_store->watcher(), &DraftelProjectWatcher::folderChecked);

    // A change of the folder that leaves the project's time alone: checked, nothing posted.
    FileTest::writeFile(QFileInfo(path).absolutePath() + QStringLiteral("/unrelated.txt"), "x");
    QVERIFY(checked.wait(10000));
    // An event posted by the check would still be queued, so the queue is emptied before the list
    // is judged.
    QCoreApplication::sendPostedEvents();
    QVERIFY(events.received.isEmpty());
}

void tst_DraftelProjectStore::holderReplacesStores()
{
    // The holder is shared by the whole process. This test starts by expecting it to be empty, and
    // deleteEntry() at the end leaves it empty for whichever test uses it next.
    DraftelProjectStoreHolder *holder = DraftelProjectStore::instance();
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid);
    ConcatenatingMessageHandler messages;
    // No location: nothing to load into.
    QCOMPARE(holder->loadProject(path, nullptr, messages), -1);
    QCOMPARE(holder->projectIndex(uuid), -1);

    // A store is taken over in two steps: setPending() hands over ownership, and replaceEntry()
    // makes it current with its common folder in place.
    holder->setPending(std::make_unique<DraftelProjectStore>(m_dir->filePath(QStringLiteral("first"))));
    QVERIFY(holder->replaceEntry(nullptr, messages));
    QVERIFY(QFileInfo(holder->commonPath()).isDir());
    const qint32 db = holder->loadProject(path, nullptr, messages);
    QVERIFY(db > 0);
    QCOMPARE(holder->projectIndex(uuid), db);
    // Noted before the switch, because afterwards the holder answers with paths of the second
    // root.
    const QString working = holder->workingPath(uuid);
    QVERIFY(QFileInfo(working).isDir());

    // The next location's store takes over; the old one closes what it loaded.
    holder->setPending(std::make_unique<DraftelProjectStore>(m_dir->filePath(QStringLiteral("second"))));
    // A pending store is not consulted yet: the first one goes on answering until replaceEntry().
    QCOMPARE(holder->projectIndex(uuid), db);
    QVERIFY(holder->replaceEntry(nullptr, messages));
    QVERIFY(!Archive::databaseExists(db));
    QVERIFY(!QFileInfo::exists(working));
    // The index belongs to a store and is not carried over to the next one.
    QCOMPARE(holder->projectIndex(uuid), -1);
    QVERIFY(holder->contentPath().startsWith(m_dir->filePath(QStringLiteral("second"))));

    holder->deleteEntry();
    QVERIFY(holder->current() == nullptr);
    QVERIFY(holder->contentPath().isEmpty());
    // The single message is from the load without a location at the top; neither replacement may
    // add one.
    QCOMPARE(messages.size(), 1);
}

void tst_DraftelProjectStore::sameLocationOpenedAgain()
{
    DraftelProjectStoreHolder *holder = DraftelProjectStore::instance();
    const QUuid uuid = QUuid::createUuid();
    const QString path = makeProject(QStringLiteral("p"), uuid);
    // The second store gets this path with a slash added, so the two roots are the same location
    // but differ as text.
    const QString root = m_dir->filePath(QStringLiteral("location"));
    ConcatenatingMessageHandler messages;
    holder->setPending(std::make_unique<DraftelProjectStore>(root));
    QVERIFY(holder->replaceEntry(nullptr, messages));
    const qint32 first = holder->loadProject(path, nullptr, messages);
    QVERIFY(first > 0);

    // The next store of the same location loads the project again while the first is current...
    auto next = std::make_unique<DraftelProjectStore>(root + QStringLiteral("/"));
    // Each store has its own index, so the "already open" refusal of sameProjectTwice() does not
    // apply between two stores. The project ends up in two databases but has just one working
    // folder.
    const qint32 second = next->loadProject(path, nullptr, messages);
    QVERIFY(second > 0);
    holder->setPending(std::move(next));
    QVERIFY(holder->replaceEntry(nullptr, messages));
    // ...and closing the first must not take the extracted files from the second.
    QVERIFY(!Archive::databaseExists(first));
    QCOMPARE(holder->projectIndex(uuid), second);
    QVERIFY(QFileInfo(holder->workingPath(uuid) + QStringLiteral("/archive.tolm/.orvik_project")).isFile());

    // No other store uses the folder any more, so this time the extracted files do have to go.
    holder->deleteEntry();
    QVERIFY(!QFileInfo::exists(QDir(root).filePath(QStringLiteral("draftel_projects/") + uuid.toString())));
    QCOMPARE(messages, QStringList());
}

void tst_DraftelProjectStore::indexStaysOneToOne_data()
{
    QTest::addColumn<bool>("sameDatabase"); // the second entry takes the first's database, else its uuid

    QTest::newRow("database taken by another project") << true;
    QTest::newRow("project under another database") << false;
}

// An entry that shares either side with a new one goes: no uuid or database names a stale partner.
void tst_DraftelProjectStore::indexStaysOneToOne()
{
    QFETCH(bool, sameDatabase);
    const QUuid first = QUuid::createUuid();
    const QUuid second = sameDatabase ? QUuid::createUuid() : first;
    // Entries are made without loading anything, so 41 and 42 have no database behind them and the
    // index is tested alone.
    m_store->registerProject(first, 41);
    m_store->registerProject(second, sameDatabase ? 41 : 42);

    // The newer entry wins and has to be found from both sides, by uuid and by database.
    QCOMPARE(m_store->projectIndex(second), sameDatabase ? 41 : 42);
    QCOMPARE(m_store->projectUuid(sameDatabase ? 41 : 42), second);
    if (sameDatabase)
        QCOMPARE(m_store->projectIndex(first), -1);
    else
        QCOMPARE(m_store->projectUuid(41), QUuid());
    // Takes the invented ids out again before the store goes. In either row one of the two is no
    // longer or never was registered, so forgetting an unknown id has to be accepted.
    m_store->forgetProject(41);
    m_store->forgetProject(42);
}

// A core application is enough: the watcher and the posted events need an event loop but no
// windows. The include after it supplies the moc code for the Q_OBJECT classes defined in this
// .cpp.
QTEST_GUILESS_MAIN(tst_DraftelProjectStore)
#include "tst_draftelprojectstore.moc"
