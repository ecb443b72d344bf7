/*
 * Checks the names and short texts shown for stored objects, including what stands in when a name
 * is missing and what comes back when the object is. Two databases are built once and shared by
 * all tests: the show database, which is the default one, and an imported project holding
 * compositions and pixel matrices. Lookups go by id, so the order in which initTestCase() adds
 * objects fixes the ids that later tests use. Triggers, summaries and the playlist length work on
 * objects that are in no database.
 */
#include "lx_objects/objectfolder.h"
#include "model/delayplayaction.h"
#include "model/displaynames.h"
#include "model/intensityplayaction.h"
#include "model/mediaclip.h"
#include "model/mediaplayaction.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playactionsummary.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "model/user.h"

#include "lx_objects/composition.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/trigger.h"

#include "archive/archive.h"

#include <QtTest>

#include <functional>

using namespace Vesk;

class tst_DisplayNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void mediaClipNames_data();
    void mediaClipNames();
    void compositionNames_data();
    void compositionNames();
    void triggerNames_data();
    void triggerNames();
    void panoramaContentNames_data();
    void panoramaContentNames();
    void defaultNames();
    void absentObjectsHaveNoName();
    void summaries();
    void playlistLength();

private:
    // Takes ownership of object and returns its new id. An edit transaction on m_db must be open,
    // as it is in initTestCase().
    Archive::ObjectId add(Archive::ArrayId array, Archive::ObjectBase *object)
    {
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(array, id, Archive::ObjectPtr<>(object), m_db);
        return id;
    }

    int m_db = -1;
    int m_project = -1;
    // Ids of four clips, one for each way a clip gets its name; mediaClipNames() picks among them
    // by index.
    Archive::ObjectId m_named = 0, m_byFile = 0, m_byNumber = 0, m_backslash = 0;
};

void tst_DisplayNames::initTestCase()
{
    // The first database is the default one the names read.
    m_db = ShowDatabase::create();
    // Several name functions are called without a database and then read the default one, so this
    // must be the show database.
    QCOMPARE(Archive::defaultDatabase(), m_db);
    registerLxObjectClasses();
    m_project = ImportedProjectDatabase::create();
    // Creating the project second must not change the default, or those lookups would search the
    // project.
    QCOMPARE(Archive::defaultDatabase(), m_db);
    {
        // Compositions 0 "Facade" (number 4) and 1 unnamed (number 9); pixel matrices 0 "Canopy"
        // and 1 unnamed (number 7).
        Archive::EditTransaction transaction(m_project);
        // The ids are not kept: the objects go into empty arrays, so they are 0 and 1 in the order
        // added, and the data rows use these numbers.
        auto addTo = [this](Archive::ArrayId array, Archive::ObjectBase *object) {
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(array, id, Archive::ObjectPtr<>(object), m_project);
        };
        // The first pair is written with its type so that the list has one; the second is
        // converted to it.
        for (const auto &[name, number] : {std::pair<QString, quint32>(QStringLiteral("Facade"), 4), {QString(), 9}}) {
            auto *composition = new Composition;
            composition->name = name;
            composition->number = number;
            addTo(DraftelArray::Composition, composition);
        }
        for (const auto &[name, number] : {std::pair<QString, quint32>(QStringLiteral("Canopy"), 2), {QString(), 7}}) {
            auto *matrix = new PixelMatrix;
            matrix->name = name;
            matrix->number = number;
            addTo(8, matrix);
        }
        transaction.commit();
    }
    // Comes before the objects of the tests. No folder is added below, so the folder 0 that
    // defaultNames() reads comes from the setup of the database.
    ShowDatabase::ensureFixedObjects(m_db);
    Archive::EditTransaction transaction(m_db);
    auto clip = [](const QString &name, quint32 number, const QString &path) {
        auto *c = new MediaClip;
        c->setName(name);
        c->setNumber(number);
        c->setPath(path);
        return c;
    };
    // Has a name, a number and a path, so it also shows that the name wins over the other two.
    m_named = add(ShowArray::MediaClip, clip(QStringLiteral("Sunrise"), 1, QStringLiteral("/m/a.mp4")));
    m_byFile = add(ShowArray::MediaClip, clip(QString(), 2, QStringLiteral("/media/clips/intro.mp4")));
    m_byNumber = add(ShowArray::MediaClip, clip(QString(), 7, QString()));
    m_backslash = add(ShowArray::MediaClip, clip(QString(), 8, QStringLiteral("C:\\media\\outro.mov")));
    auto *playlist = new Playlist;
    // Playlist, panorama and user get a number but no name, which makes defaultNames() see the
    // numbered default.
    playlist->setNumber(12);
    add(ShowArray::Playlist, playlist);
    auto *panorama = new Panorama;
    panorama->setNumber(3);
    add(ShowArray::Panorama, panorama);
    auto *user = new User;
    user->setNumber(4);
    add(ShowArray::User, user);
    auto *project = new Project;
    project->setName(QStringLiteral("Hall"));
    add(ShowArray::Project, project);
    transaction.commit();
}

