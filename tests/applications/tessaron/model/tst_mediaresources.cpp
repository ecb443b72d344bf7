/*
 * Checks how media clips and media resources are stored and read back, how a resource is derived
 * from a clip and a panorama content, and how the resource store registers files and counts their
 * uses. Tests that need model objects call location(), which makes a database that cleanup later
 * deletes, and put their objects in with add(); the ids it returns are what a MediaResource gets
 * to find its clip and content. The layout tests write the fields by hand at a chosen version,
 * while the round trips write an object and compare what comes back.
 */
#include "model/mediaclip.h"
#include "model/mediaresource.h"
#include "model/overrideproperties.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"

#include "archive/archive.h"
#include "filetesthelpers.h"
#include "streamfiletesthelpers.h"

#include <QtTest>

#include <functional>

using namespace Vesk;

namespace {

// Written straight after an object. If the reader took one field too many or too few, this value
// would not come back intact, so the mistake shows even when the compared fields happen to be
// right.
constexpr quint32 Sentinel = 0xC0FFEE;

// The raw object goes into an ObjectPtr, so callers hand it over and must not delete it. With the
// default NoObject the caller names no id of its own; id is returned after the call, so that the
// caller learns where the object was stored.
Archive::ObjectId add(int db, Archive::ArrayId array, Archive::ObjectBase *object, Archive::ObjectId id = Archive::NoObject)
{
    Archive::addObject(array, id, Archive::ObjectPtr<>(object), db);
    return id;
}

} // namespace

class tst_MediaResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init and cleanup around each data row, not just around each test function, so a
    // row starts with an empty folder and without the databases of the row before.
    void init();
    void cleanup();
    void mediaClipVersions_data();
    void mediaClipVersions();
    void mediaClipRoundTrip_data();
    void mediaClipRoundTrip();
    void suffixOf_data();
    void suffixOf();
    void mediaResourceRoundTrip_data();
    void mediaResourceRoundTrip();
    void storedUnsafeSuffixReadsEmpty_data();
    void storedUnsafeSuffixReadsEmpty();
    void makingMediaResources();
    void pointingAResourceAtAnotherClip();
    void initialiseRegistersAndCountsEveryReference();

private:
    // A location database with its fixed objects, deleted at cleanup.
    int location();

    // A QTemporaryDir removes its folder when it is destroyed, so the files of a test vanish when
    // init puts the next one in its place.
    QScopedPointer<QTemporaryDir> m_dir;
    // Ids of the databases that location() made for the running test; cleanup empties the list.
    QList<int> m_databases;
};

void tst_MediaResources::init()
{
    m_dir.reset(new QTemporaryDir);
    // When this check fails, QtTest skips the test function, so no test goes on with a folder that
    // could not be made.
    QVERIFY(m_dir->isValid());
}

// A failed QCOMPARE or QVERIFY returns from the test at once. Deleting the databases here instead
// of at the end of the tests covers that case too.
void tst_MediaResources::cleanup()
{
    for (int id : qAsConst(m_databases))
        if (Archive::databaseExists(id))
            Archive::deleteDatabase(id);
    m_databases.clear();
}

int tst_MediaResources::location()
{
    const int db = ShowDatabase::create();
    // Noted before the next step, so that cleanup finds the database even if that step ends the
    // test.
    m_databases << db;
    // Tests edit objects such as UsageTracker 0 and Misc 2 without adding them first, so these
    // must exist from here on.
    ShowDatabase::ensureFixedObjects(db);
    return db;
}

// The rows lie in pairs on both sides of the versions where the layout changes: 11 and 12, 14 and
// 15, 61 and 62, 99 and 100, 107 and 108. A border moved by one in the reader makes one row of a
// pair fail.
void tst_MediaResources::mediaClipVersions_data()
{
    QTest::addColumn<quint16>("version");
    QTest::newRow("11") << quint16(11);
    QTest::newRow("12") << quint16(12);
    QTest::newRow("14") << quint16(14);
    QTest::newRow("15") << quint16(15);
    QTest::newRow("61") << quint16(61);
    QTest::newRow("62") << quint16(62);
    QTest::newRow("99") << quint16(99);
    QTest::newRow("100") << quint16(100);
    QTest::newRow("107") << quint16(107);
    QTest::newRow("108") << quint16(108);
    QTest::newRow("current") << quint16(275);
}

