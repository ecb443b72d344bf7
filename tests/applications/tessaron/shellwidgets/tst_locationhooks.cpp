/*
 * Tests the hooks that run around opening a location: the table of change signals, the checks of a
 * newly opened database, the crash record, the background image choosers and the logins kept from
 * a run that died. Each test row starts with database 0 standing for a location that is still
 * open, while validation works on a second database. The executable has two roles: started with
 * the accepting flag it stores one login and ends itself by a signal, otherwise it runs the tests,
 * one of which starts it again in the first role. Both roles meet in the stored settings, so home
 * folder, test mode and application names must agree.
 */
#include "shellwidgets/locationhooks.h"
#include "shellwidgets/locationlogin.h"
#include "model/acceptedlogins.h"
#include "model/passworddigest.h"
#include "model/passwordstore.h"
#include "model/draftelprojectstore.h"
#include "model/lastmessagehandler.h"
#include "model/locationcontent.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramausage.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/project.h"
#include "model/resourcemanager.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/showmodelregistry.h"
#include "model/user.h"

#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "archive/archive.h"
#include "archive/arraytransponder.h"
#include "archive/objecttransponder.h"
#include "settings/versionedsettings.h"
#include "lx_objects/nodekey.h"
#include "testbudget.h"
#include "streams/productconstants.h"

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

#include <array>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

// main compares its first argument with this text and the restore test passes it on, so both sides
// share the one constant.
const char AcceptingRunFlag[] = "--accepting-run";

// The run that accepts a controller's password and is then ended by the signal, in the test's home.
int runAcceptingRun(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Test mode and both names must equal those in initTestCase, since they decide where the
    // settings lie; with others the parent would look in a different place. The home folder
    // arrives through the inherited HOME variable.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_locationhooks"));
    // argv[2] is the location's uuid as text. The escape in the key's name is the same character
    // that the parent spells out, so both build equal keys. The login has to be stored before the
    // signal is raised, as nothing after that runs, neither destructors nor an orderly exit.
    Vesk::AcceptedLogins::remember(QUuid(QString::fromLatin1(argv[2])), NodeKey(4, QStringLiteral("KILL/1 \u591c")),
                                   Vesk::hashPassword(QStringLiteral("accepted-pass")));
    ::kill(::getpid(), std::atoi(argv[3]));
    // Reached only if the signal does not end the process; the parent then sees a normal exit and
    // its check for a crash exit fails.
    return 0;
}

// Gives a preset answer at once and records each database id it is asked for, so a test can tell
// whether a login was requested, how often and for which database.
class FakeLogin : public LocationLogin
{
public:
    bool answer = true;
    QList<int> asked;
    bool login(int databaseId) override
    {
        asked << databaseId;
        return answer;
    }
};

} // namespace

// The change slots of the application object, as a connection by signature finds them.
class ChangeSlots : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // The bodies are empty because only the signatures matter: signalTable looks them up in the
    // meta object and calls none of them. The parameter types must keep their namespace, since moc
    // records them as written and the lookup compares text.
    void onProjectsArrayChange(const Archive::ArrayChangeSignal &) {}
    void onPanoramaArrayChange(const Archive::ArrayChangeSignal &) {}
    void onPanoramaContentsArrayChange(const Archive::ArrayChangeSignal &) {}
    void onMediaClipArrayChange(const Archive::ArrayChangeSignal &) {}
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &) {}
    void onPlaylistArrayChange(const Archive::ArrayChangeSignal &) {}
    void onScheduleArrayChange(const Archive::ArrayChangeSignal &) {}
    void onMediaResourceArrayChange(const Archive::ArrayChangeSignal &) {}
    void onUserArrayChange(const Archive::ArrayChangeSignal &) {}
    void onObjectChange(const Archive::ObjectChangeSignal &) {}
    void onUiStateChange(const Archive::ObjectChangeSignal &) {}
    void onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &) {}
};

// Qt Test runs the private slots in the order of declaration, with init and cleanup around each
// data row. A slot ending in _data supplies the rows for the test it is named after.
class tst_LocationHooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void signalTable_data();
    void signalTable();
    void validation_data();
    void validation();
    void crashRecord();
    void imageChoosers_data();
    void imageChoosers();
    void imagePatternsIgnoreCase_data();
    void imagePatternsIgnoreCase();
    void loginsOfAKilledRunAreRestored_data();
    void loginsOfAKilledRunAreRestored();