void tst_DisplayNames::cleanupTestCase()
{
    Archive::deleteDatabase(m_project);
    Archive::deleteDatabase(m_db);
}

void tst_DisplayNames::mediaClipNames_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    // True only when the name is made up from the number; a file name taken from the path does not
    // count as a default.
    QTest::addColumn<bool>("defaultUsed");
    QTest::addColumn<QString>("summary");
    QTest::newRow("named") << 0 << "Sunrise" << false << "Sunrise";
    QTest::newRow("file name") << 1 << "intro.mp4" << false << "intro.mp4";
    // Neither name nor path is set, so the number 7 is all that is left to build a name from.
    QTest::newRow("number") << 2 << "Media 7" << true << "Media 7";
    // The file name is cut at backslashes as well, whatever platform the test runs on.
    QTest::newRow("path with backslashes") << 3 << "outro.mov" << false << "outro.mov";
}

void tst_DisplayNames::mediaClipNames()
{
    QFETCH(int, which);
    QFETCH(QString, name);
    QFETCH(bool, defaultUsed);
    QFETCH(QString, summary);
    const Archive::ObjectId id = QList<Archive::ObjectId>{m_named, m_byFile, m_byNumber, m_backslash}.at(which);
    // Starts as the opposite of the expected value, so the comparison fails if the function leaves
    // the flag untouched.
    bool used = !defaultUsed;
    QCOMPARE(mediaClipName(qint32(id), &used, m_db), name);
    QCOMPARE(used, defaultUsed);
    MediaPlayAction action;
    action.setMediaClipId(id);
    // Takes no database, so it finds the clip through the default one.
    QCOMPARE(PlayActionSummary::mediaText(action), summary);
}

void tst_DisplayNames::compositionNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("withNumber");
    QTest::addColumn<bool>("inProject");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("defaultUsed");
    QTest::newRow("named") << 0 << false << true << "Facade" << false;
    QTest::newRow("named with number") << 0 << true << true << "4: Facade" << false;
    QTest::newRow("unnamed") << 1 << false << true << "Composition 9" << true;
    // The number appears twice, once as the prefix and once in the default name; the prefix is
    // added whichever name is used.
    QTest::newRow("unnamed with number") << 1 << true << true << "9: Composition 9" << true;
    // Only ids 0 and 1 exist. A missing composition gives an empty name without even the number
    // prefix, and the flag is false because no default was made.
    QTest::newRow("absent") << 2 << true << true << "" << false;
    QTest::newRow("no id") << -1 << true << true << "" << false;
    QTest::newRow("no project") << 1 << true << false << "" << false;
}

void tst_DisplayNames::compositionNames()
{
    QFETCH(int, id);
    QFETCH(bool, withNumber);
    QFETCH(bool, inProject);
    QFETCH(QString, name);
    QFETCH(bool, defaultUsed);
    bool used = !defaultUsed;
    QCOMPARE(compositionName(id, withNumber, &used, inProject ? m_project : -1), name);
    QCOMPARE(used, defaultUsed);
    // The flag is optional: passing null must give the same name.
    QCOMPARE(compositionName(id, withNumber, nullptr, inProject ? m_project : -1), name);
}

void tst_DisplayNames::triggerNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("defaultUsed");
    QTest::newRow("named") << "Doorbell" << "Doorbell" << false;
    QTest::newRow("unnamed") << "" << "Trigger 12" << true;
}