// Each old layout is written as that version held it; the clip and the value after it read right.
void tst_MediaResources::mediaClipVersions()
{
    QFETCH(quint16, version);
    location(); // registers the classes
    const QUuid uuid = QUuid::createUuid();
    const std::unique_ptr<MediaClip> clip = StreamFileTest::readWrittenObject<MediaClip>(
        m_dir->filePath(QStringLiteral("clip.tolm")), version, [&](OutStream &out) {
            out << QStringLiteral("Waves") << quint32(4);
            // The reference to the file has had three forms: a path below 15, a number from 15 to
            // 61, and a uuid with a path from 62 on. The first two must be read past, yet they
            // leave the clip with a null uuid and an empty path.
            if (version < 15)
                out << QStringLiteral("C:\\old\\waves.avi");
            else if (version < 62)
                out << quint32(77);
            else
                out << uuid << QStringLiteral("C:\\media\\waves.mp4");
            // Below 108 more values follow that the clip must skip. Version 11 has the two
            // doubles, version 99 the doubles and two numbers, version 107 also the string; from
            // 108 on the clip ends with its path.
            if (version < 108) {
                out << 1.5 << 2.5;
                if (version >= 12)
                    out << quint32(1) << quint32(2);
                if (version >= 100)
                    out << QStringLiteral("dropped");
            }
        });
    // The helper gives a null pointer when the reader did not stop exactly where the written
    // fields end, so a layout read with the wrong length fails here, before the fields are
    // compared.
    QVERIFY(clip);
    QCOMPARE(clip->name(), QStringLiteral("Waves"));
    QCOMPARE(clip->number(), 4u);
    QCOMPARE(clip->resourceUuid(), version >= 62 ? uuid : QUuid());
    QCOMPARE(clip->path(), version >= 62 ? QStringLiteral("C:\\media\\waves.mp4") : QString());
}

void tst_MediaResources::mediaClipRoundTrip_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_MediaResources::mediaClipRoundTrip()
{
    QFETCH(bool, text);
    location();
    MediaClip clip;
    // Letters outside ASCII and angle brackets would show an encoding or escaping mistake, above
    // all in the text form.
    clip.setName(QStringLiteral("Ünïcode <clip>"));
    clip.setNumber(200);
    clip.setResourceUuid(QUuid::createUuid());
    clip.setPath(QStringLiteral("/media/clip.mov"));
    auto write = [&](OutStream &out) {
        out.writeObject(&clip);
        out << Sentinel;
    };
    auto read = [&](InStream &in) {
        // The checks in this lambda return from the lambda only. QtTest still records the failure
        // for the test.
        const auto back = in.readObjectAs<MediaClip>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(back->name(), clip.name());
        QCOMPARE(back->number(), 200u);
        QCOMPARE(back->resourceUuid(), clip.resourceUuid());
        QCOMPARE(back->path(), clip.path());
        // clone() hands over a new object, which the unique_ptr deletes.
        const std::unique_ptr<MediaClip> copy(back->clone());
        QCOMPARE(copy->path(), clip.path());
    };
    StreamFileTest::writeThenReadIn(text, m_dir->filePath(QStringLiteral("c.tolmt")), write, read);
}

// The rows fix the rule: what follows the last dot is the suffix, in its own case, if it has one
// to eight characters and holds no space, separator or non-ASCII letter. Anything else gives an
// empty suffix; a longer one is not cut down to eight.
void tst_MediaResources::suffixOf_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "/media/clip.mp4" << "mp4";
    QTest::newRow("last dot counts") << "/media/clip.final.MOV" << "MOV";
    QTest::newRow("eight characters") << "a.abcdefgh" << "abcdefgh";
    QTest::newRow("nine characters") << "a.abcdefghi" << "";
    QTest::newRow("no dot") << "/media/clip" << "";
    QTest::newRow("dot at the end") << "/media/clip." << "";
    // The last dot is followed by "2/clip" here. The slash shows that the dot belongs to a folder,
    // so there is no suffix. The next two rows do the same with backslashes, which must count as
    // separators on every platform.
    QTest::newRow("dot in a folder name only") << "/media/v1.2/clip" << "";
    QTest::newRow("dot in a folder, backslashes") << "C:\\media\\v1.2\\clip" << "";
    QTest::newRow("parent folder") << "/media/..\\clip" << "";
    QTest::newRow("backslash path") << "C:\\media\\clip.avi" << "avi";
    QTest::newRow("dots only") << ".." << "";
    // Nothing needs to stand before the dot, so a name made of a dot and a suffix still has that
    // suffix.
    QTest::newRow("hidden file") << "/media/.mp4" << "mp4";
    QTest::newRow("space") << "clip.m p4" << "";
    QTest::newRow("non-ASCII letter") << "clip.mpé" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_MediaResources::suffixOf()
{
    QFETCH(QString, fileName);
    QFETCH(QString, suffix);
    QCOMPARE(MediaResource::suffixOf(fileName), suffix);
}