private:
    // Home folder for the whole run. It is removed with the test object, so it still exists while
    // cleanupTestCase writes the settings.
    QTemporaryDir m_home;
    // Replaced by init for each row; assigning the new folder deletes the one before, so no files
    // pass from row to row.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Id of the database that validation opened, or -1 for none. It is a member so that cleanup
    // can delete the database even when a failed check left the test early.
    int m_opened = -1;
};

void tst_LocationHooks::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Moves the settings into the temporary home. The process started by the restore test inherits
    // the variable and therefore uses the same place.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_locationhooks"));
    // Runs once, ahead of the first database that init creates and fills with model objects.
    Vesk::registerShowModelClasses();
}

void tst_LocationHooks::cleanupTestCase()
{
    // Written out now, while the temporary home still exists: left to the application object,
    // the write would recreate the home after the test object removed it.
    VersionedSettings::releaseInstance();
}

void tst_LocationHooks::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The location still open while another opens.
    QCOMPARE(Vesk::ShowDatabase::create(0), 0);
    // Validation ends by reading the resource manager and the playlist directory of database 0 to
    // show that they were left alone, so its fixed objects have to be there as well.
    Vesk::ShowDatabase::ensureFixedObjects(0);
}

void tst_LocationHooks::cleanup()
{
    // The store is one instance for the process. Projects left pending by one row would still be
    // there in the next, which may expect none.
    DraftelProjectStore::instance()->setPending(nullptr);
    // Greater than 0 leaves out both the -1 for none and database 0, which is deleted separately
    // below.
    if (m_opened > 0 && Archive::databaseExists(m_opened))
        Archive::deleteDatabase(m_opened);
    m_opened = -1;
    if (Archive::databaseExists(0))
        Archive::deleteDatabase(0);
}

void tst_LocationHooks::signalTable_data()
{
    // The row column is a position in the table, so the order of the entries is checked along with
    // their content.
    QTest::addColumn<int>("row");
    QTest::addColumn<quint32>("arrayId");
    QTest::addColumn<quint32>("objectId");
    QTest::addColumn<QByteArray>("slot");
    // The largest 32-bit value in place of an object id means the whole array. signalTable uses it
    // to decide which kind of signal the slot must accept.
    const quint32 all = quint32(-1);
    const QByteArray object = "onObjectChange(Archive::ObjectChangeSignal)";
    const QByteArray uiState = "onUiStateChange(Archive::ObjectChangeSignal)";
    QTest::newRow("override") << 0 << 0u << 0u << object;
    QTest::newRow("override properties") << 1 << 0u << 2u << object;
    QTest::newRow("playlist order") << 2 << 0u << 3u << QByteArray("onPlaylistDirectoryChange(Archive::ObjectChangeSignal)");
    // Array 7 is watched object by object: ids 0, 1 and 2 have an entry each, and all three lead
    // to the same slot.
    QTest::newRow("panorama view") << 3 << 7u << 0u << uiState;
    QTest::newRow("controllers view") << 4 << 7u << 1u << uiState;
    QTest::newRow("schedule view") << 5 << 7u << 2u << uiState;
    QTest::newRow("projects") << 6 << 1u << all << QByteArray("onProjectsArrayChange(Archive::ArrayChangeSignal)");
    QTest::newRow("panoramas") << 7 << 2u << all << QByteArray("onPanoramaArrayChange(Archive::ArrayChangeSignal)");
    QTest::newRow("media clips") << 8 << 3u << all << QByteArray("onMediaClipArrayChange(Archive::ArrayChangeSignal)");
    QTest::newRow("folders") << 9 << 4u << all << QByteArray("onObjectFolderArrayChange(Archive::ArrayChangeSignal)");
    QTest::newRow("playlists") << 10 << 5u << all << QByteArray("onPlaylistArrayChange(Archive::ArrayChangeSignal)");
    QTest::newRow("schedules") << 11 << 6u << all << QByteArray("onScheduleArrayChange(Archive::ArrayChangeSignal)");
    // From here on the array ids no longer run in step with the rows: row 11 has array 6, but row
    // 12 has array 8, because 7 is covered by the three view rows above.
    QTest::newRow("content") << 12 << 8u << all
                             << QByteArray("onPanoramaContentsArrayChange(Archive::ArrayChangeSignal)");
    QTest::newRow("media resources") << 13 << 9u << all
                                     << QByteArray("onMediaResourceArrayChange(Archive::ArrayChangeSignal)");
    QTest::newRow("users") << 14 << 11u << all << QByteArray("onUserArrayChange(Archive::ArrayChangeSignal)");
}

