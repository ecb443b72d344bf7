#include "delayplayaction.h"
#include "displaynames.h"
#include "intensityplayaction.h"
#include "mediaclip.h"
#include "mediaplayaction.h"
#include "objectfolder.h"
#include "panorama.h"
#include "playactionsummary.h"
#include "playlist.h"
#include "project.h"
#include "showdatabase.h"
#include "showdatabaselayout.h"
#include "summaryvisitor.h"
#include "timelineplayaction.h"
#include "triggerplayaction.h"
#include "user.h"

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
    void defaultNames();
    void absentObjectsHaveNoName();
    void summaries();
    void summaryVisitorSkipsJumps();
    void playlistLength();

private:
    Archive::ObjectId add(Archive::ArrayId array, Archive::ObjectBase *object)
    {
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(array, id, Archive::ObjectPtr<>(object), m_db);
        return id;
    }

    int m_db = -1;
    Archive::ObjectId m_named = 0, m_byFile = 0, m_byNumber = 0, m_backslash = 0;
};

void tst_DisplayNames::initTestCase()
{
    // The first database is the default one the names read.
    m_db = ShowDatabase::create();
    QCOMPARE(Archive::defaultDatabase(), m_db);
    ShowDatabase::ensureFixedObjects(m_db);
    Archive::EditTransaction transaction(m_db);
    auto clip = [](const QString &name, quint32 number, const QString &path) {
        auto *c = new MediaClip;
        c->setName(name);
        c->setNumber(number);
        c->setPath(path);
        return c;
    };
    m_named = add(ShowArray::MediaClip, clip(QStringLiteral("Sunrise"), 1, QStringLiteral("/m/a.mp4")));
    m_byFile = add(ShowArray::MediaClip, clip(QString(), 2, QStringLiteral("/media/clips/intro.mp4")));
    m_byNumber = add(ShowArray::MediaClip, clip(QString(), 7, QString()));
    m_backslash = add(ShowArray::MediaClip, clip(QString(), 8, QStringLiteral("C:\\media\\outro.mov")));
    auto *playlist = new Playlist;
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
    Archive::deleteDatabase(m_db);
}

void tst_DisplayNames::mediaClipNames_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("defaultUsed");
    QTest::addColumn<QString>("summary");
    QTest::newRow("named") << 0 << "Sunrise" << false << "Sunrise";
    QTest::newRow("file name") << 1 << "intro.mp4" << false << "Media 2";
    QTest::newRow("number") << 2 << "Media 7" << true << "Media 7";
    QTest::newRow("path with backslashes") << 3 << "outro.mov" << false << "Media 8";
}

void tst_DisplayNames::mediaClipNames()
{
    QFETCH(int, which);
    QFETCH(QString, name);
    QFETCH(bool, defaultUsed);
    QFETCH(QString, summary);
    const Archive::ObjectId id = QList<Archive::ObjectId>{m_named, m_byFile, m_byNumber, m_backslash}.at(which);
    bool used = !defaultUsed;
    QCOMPARE(mediaClipName(qint32(id), &used, m_db), name);
    QCOMPARE(used, defaultUsed);
    MediaPlayAction action;
    action.setMediaClipId(id);
    QCOMPARE(PlayActionSummary::mediaText(action), summary);
}

void tst_DisplayNames::defaultNames()
{
    QCOMPARE(playlistName(0), QStringLiteral("Playlist 12"));
    QCOMPARE(panoramaName(0), QStringLiteral("Panorama 3"));
    QCOMPARE(userName(0), QStringLiteral("User 4"));
    QCOMPARE(projectName(0), QStringLiteral("Hall"));
    QCOMPARE(objectFolderName(0), QStringLiteral("Unnamed Folder"));
    Playlist named;
    named.setName(QStringLiteral("Night"));
    named.setNumber(5);
    QCOMPARE(named.displayName(), QStringLiteral("Night"));
}

void tst_DisplayNames::absentObjectsHaveNoName()
{
    bool used = true;
    QVERIFY(mediaClipName(-1, &used).isEmpty());
    QVERIFY(!used);
    QVERIFY(mediaClipName(150).isEmpty());
    QVERIFY(playlistName(9).isEmpty());
    QVERIFY(panoramaName(-1).isEmpty());
    QVERIFY(userName(30).isEmpty());
    QVERIFY(projectName(-1).isEmpty());
    QVERIFY(objectFolderName(-1).isEmpty());
    QVERIFY(objectFolderName(5).isEmpty());
    MediaPlayAction action;
    QVERIFY(PlayActionSummary::mediaText(action).isEmpty());
}

void tst_DisplayNames::summaries()
{
    DelayPlayAction delay;
    delay.setDelay(90400);
    QCOMPARE(PlayActionSummary::delayText(delay), QStringLiteral("1m 30s"));
    IntensityPlayAction intensity;
    intensity.setLevel(80);
    QCOMPARE(PlayActionSummary::intensityText(intensity), QStringLiteral("80%"));
    TriggerPlayAction trigger;
    trigger.setName(QStringLiteral("Doors"));
    QCOMPARE(PlayActionSummary::referenceText(trigger), QStringLiteral("Doors"));
    trigger.setNumber(3);
    QCOMPARE(PlayActionSummary::referenceText(trigger), QStringLiteral("3"));
    TimelinePlayAction timeline;
    timeline.setName(QStringLiteral("Show"));
    QCOMPARE(PlayActionSummary::referenceText(timeline), QStringLiteral("Show"));
    timeline.setNumber(0);
    QCOMPARE(PlayActionSummary::referenceText(timeline), QStringLiteral("0"));
}

void tst_DisplayNames::summaryVisitorSkipsJumps()
{
    Playlist playlist;
    IntensityPlayAction intensity;
    intensity.setLevel(40);
    playlist.insertAction(intensity, Playlist::Main, 0);
    playlist.setLoop(true);
    SummaryVisitor visitor;
    playlist.accept(Playlist::Main, visitor);
    QCOMPARE(visitor.texts, (std::map<qint32, QString>{{0, QStringLiteral("40%")}}));
}

void tst_DisplayNames::playlistLength()
{
    Playlist playlist;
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
    const qint32 length = playlist.length([&](quint32 clip) {
        asked << clip;
        return qint64(10000);
    });
    QCOMPARE(length, 21);
    QCOMPARE(asked, QList<quint32>{4});
    // An unset clip id is asked for too.
    MediaPlayAction unset;
    playlist.insertAction(unset, Playlist::Main, 0);
    asked.clear();
    playlist.length([&](quint32 clip) {
        asked << clip;
        return qint64(999);
    });
    QCOMPARE(asked, (QList<quint32>{quint32(-1), 4}));
    QVERIFY_EXCEPTION_THROWN(playlist.length(nullptr), std::bad_function_call);
}

QTEST_GUILESS_MAIN(tst_DisplayNames)
#include "tst_displaynames.moc"