void tst_MediaResources::mediaResourceRoundTrip_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_MediaResources::mediaResourceRoundTrip()
{
    QFETCH(bool, text);
    const int db = location();
    const QString clipFile = m_dir->filePath(QStringLiteral("clip.mp4"));
    FileTest::writeFile(clipFile, "video");
    Archive::EditTransaction transaction(db);
    Archive::ObjectPtr<Vesk::ResourceManager> store = Archive::editObject(ShowArray::UsageTracker, 0, db);
    auto *clip = new MediaClip;
    // The clip gets the uuid but no path. The suffix "mp4" expected below can therefore come only
    // through the store, which knows the file behind the uuid.
    clip->setResourceUuid(store->uuidForFile(clipFile));
    const Archive::ObjectId clipId = add(db, ShowArray::MediaClip, clip);
    auto *instance = new PanoramaContentInstance;
    instance->setContentKind(2);
    instance->setCompositionId(31);
    const Archive::ObjectId instanceId = add(db, ShowArray::PanoramaContent, instance);
    // The resource takes its kind and source from the content: kind 2 and composition id 31. The
    // duration is given as 2000 and kept as a tenth of that, 200.
    MediaResource resource(MediaResourceKey{5, 6, instanceId}, qint32(clipId), qint32(instanceId), 2000, db);

    // The stored layout: the key record, then the fields in order.
    const QString file = m_dir->filePath(text ? QStringLiteral("r.tolmt") : QStringLiteral("r.tolm"));
    auto write = [&](OutStream &out) {
        out.writeObject(&resource);
        out << Sentinel;
    };
    auto read = [&](InStream &in) {
        const auto back = in.readObjectAs<MediaResource>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(back->key(), (MediaResourceKey{5, 6, instanceId}));
        QCOMPARE(back->mediaClipId(), clipId);
        QCOMPARE(back->contentKind(), 2u);
        QCOMPARE(back->sourceId(), 31u);
        QCOMPARE(back->resourceUuid(), resource.resourceUuid());
        QCOMPARE(back->duration(), 200u);
        QCOMPARE(back->suffix(), QStringLiteral("mp4"));
    };
    StreamFileTest::writeThenReadIn(text, file, write, read);
}

// The same limits as in suffixOf, now for a value that comes out of a file. A suffix that breaks
// them reads as empty without stopping the rest of the object from loading.
void tst_MediaResources::storedUnsafeSuffixReadsEmpty_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("ordinary") << "mov" << "mov";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("parent folder") << ".." << "";
    QTest::newRow("path") << "mp4/../../x" << "";
    QTest::newRow("backslash") << "a\\b" << "";
    QTest::newRow("too long") << "abcdefghi" << "";
}

// Written field by field as the stored layout holds it. The suffix names files in the
// controllers' sync folders: a crafted file must not turn it into a path.
void tst_MediaResources::storedUnsafeSuffixReadsEmpty()
{
    QFETCH(QString, stored);
    QFETCH(QString, read);
    location();
    const QUuid uuid = QUuid::createUuid();
    const std::unique_ptr<MediaResource> resource = StreamFileTest::readWrittenObject<MediaResource>(
        m_dir->filePath(QStringLiteral("r.tolm")), 275, [&](OutStream &out) {
            // The key is a record of its own with its own tags, nested before the plain fields.
            out.writeOpeningTag(MediaResourceKey::TypeCode, true);
            out << quint32(1) << quint32(2) << quint32(3);
            out.writeClosingTag(MediaResourceKey::TypeCode);
            // The order is clip id, content kind, source id, uuid, duration, suffix. The stored
            // duration is already the divided one: 6 must read as 6, not be divided again.
            out << quint32(4) << quint32(7) << quint32(5) << uuid << quint32(6) << stored;
        });
    QVERIFY(resource);
    QCOMPARE(resource->key(), (MediaResourceKey{1, 2, 3}));
    QCOMPARE(resource->mediaClipId(), 4u);
    QCOMPARE(resource->contentKind(), 7u);
    QCOMPARE(resource->sourceId(), 5u);
    QCOMPARE(resource->resourceUuid(), uuid);
    QCOMPARE(resource->duration(), 6u);
    QCOMPARE(resource->suffix(), read);
}