// Each row names a slot in the SLOT() form that a connection by signature accepts from the
// transponder of its kind.
void tst_LocationHooks::signalTable()
{
    QFETCH(int, row);
    QFETCH(quint32, arrayId);
    QFETCH(quint32, objectId);
    QFETCH(QByteArray, slot);
    const StrellApp::ArchiveSignalTable table = LocationHooks::archiveSignalTable();
    // A table of another size stops the row here, before an index such as 14 could reach past its
    // end.
    QCOMPARE(int(table.size()), 15);
    const StrellApp::ArchiveSignalEntry &entry = table[std::size_t(row)];
    QCOMPARE(entry.arrayId, arrayId);
    QCOMPARE(entry.objectId, objectId);
    // SLOT() puts the digit 1 in front of the signature to mark a slot, so the signature proper
    // starts one character later.
    QCOMPARE(entry.slot[0], '1');
    const QByteArray normalised = QMetaObject::normalizedSignature(entry.slot + 1);
    QCOMPARE(normalised, slot);
    // indexOfSlot gives -1 for a misspelt name or a different parameter type, a mistake that a
    // connection by text would otherwise show only at run time.
    QVERIFY(ChangeSlots::staticMetaObject.indexOfSlot(normalised) >= 0);
    // Row 1 has object id 2 and needs a slot for objectChanged; row 6 has the whole-array id and
    // needs one for arrayChanged.
    const QByteArray signal = objectId == quint32(-1) ? QByteArray("arrayChanged(Archive::ArrayChangeSignal)")
                                                      : QByteArray("objectChanged(Archive::ObjectChangeSignal)");
    QVERIFY(QMetaObject::checkConnectArgs(signal, normalised));
}

void tst_LocationHooks::validation_data()
{
    QTest::addColumn<bool>("users");
    QTest::addColumn<bool>("loginAnswer");
    QTest::addColumn<bool>("brokenProject");
    QTest::addColumn<bool>("duplicateContent");
    // Button given to the question about invalid content; it matters only in the rows with
    // duplicate content, where that question is expected.
    QTest::addColumn<int>("cleanAnswer");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("playlistsOrdered");
    // Which look at the lock finds it broken by another instance (-1 none, 0 the one after the
    // login, 1 the one after the checks).
    QTest::addColumn<int>("brokenAt");
    const int ok = MessagePrompt::Ok;
    const int cancel = MessagePrompt::Cancel;
    // The last four values are format, result, ordered playlists and brokenAt. Result 0 goes with
    // an open that succeeds unchanged, 2 with one given up because of a declined login, a missing
    // project or a refused removal.
    QTest::newRow("no users, no login") << false << false << false << false << ok << 275 << 0 << 0 << -1;
    QTest::newRow("login accepted") << true << true << false << false << ok << 275 << 0 << 0 << -1;
    QTest::newRow("login declined") << true << false << false << false << ok << 275 << 2 << 0 << -1;
    QTest::newRow("project not found") << false << true << true << false << ok << 275 << 2 << 0 << -1;
    // A removal is an edit of the open: the location opens modified.
    QTest::newRow("invalid content removed") << false << true << false << true << ok << 275
                                             << int(LocationHooks::ValidEdited) << 0 << -1;
    QTest::newRow("invalid content kept") << false << true << false << true << cancel << 275 << 2 << 0 << -1;
    // With format 180 the two playlists that the test adds must both be entered in the playlist
    // directory, hence 2. With 275 the directory is expected to stay empty.
    QTest::newRow("old playlist order") << false << true << false << false << ok << 180 << 0 << 2 << -1;
    const int takenOver = LocationHooks::TakenOver;
    QTest::newRow("lock broken while the login waits") << true << true << false << false << ok << 275 << takenOver
                                                       << 0 << 0;
    // The question about the invalid content waits too.
    QTest::newRow("lock broken during the checks") << false << true << false << true << ok << 275 << takenOver << 0
                                                   << 1;
}