void tst_DisplayNames::triggerNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(bool, defaultUsed);
    // The name comes from the trigger object itself, so nothing has to be stored first.
    Trigger trigger;
    trigger.name = name;
    trigger.number = 12;
    bool used = !defaultUsed;
    QCOMPARE(triggerName(trigger, &used), shown);
    QCOMPARE(used, defaultUsed);
    QCOMPARE(triggerName(trigger), shown);
}

void tst_DisplayNames::panoramaContentNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("compositionId");
    QTest::addColumn<int>("matrixId");
    QTest::addColumn<bool>("inProject");
    QTest::addColumn<QString>("name");
    // Kinds from 0 to 7 select a target of the composition; this kind selects a pixel matrix
    // instead.
    const int pixelMatrix = PanoramaContentInstance::PixelMatrixKind;
    QTest::newRow("primary") << 0 << 0 << -1 << true << "Facade - Primary";
    QTest::newRow("secondary") << 1 << 0 << -1 << true << "Facade - Secondary";
    // Kinds count from 0 and the shown targets from 1, so kind 2 reads "Target 3" and kind 7
    // "Target 8". The first two have words instead of numbers.
    QTest::newRow("third target") << 2 << 0 << -1 << true << "Facade - Target 3";
    QTest::newRow("eighth target") << 7 << 0 << -1 << true << "Facade - Target 8";
    QTest::newRow("unnamed composition") << 1 << 1 << -1 << true << "Composition 9 - Secondary";
    // The name of a missing composition is empty; the target's name stays.
    QTest::newRow("absent composition") << 1 << 5 << -1 << true << " - Secondary";
    // The composition id is 0 here too, yet "Facade" does not appear: for this kind only the
    // matrix id is used.
    QTest::newRow("pixel matrix") << pixelMatrix << 0 << 0 << true << "Canopy";
    QTest::newRow("unnamed pixel matrix") << pixelMatrix << 0 << 1 << true << "Pixel Matrix 7";
    QTest::newRow("absent pixel matrix") << pixelMatrix << 0 << 6 << true << "";
    QTest::newRow("no content") << int(PanoramaContentInstance::NoContentKind) << 0 << 0 << true << "";
    // One past the last target, so it names nothing, although the composition exists.
    QTest::newRow("kind 8") << 8 << 0 << 0 << true << "";
    // Without a project the whole name is empty, unlike the missing composition above, where the
    // target part stays.
    QTest::newRow("no project") << 1 << 0 << 0 << false << "";
}

void tst_DisplayNames::panoramaContentNames()
{
    QFETCH(int, kind);
    QFETCH(int, compositionId);
    QFETCH(int, matrixId);
    QFETCH(bool, inProject);
    QFETCH(QString, name);
    auto *instance = new PanoramaContentInstance;
    instance->setContentKind(quint8(kind));
    instance->setCompositionId(quint32(compositionId));
    // A -1 in the table becomes the largest quint32 here, an id that no matrix has.
    instance->setPixelMatrixId(quint32(matrixId));
    Archive::ObjectId id = Archive::NoObject;
    {
        // The instance is stored in the show database, while the composition and matrix it refers
        // to are looked up in the project.
        Archive::EditTransaction transaction(m_db);
        Archive::addObject(ShowArray::PanoramaContent, id, Archive::ObjectPtr<>(instance), m_db);
        transaction.commit();
    }
    QCOMPARE(panoramaContentName(qint32(id), inProject ? m_project : -1), name);
    // Rows add instances and remove none, so the newest has the highest id and the next id is
    // still unused.
    QVERIFY(panoramaContentName(qint32(id) + 1, m_project).isEmpty());
    QVERIFY(panoramaContentName(-1, m_project).isEmpty());
}

void tst_DisplayNames::defaultNames()
{
    QCOMPARE(playlistName(0), QStringLiteral("Playlist 12"));
    QCOMPARE(panoramaName(0), QStringLiteral("Panorama 3"));
    QCOMPARE(userName(0), QStringLiteral("User 4"));
    QCOMPARE(projectName(0), QStringLiteral("Hall"));
    // Folders have no number in their default name, so this text is the same for every unnamed
    // folder.
    QCOMPARE(objectFolderName(0), QStringLiteral("Unnamed Folder"));
    Playlist named;
    named.setName(QStringLiteral("Night"));
    named.setNumber(5);
    // With both a name and a number set, the name is used alone.
    QCOMPARE(named.displayName(), QStringLiteral("Night"));
}