void tst_MediaResources::makingMediaResources()
{
    const int db = location();
    // The dot in the folder name and the mixed case are there on purpose: the suffix must come
    // from the file name alone and keep its capitals.
    const QString clipFile = m_dir->filePath(QStringLiteral("in.folder/clip.WebM"));
    FileTest::writeFile(clipFile, "video");
    Archive::EditTransaction transaction(db);
    Archive::ObjectPtr<Vesk::ResourceManager> store = Archive::editObject(ShowArray::UsageTracker, 0, db);
    auto *clip = new MediaClip;
    clip->setResourceUuid(store->uuidForFile(clipFile));
    const Archive::ObjectId clipId = add(db, ShowArray::MediaClip, clip);
    // This clip has a null resource uuid, so no file and no suffix can be found for it.
    const Archive::ObjectId bareClipId = add(db, ShowArray::MediaClip, new MediaClip);
    auto *matrix = new PanoramaContentInstance;
    matrix->setContentKind(PanoramaContentInstance::PixelMatrixKind);
    // Both ids are set, to different values, so that the test shows which one a resource takes as
    // its source: 14 for this kind, not the composition id 3.
    matrix->setPixelMatrixId(14);
    matrix->setCompositionId(3);
    const Archive::ObjectId matrixId = add(db, ShowArray::PanoramaContent, matrix);
    auto *target = new PanoramaContentInstance;
    target->setContentKind(0);
    target->setCompositionId(9);
    const Archive::ObjectId targetId = add(db, ShowArray::PanoramaContent, target);

    // For a pixel matrix the suffix stays empty although the clip has a file. The duration drops
    // its remainder: 12345 becomes 1234.
    const MediaResource onMatrix(MediaResourceKey{1, 0, matrixId}, qint32(clipId), qint32(matrixId), 12345, db);
    QCOMPARE(onMatrix.contentKind(), 252u);
    QCOMPARE(onMatrix.sourceId(), 14u);
    QVERIFY(onMatrix.suffix().isEmpty());
    QCOMPARE(onMatrix.duration(), 1234u);
    QCOMPARE(onMatrix.mediaClipId(), clipId);
    QVERIFY(!onMatrix.resourceUuid().isNull());

    // The same clip on another kind of content has its suffix and takes the composition id 9 as
    // source; 999 becomes 99.
    const MediaResource onTarget(MediaResourceKey{1, 0, targetId}, qint32(clipId), qint32(targetId), 999, db);
    QCOMPARE(onTarget.contentKind(), 0u);
    QCOMPARE(onTarget.sourceId(), 9u);
    QCOMPARE(onTarget.suffix(), QStringLiteral("WebM"));
    QCOMPARE(onTarget.duration(), 99u);
    // Both resources come from one clip, yet their uuids differ, so a resource's uuid cannot be
    // used to recognise the clip.
    QVERIFY(onTarget.resourceUuid() != onMatrix.resourceUuid());

    // A clip without a file costs the resource only its suffix; the source still comes from the
    // content.
    const MediaResource withoutResource(MediaResourceKey{1, 1, targetId}, qint32(bareClipId), qint32(targetId), 0, db);
    QVERIFY(withoutResource.suffix().isEmpty());
    QCOMPARE(withoutResource.sourceId(), 9u);

    // No content was added under id 4000. The resource then gets kind 254 and no suffix, even
    // though its clip has one, and keeps its key.
    const MediaResource nowhere(MediaResourceKey{1, 2, 4000}, qint32(clipId), 4000, 10, db);
    QCOMPARE(nowhere.contentKind(), 254u);
    QVERIFY(nowhere.suffix().isEmpty());
    QCOMPARE(nowhere.key(), (MediaResourceKey{1, 2, 4000}));
}