void tst_LocationHooks::validation()
{
    QFETCH(bool, users);
    QFETCH(bool, loginAnswer);
    QFETCH(bool, brokenProject);
    QFETCH(bool, duplicateContent);
    QFETCH(int, cleanAnswer);
    QFETCH(int, format);
    QFETCH(int, result);
    QFETCH(int, playlistsOrdered);
    QFETCH(int, brokenAt);

    // Stored in the member before the first check that can fail, because a failed QCOMPARE returns
    // at once and leaves the deletion to cleanup.
    m_opened = Vesk::ShowDatabase::create();
    const int db = m_opened;
    Vesk::ShowDatabase::ensureFixedObjects(db);
    {
        // The inner scope ends this transaction before the validation below starts its own on the
        // same database.
        Archive::EditTransaction transaction(db);
        // The id starts as NoObject because the test does not care which one the object gets.
        // Wrapping the pointer here lets the callers pass a bare new.
        auto add = [db](Archive::ArrayId array, Archive::ObjectBase *object) {
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(array, id, Archive::ObjectPtr<>(object), db);
        };
        // One user is enough to make a login necessary; without any, login.asked must stay empty
        // whatever loginAnswer says.
        if (users)
            add(Vesk::ShowArray::User, new Vesk::User);
        if (brokenProject) {
            auto *project = new Vesk::Project;
            // The path lies in the row's new temporary folder, where nothing creates such a file,
            // so the project cannot be found.
            project->setPath(m_dir->filePath(QStringLiteral("gone.wq2")));
            project->setProjectUuid(QUuid::createUuid());
            add(Vesk::ShowArray::Project, project);
        }
        // Two instances alike in composition and kind are what the rows call invalid content.
        // Otherwise the bound is 0 and none is added.
        for (int i = 0; i < (duplicateContent ? 2 : 0); ++i) {
            auto *instance = new Vesk::PanoramaContentInstance;
            instance->setCompositionId(4);
            instance->setContentKind(1);
            add(Vesk::ShowArray::PanoramaContent, instance);
        }
        // Two playlists in each row, so the same data shows 2 ordered entries for the old format
        // and 0 for the current one.
        add(Vesk::ShowArray::Playlist, new Vesk::Playlist);
        add(Vesk::ShowArray::Playlist, new Vesk::Playlist);
        transaction.commit();
    }

    FakeLogin login;
    login.answer = loginAnswer;
    RecordingPrompt prompt;
    prompt.buttonAnswers = {cleanAnswer};
    LastMessageHandler messages;
    const QString workingFolder = m_dir->filePath(QStringLiteral("work"));
    // No row expects -1, so an answer that was never assigned cannot pass.
    int answer = -1;
    {
        // The root objects and the changes made by the validation share one transaction, which is
        // committed only for the two valid answers.
        Archive::EditTransaction transaction(db);
        Vesk::ShowDatabase::createRootObjects(db);
        int looks = 0;
        // Counts the looks at the lock. With brokenAt 1 the first look compares 0 >= 1 and says
        // no, the second 1 >= 1 and says yes, and so does each later one, since a lost lock stays
        // lost. With -1 the count is not even touched.
        const auto lockTakenOver = [&] { return brokenAt >= 0 && looks++ >= brokenAt; };
        answer = LocationHooks::validateProject(login, lockTakenOver, m_dir->filePath(QStringLiteral("site.tsn")),
                                                workingFolder, db, quint16(format), nullptr, messages);
        if (answer == LocationHooks::Valid || answer == LocationHooks::ValidEdited)
            transaction.commit();
    }
    QCOMPARE(answer, result);
    // Exactly one request, and for the new database: a second request or the id of the open
    // location fails here.
    QCOMPARE(login.asked, users ? QList<int>{db} : QList<int>{});
    QCOMPARE(prompt.asked.size(), brokenProject ? 1 : 0);
    // The imported projects stay pending once loaded, also when a later check abandons the open.
    const bool projectsLoaded = !brokenProject && (loginAnswer || !users) && brokenAt != 0;
    // The question about content comes only after login and projects have passed. With brokenAt 0
    // the open ends before it, so no question is expected; with brokenAt 1 the duplicate is still
    // asked about, and only then is the loss of the lock noticed.
    QCOMPARE(prompt.questions.size(), duplicateContent && projectsLoaded ? 1 : 0);
    // Except in a folder another instance took over: that store goes, leaving the folders to it.
    QCOMPARE(DraftelProjectStore::instance()->pending() != nullptr, projectsLoaded && brokenAt == -1);
    if (result == 0) {
        const Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::findObject(Vesk::ShowArray::UsageTracker, 0, db);
        // The resource folder is derived from the working folder passed in, not from the folder of
        // the location file.
        QCOMPARE(store->folderPath(), workingFolder + QStringLiteral("/resources"));
        QCOMPARE(Archive::objectCount(Vesk::ShowArray::PanoramaContent, db), duplicateContent ? 1 : 0);
        const Archive::ObjectPtr<Vesk::PlaylistDirectory> order = Archive::findObject(Vesk::ShowArray::Misc, 3, db);
        QCOMPARE(order->count(), playlistsOrdered);
    }
    // The location that stays open is neither read nor changed.
    const Archive::ObjectPtr<Vesk::ResourceManager> previous = Archive::findObject(Vesk::ShowArray::UsageTracker, 0, 0);
    // A step that used database 0 instead of the id passed in would have left a folder path or a
    // playlist entry there.
    QVERIFY(previous->folderPath().isEmpty());
    QCOMPARE(Archive::ObjectPtr<Vesk::PlaylistDirectory>(Archive::findObject(Vesk::ShowArray::Misc, 3, 0))->count(), 0);
}