void tst_DisplayNames::absentObjectsHaveNoName()
{
    // Starts true to prove that a failed lookup clears the flag instead of leaving it as it was.
    bool used = true;
    QVERIFY(mediaClipName(-1, &used).isEmpty());
    QVERIFY(!used);
    // Ids beyond the few stored objects must give an empty name like the negative ones, not an
    // error.
    QVERIFY(mediaClipName(150).isEmpty());
    QVERIFY(playlistName(9).isEmpty());
    QVERIFY(panoramaName(-1).isEmpty());
    QVERIFY(userName(30).isEmpty());
    QVERIFY(projectName(-1).isEmpty());
    QVERIFY(objectFolderName(-1).isEmpty());
    QVERIFY(objectFolderName(5).isEmpty());
    // No clip is set on this action, so there is nothing to name.
    MediaPlayAction action;
    QVERIFY(PlayActionSummary::mediaText(action).isEmpty());
}

void tst_DisplayNames::summaries()
{
    DelayPlayAction delay;
    // 90,400 ms are 90.4 seconds; the text shows whole seconds, so the 400 ms do not appear.
    delay.setDelay(90400);
    QCOMPARE(PlayActionSummary::delayText(delay), QStringLiteral("1m 30s"));
    IntensityPlayAction intensity;
    intensity.setLevel(80);
    QCOMPARE(PlayActionSummary::intensityText(intensity), QStringLiteral("80%"));
    TriggerPlayAction trigger;
    trigger.setName(QStringLiteral("Doors"));
    QCOMPARE(PlayActionSummary::referenceText(trigger), QStringLiteral("Doors"));
    // Once a number is set it is shown in place of the name, which is still "Doors".
    trigger.setNumber(3);
    QCOMPARE(PlayActionSummary::referenceText(trigger), QStringLiteral("3"));
    TimelinePlayAction timeline;
    timeline.setName(QStringLiteral("Show"));
    QCOMPARE(PlayActionSummary::referenceText(timeline), QStringLiteral("Show"));
    // Number 0 counts as set and also replaces the name, so "no number" must not be tested as
    // zero.
    timeline.setNumber(0);
    QCOMPARE(PlayActionSummary::referenceText(timeline), QStringLiteral("0"));
}

void tst_DisplayNames::playlistLength()
{
    Playlist playlist;
    // Even an empty playlist has a length of 2, so callers cannot take 0 as the sign of an empty
    // one.
    QCOMPARE(playlist.length([](quint32) { return qint64(0); }), 2);
    MediaPlayAction media;
    media.setMediaClipId(4);
    DelayPlayAction delay;
    delay.setDelay(5000);
    playlist.insertAction(media, Playlist::Main, quint32(-1));
    playlist.insertAction(delay, Playlist::Main, quint32(-1));
    playlist.setLoop(true);
    // Actions outside the main section do not count.
    playlist.enableSection(Playlist::End);
    playlist.insertAction(delay, Playlist::End, 0);
    QList<quint32> asked;
    // The callback gives a clip's duration in milliseconds, while the length comes back in
    // seconds.
    const qint32 length = playlist.length([&](quint32 clip) {
        asked << clip;
        return qint64(10000);
    });
    // The clip gives 10 and the delay 5; the other 6 are added by length() itself. The delay in
    // the End section is left out, or the result would be 5 higher.
    QCOMPARE(length, 21);
    // The callback is asked once for the single media action, and not at all for the delays.
    QCOMPARE(asked, QList<quint32>{4});
    // An unset clip id is asked for too.
    MediaPlayAction unset;
    // Inserted at the front, so its unset id, the largest quint32, is asked for before clip 4: the
    // callback is called in playlist order.
    playlist.insertAction(unset, Playlist::Main, 0);
    asked.clear();
    playlist.length([&](quint32 clip) {
        asked << clip;
        return qint64(999);
    });
    QCOMPARE(asked, (QList<quint32>{quint32(-1), 4}));
    // An empty std::function throws when called. The playlist holds media actions by now, so the
    // callback is really reached.
    QVERIFY_EXCEPTION_THROWN(playlist.length(nullptr), std::bad_function_call);
}

QTEST_GUILESS_MAIN(tst_DisplayNames)
#include "tst_displaynames.moc"