void tst_MediaResources::pointingAResourceAtAnotherClip()
{
    const int db = location();
    const QString mp4 = m_dir->filePath(QStringLiteral("a.mp4"));
    const QString mov = m_dir->filePath(QStringLiteral("b.mov"));
    FileTest::writeFile(mp4, "first");
    FileTest::writeFile(mov, "second");
    Archive::EditTransaction transaction(db);
    Archive::ObjectPtr<Vesk::ResourceManager> store = Archive::editObject(ShowArray::UsageTracker, 0, db);
    auto *first = new MediaClip;
    first->setResourceUuid(store->uuidForFile(mp4));
    auto *second = new MediaClip;
    second->setResourceUuid(store->uuidForFile(mov));
    const Archive::ObjectId firstId = add(db, ShowArray::MediaClip, first);
    const Archive::ObjectId secondId = add(db, ShowArray::MediaClip, second);
    const Archive::ObjectId bareId = add(db, ShowArray::MediaClip, new MediaClip);
    auto *target = new PanoramaContentInstance;
    target->setContentKind(1);
    const Archive::ObjectId targetId = add(db, ShowArray::PanoramaContent, target);
    auto *matrix = new PanoramaContentInstance;
    matrix->setContentKind(252);
    const Archive::ObjectId matrixId = add(db, ShowArray::PanoramaContent, matrix);

    MediaResource resource(MediaResourceKey{0, 0, targetId}, qint32(firstId), qint32(targetId), 100, db);
    const QUuid before = resource.resourceUuid();
    // Another clip means new contents, so the uuid changes along with clip id, suffix and
    // duration; 5009 is kept as 500.
    resource.setMediaClip(qint32(secondId), 5009, db);
    QCOMPARE(resource.mediaClipId(), secondId);
    QCOMPARE(resource.duration(), 500u);
    QCOMPARE(resource.suffix(), QStringLiteral("mov"));
    QVERIFY(resource.resourceUuid() != before);
    // The old suffix "mov" must go when the new clip has no file, otherwise it would describe a
    // file the resource no longer uses.
    resource.setMediaClip(qint32(bareId), 0, db);
    QVERIFY(resource.suffix().isEmpty());

    // The content decides about the suffix here as it does in the constructor: on kind 252 it
    // stays empty after the change, but the uuid is still renewed.
    MediaResource onMatrix(MediaResourceKey{0, 0, matrixId}, qint32(firstId), qint32(matrixId), 100, db);
    const QUuid matrixBefore = onMatrix.resourceUuid();
    onMatrix.setMediaClip(qint32(secondId), 100, db);
    QVERIFY(onMatrix.suffix().isEmpty());
    QVERIFY(onMatrix.resourceUuid() != matrixBefore);
}