void tst_LocationHooks::crashRecord()
{
    std::array<unsigned char, SharedClientRecord::Size> record;
    // Filled with a value other than zero, so that a field nobody wrote cannot pass for empty text
    // or a null uuid.
    record.fill(0xee);
    LocationHooks::writeCrashIdentity(record.data());
    QCOMPARE(SharedClientRecord::readText(record.data(), SharedClientRecord::ShortName), QStringLiteral("Tessaron"));
    QCOMPARE(SharedClientRecord::readText(record.data(), SharedClientRecord::FullName),
             QStringLiteral("Velmora Tessaron"));
    QCOMPARE(SharedClientRecord::readText(record.data(), SharedClientRecord::BrandName), QStringLiteral("Velmora"));
    QCOMPARE(SharedClientRecord::readText(record.data(), SharedClientRecord::FileSuffix), QStringLiteral("tsn"));
    QCOMPARE(SharedClientRecord::readText(record.data(), SharedClientRecord::ArchiveMember),
             QStringLiteral("archive.suld"));
    QCOMPARE(SharedClientRecord::readText(record.data(), SharedClientRecord::BuildNumber), buildNumber());
    QCOMPARE(SharedClientRecord::readVersion(record.data()), Product::softwareVersion());
    QCOMPARE(SharedClientRecord::readTag(record.data()), quint32(0x53756C64));
    // The bytes began as 0xee, so a null uuid shows that writing the identity also clears the
    // field.
    QVERIFY(SharedClientRecord::readUuid(record.data()).isNull());

    const QUuid uuid = QUuid::createUuid();
    // Opening and closing use the same record, so the empty values checked afterwards must come
    // from the second call overwriting the first.
    LocationHooks::updateCrashInfo(record.data(), QStringLiteral("/srv/locations/a"), uuid);
    QCOMPARE(SharedClientRecord::readText(record.data(), SharedClientRecord::ProjectFolder),
             QStringLiteral("/srv/locations/a"));
    QCOMPARE(SharedClientRecord::readUuid(record.data()), uuid);
    // Closing: empty folder and null uuid.
    LocationHooks::updateCrashInfo(record.data(), QString(), QUuid());
    QVERIFY(SharedClientRecord::readText(record.data(), SharedClientRecord::ProjectFolder).isEmpty());
    QVERIFY(SharedClientRecord::readUuid(record.data()).isNull());
    // Without a shared record nothing is written.
    LocationHooks::writeCrashIdentity(nullptr);
    LocationHooks::updateCrashInfo(nullptr, QStringLiteral("/srv"), uuid);
}

void tst_LocationHooks::imageChoosers_data()
{
    // Each row names the settings key that its chooser writes and the key of the other chooser,
    // which must stay absent.
    QTest::addColumn<bool>("override");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("otherKey");
    QTest::newRow("override") << true << QStringLiteral("File/LastOverrideBackground")
                              << QStringLiteral("File/LastPanoramaBackground");
    QTest::newRow("panorama") << false << QStringLiteral("File/LastPanoramaBackground")
                              << QStringLiteral("File/LastOverrideBackground");
}

void tst_LocationHooks::imageChoosers()
{
    QFETCH(bool, override);
    QFETCH(QString, key);
    QFETCH(QString, otherKey);
    // Settings outlast a row. Both keys must be gone, because the first start path and the check
    // on the other key depend on their absence.
    VersionedSettings::instance()->remove(key);
    VersionedSettings::instance()->remove(otherKey);
    // Here override is an ordinary variable name; C++ gives the word its special meaning only in
    // class and member function declarations.
    auto choose = [override] {
        return override ? LocationHooks::getOverrideBackgroundImage(nullptr)
                        : LocationHooks::getPanoramaBackgroundImage(nullptr);
    };
    const QString image = m_dir->filePath(QStringLiteral("Wall.JPG"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    ScriptedFileChooser chooser;
    // One scripted answer, made of one file. The second dialog further down finds none left and so
    // counts as cancelled.
    chooser.answers = {{image}};
    QCOMPARE(choose(), image);
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(chooser.shown[0].caption, QStringLiteral("Select an image"));
    // With no file remembered under the key, the dialog starts in the user's pictures folder.
    QCOMPARE(chooser.shown[0].startPath, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    QCOMPARE(chooser.shown[0].filter, caseInsensitiveFilter(QStringLiteral("Image Files (*.png *.jpg *.jpeg *.bmp)")));
    QCOMPARE(chooser.shown[0].selectedFilter, chooser.shown[0].filter);
    QVERIFY(!chooser.shown[0].multiple);
    QCOMPARE(VersionedSettings::instance()->value(key).toString(), image);
    QVERIFY(!VersionedSettings::instance()->contains(otherKey));

    // Cancelled: empty, and the next dialog starts at the remembered file.
    QVERIFY(choose().isEmpty());
    QCOMPARE(chooser.shown.size(), 2);
    QCOMPARE(chooser.shown[1].startPath, image);
    // A cancelled dialog must not overwrite the remembered file with its empty result.
    QCOMPARE(VersionedSettings::instance()->value(key).toString(), image);
}

void tst_LocationHooks::imagePatternsIgnoreCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("png") << QStringLiteral("a.png") << true;
    QTest::newRow("PNG") << QStringLiteral("a.PNG") << true;
    QTest::newRow("Jpeg") << QStringLiteral("a.Jpeg") << true;
    QTest::newRow("JPG") << QStringLiteral("a.JPG") << true;
    QTest::newRow("bMp") << QStringLiteral("a.bMp") << true;
    QTest::newRow("gif") << QStringLiteral("a.GIF") << false;
    // Has png before the dot only, so a pattern that matched anywhere in the name would accept it.
    QTest::newRow("png in the stem") << QStringLiteral("png.txt") << false;
}

// The way a file dialog reads a filter: the patterns in the parentheses, each a wildcard.
void tst_LocationHooks::imagePatternsIgnoreCase()
{
    QFETCH(QString, name);
    QFETCH(bool, matches);
    // No answers are scripted, so the dialog ends as cancelled; the test needs only the filter it
    // was shown with.
    ScriptedFileChooser chooser;
    LocationHooks::getPanoramaBackgroundImage(nullptr);
    QCOMPARE(chooser.shown.size(), 1);
    const QString filter = chooser.shown[0].filter;
    QVERIFY(filter.startsWith(QStringLiteral("Image Files (")));
    const int open = filter.indexOf(QLatin1Char('('));
    // Cuts out the text between the brackets. In "X (*.a *.b)" they stand at 2 and 10, so 10 - 2 -
    // 1 = 7 characters from position 3 give "*.a *.b".
    const QStringList patterns = filter.mid(open + 1, filter.lastIndexOf(QLatin1Char(')')) - open - 1)
                                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Upper and lower case have to be covered inside the four patterns; a filter that listed
    // further spellings as patterns of their own fails here.
    QCOMPARE(patterns.size(), 4);
    bool matched = false;
    for (const QString &pattern : patterns) {
        // The converted expression is anchored to the whole name, so "*.png" does not match
        // "png.txt". No case option is set, so the pattern itself has to accept both cases.
        const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern));
        QVERIFY(expression.isValid());
        matched = matched || expression.match(name).hasMatch();
    }
    QCOMPARE(matched, matches);
}

void tst_LocationHooks::loginsOfAKilledRunAreRestored_data()
{
    QTest::addColumn<int>("signal");
    // Number of opens that end without a save before the one that saves.
    QTest::addColumn<int>("unsavedRuns");
    // SIGKILL cannot be caught, so the login survives only if it was written out when it was
    // accepted, not at exit.
    QTest::newRow("kill -9") << int(SIGKILL) << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 0;
    // The run that restored it ends before it saves, too.
    QTest::newRow("killed twice before a save") << int(SIGKILL) << 1;
}