// The store loads the resources folder, registers every referring object's file (known uuids
// gain the kind) and counts one use per reference.
void tst_MediaResources::initialiseRegistersAndCountsEveryReference()
{
    const int db = location();
    const QString working = m_dir->path();
    // The store takes a file in the resources folder by its name, which must be a uuid. The file
    // below is therefore named after this one, and readme.txt is passed over.
    const QUuid stored = QUuid::createUuid();
    FileTest::writeFile(working + QStringLiteral("/resources/%1.png").arg(stored.toString(QUuid::WithoutBraces)),
                        "background");
    FileTest::writeFile(working + QStringLiteral("/resources/readme.txt"), "not a resource");
    const QString projectFile = m_dir->filePath(QStringLiteral("hall.wq2"));
    FileTest::writeFile(projectFile, "project");
    const QString clipFile = m_dir->filePath(QStringLiteral("clip.mp4"));
    FileTest::writeFile(clipFile, "clip");
    const QString buttonFile = m_dir->filePath(QStringLiteral("button.png"));
    FileTest::writeFile(buttonFile, "button");
    const QUuid projectUuid = QUuid::createUuid();
    const QUuid clipUuid = QUuid::createUuid();
    const QUuid buttonUuid = QUuid::createUuid();
    // Its clip names a file that is never written, so initialise must not make an entry for it.
    const QUuid missingUuid = QUuid::createUuid();
    {
        Archive::EditTransaction transaction(db);
        auto *project = new Project;
        project->setResourceUuid(projectUuid);
        project->setPath(projectFile);
        add(db, ShowArray::Project, project);
        // Two panoramas with the same image: the store must hold one entry and count two uses.
        for (int i = 0; i < 2; ++i) {
            auto *panorama = new Panorama;
            panorama->setBackgroundImageResource(stored);
            // No such file exists. The uuid is already known from the resources folder, and the
            // entry must keep that folder's file name instead of this path.
            panorama->setBackgroundImagePath(QStringLiteral("/elsewhere/background.png"));
            add(db, ShowArray::Panorama, panorama);
        }
        add(db, ShowArray::Panorama, new Panorama); // no background: counts nothing
        auto *clip = new MediaClip;
        clip->setResourceUuid(clipUuid);
        clip->setPath(clipFile);
        add(db, ShowArray::MediaClip, clip);
        auto *missing = new MediaClip;
        missing->setResourceUuid(missingUuid);
        missing->setPath(m_dir->filePath(QStringLiteral("gone.mp4")));
        add(db, ShowArray::MediaClip, missing);
        // Misc 2 is one of the fixed objects, so it is edited in place and not added.
        Archive::ObjectPtr<OverrideProperties> properties = Archive::editObject(ShowArray::Misc, 2, db);
        properties->setBackgroundImageResource(buttonUuid);
        properties->setBackgroundImagePath(buttonFile);
        auto *playlist = new Playlist;
        playlist->setButtonImageResource(buttonUuid);
        playlist->setButtonImagePath(buttonFile);
        add(db, ShowArray::Playlist, playlist);
        // The objects are committed in a transaction of their own before the next one lets the
        // store go through them.
        transaction.commit();
    }

    {
        Archive::EditTransaction transaction(db);
        Archive::ObjectPtr<Vesk::ResourceManager> store = Archive::editObject(ShowArray::UsageTracker, 0, db);
        store->initialise(working, db);
        transaction.commit();
    }
    const Archive::ObjectPtr<Vesk::ResourceManager> store = Archive::findObject(ShowArray::UsageTracker, 0, db);
    QCOMPARE(store->folderPath(), working + QStringLiteral("/resources"));
    // The four are the stored image, the project, the clip and the button image. The readme file,
    // the missing clip and the panorama without background add none.
    QCOMPARE(store->count(), 4);
    // The folder's own files come first, then the files of the referring objects: project, clip,
    // and last the image shared by override page and playlist.
    QCOMPARE(store->entries().at(0).uuid, stored);
    QCOMPARE(store->entries().at(1).uuid, projectUuid);
    QCOMPARE(store->entries().at(2).uuid, clipUuid);
    QCOMPARE(store->entries().at(3).uuid, buttonUuid);
    QVERIFY(!store->entry(missingUuid));

    // The second argument picks the kind of use, and the kinds are counted apart: 2 stands for
    // panorama backgrounds, so both panoramas show up here.
    QCOMPARE(store->usageCount(stored, 2), 2);
    QCOMPARE(store->entry(stored)->usageFlags, quint32(PanoramaBackgroundResource));
    QCOMPARE(store->fileName(stored), QDir::cleanPath(working + QStringLiteral("/resources/%1.png")
                                                           .arg(stored.toString(QUuid::WithoutBraces))));
    QCOMPARE(store->usageCount(projectUuid, 0), 1);
    QCOMPARE(store->fileName(projectUuid), projectFile);
    QCOMPARE(store->usageCount(clipUuid, 1), 1);
    // The override page and a playlist button share one image; the page registered it first.
    QCOMPARE(store->usageCount(buttonUuid, 3), 1);
    QCOMPARE(store->usageCount(buttonUuid, 4), 1);
    // One entry collects a flag for each kind that refers to it, so the shared image carries both
    // flags while each of its two counts is 1.
    QCOMPARE(store->entry(buttonUuid)->usageFlags, quint32(OverrideBackgroundResource | PlaylistButtonResource));
    QVERIFY(store->isUsed(buttonUuid, PlaylistButtonResource));
    QVERIFY(!store->isUsed(buttonUuid, MediaClipResource));
}

// Starts without a GUI application, so no test here may need a window. The moc include below is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_MediaResources)
#include "tst_mediaresources.moc"