// A run accepts a controller's password and is ended before it saves the location; every open of
// the location logs in with it until one of them saves.
void tst_LocationHooks::loginsOfAKilledRunAreRestored()
{
    QFETCH(int, signal);
    QFETCH(int, unsavedRuns);
    // A new uuid for each row keeps logins remembered in an earlier row from being found.
    const QUuid location = QUuid::createUuid();
    // The name holds a slash and a character beyond ASCII, so the test also shows that such a name
    // comes back whole from storage.
    const NodeKey key(4, QStringLiteral("KILL/1 夜"));
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same executable. With the program name the three arguments make argc 4, which
    // main requires for the accepting role.
    run.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(AcceptingRunFlag), location.toString(), QString::number(signal)});
    QVERIFY2(run.waitForFinished(TestBudget::leftMs(30000)), "the accepting run did not end");
    // Qt reports a process ended by a signal as a crash exit, so this confirms that the run had no
    // orderly end.
    QCOMPARE(run.exitStatus(), QProcess::CrashExit);

    // Plays one whole open of the location, from a new database to its deletion. The result code
    // goes out through the pointer and the hash is returned; the checks stay with the caller, as
    // QCOMPARE cannot return from a function that yields a value.
    auto open = [&](int *answer, bool save) {
        const int db = Vesk::ShowDatabase::create();
        Vesk::ShowDatabase::ensureFixedObjects(db);
        // The uuid is what ties this new database to the remembered logins, so it is set before
        // the validation looks for them.
        Archive::setDatabaseUuid(location, db);
        FakeLogin login;
        LastMessageHandler messages;
        {
            Archive::EditTransaction transaction(db);
            Vesk::ShowDatabase::createRootObjects(db);
            *answer = LocationHooks::validateProject(login, {}, m_dir->filePath(QStringLiteral("site.tsn")),
                                                     m_dir->filePath(QStringLiteral("work")), db, 275, nullptr, messages);
            transaction.commit();
        }
        // Read before the database is deleted below.
        const QByteArray hash =
            Archive::ObjectPtr<Vesk::PasswordStore>(Archive::findObject(Vesk::ShowArray::Misc, 1, db))->loginHash(key);
        // Leaving this call out plays a run that ends before it saves, and the login must then
        // stay remembered for the next open.
        if (save)
            LocationHooks::locationSaved(location);
        DraftelProjectStore::instance()->setPending(nullptr);
        Archive::deleteDatabase(db);
        return hash;
    };
    int answer = -1;
    // With unsavedRuns 1 the login is restored twice, once here and once in the saving open, so
    // restoring alone must not use it up.
    for (int run = 0; run < unsavedRuns; ++run) {
        QCOMPARE(open(&answer, false), Vesk::hashPassword(QStringLiteral("accepted-pass")));
        QCOMPARE(answer, int(LocationHooks::ValidEdited));
    }
    QCOMPARE(open(&answer, true), Vesk::hashPassword(QStringLiteral("accepted-pass")));
    // A change of the open: the location opens modified, to be saved.
    QCOMPARE(answer, int(LocationHooks::ValidEdited));
    // The saved file has it now; nothing is kept beside it.
    QVERIFY(VersionedSettings::instance()
                ->childKeys(QStringLiteral("ControllerLogins/") + location.toString(QUuid::WithoutBraces))
                .isEmpty());
    // Each open starts from a new database, not from a saved file. Once the save has dropped the
    // remembered login nothing brings it back, so the hash is empty and the open counts as
    // unchanged.
    QCOMPARE(open(&answer, false), QByteArray());
    QCOMPARE(answer, int(LocationHooks::Valid));
}

int main(int argc, char **argv)
{
    // Decided before QApplication is built, because the accepting run makes its own application
    // object and a process may have only one. The count of 4 also guarantees the arguments that
    // runAcceptingRun reads.
    if (argc == 4 && qstrcmp(argv[1], AcceptingRunFlag) == 0)
        return runAcceptingRun(argc, argv);
    QApplication app(argc, argv);
    // Declared after the application and so destroyed before it, together with the temporary home;
    // cleanupTestCase relies on knowing this order.
    tst_LocationHooks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_locationhooks.moc"
