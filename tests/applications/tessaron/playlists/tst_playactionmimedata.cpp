/*
 * Checks that a play action survives being packed into drag data and read back, that damaged or
 * foreign payloads give no action, and that a media library drag gives a media action only for a
 * clip of the open location under the current clipboard generation. Every test works on a freshly
 * opened location with one clip and a fake shell, both set up in init(). QtTest collects the rows
 * of a test before init() runs for them, so the rows carry functions instead of finished objects.
 * The tests call these once the clip and the generation are known.
 */
#include "fakeshellservices.h"
#include "media/mediaclipfolderrecord.h"
#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaclip.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "playlists/playactionicon.h"
#include "playlists/playactionmimedata.h"

#include "../commands/showfixture.h"

#include "streams/binaryoutstream.h"
#include "streams/productconstants.h"

#include <QMimeData>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

class tst_PlayActionMimeData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void actionsRoundTrip_data();
    void actionsRoundTrip();
    void badActionPayloads_data();
    void badActionPayloads();
    void mediaLibraryPayloads_data();
    void mediaLibraryPayloads();
    void iconsFollowTheKind();

private:
    ShowFixture m_show;
    Archive::ObjectId m_clip = Archive::NoObject;
    std::unique_ptr<FakeShellServices> m_shell;
};

using ActionMaker = std::function<PlayAction *()>;
using BytesMaker = std::function<QByteArray(const QByteArray &valid)>;
// QTest::addColumn and QFETCH identify column types through Qt's meta-type system, so both
// function types are declared to it before a row uses them.
Q_DECLARE_METATYPE(ActionMaker)
Q_DECLARE_METATYPE(BytesMaker)

namespace {

// Archive::NoObject until init() has added the one clip of the location.
Archive::ObjectId existingClip = Archive::NoObject;

// The caller takes ownership. The id is passed on as given, so a row can also name a clip the
// location does not have.
PlayAction *media(Archive::ObjectId clip)
{
    auto *action = new MediaPlayAction;
    action->setMediaClipId(clip);
    return action;
}

// Whatever write adds lands between openBuffer() and takeBuffer(), so the result is one finished
// buffer. Passing another version changes what the stream is opened with and leaves the written
// content to the caller.
QByteArray streamOf(const std::function<void(BinaryOutStream &)> &write, quint16 version = Archive::currentFormatVersion)
{
    BinaryOutStream stream(version);
    stream.openBuffer();
    write(stream);
    return stream.takeBuffer();
}

// The records share one name and path, so the id alone tells them apart. An empty list gives a
// folder without clips.
MediaClipFolderRecord clipFolder(QList<qint32> clips)
{
    MediaClipFolderRecord folder;
    for (const qint32 id : clips)
        folder.clips.push_back(MediaClipRecord{QStringLiteral("clip"), QStringLiteral("/m/a.mov"), id});
    return folder;
}

} // namespace

// The location has to be open before the edit can add a clip to it. QtTest calls this before each
// data row, so existingClip is refreshed as well and the row functions see the id in the location
// that is open now.
void tst_PlayActionMimeData::init()
{
    m_show.open();
    ShowTest::edit([&] { m_clip = ShowTest::add(ShowArray::MediaClip, new MediaClip); });
    existingClip = m_clip;
    m_shell = std::make_unique<FakeShellServices>();
}

// Undoes init() in reverse order: the shell goes while the location is still open.
void tst_PlayActionMimeData::cleanup()
{
    m_shell.reset();
    ShowFixture::close();
}

void tst_PlayActionMimeData::actionsRoundTrip_data()
{
    QTest::addColumn<ActionMaker>("make");
    // This value goes straight to mimeData() and decides whether the main type is offered; it is
    // not worked out from the kind of action.
    QTest::addColumn<bool>("mainOnly");
    // The id is read inside the function, when the test calls it. Read while the rows are
    // collected, it would still be Archive::NoObject.
    QTest::newRow("media of a stored clip") << ActionMaker([] { return media(existingClip); }) << true;
    QTest::newRow("delay") << ActionMaker([] {
        auto *d = new DelayPlayAction;
        d->setDelay(4500);
        return d;
    }) << false;
    QTest::newRow("timeline toggle") << ActionMaker([] {
        auto *t = new TimelinePlayAction;
        t->setName(QStringLiteral("Fade"));
        t->setNumber(3);
        t->setOperation(TimelinePlayAction::Toggle);
        return t;
    }) << false;
    QTest::newRow("trigger") << ActionMaker([] { return new TriggerPlayAction; }) << false;
    QTest::newRow("intensity") << ActionMaker([] { return new IntensityPlayAction; }) << true;
}

// What goes into a drag comes out the same, under either action type.
void tst_PlayActionMimeData::actionsRoundTrip()
{
    QFETCH(ActionMaker, make);
    QFETCH(bool, mainOnly);
    const std::unique_ptr<PlayAction> action(make());
    const std::unique_ptr<QMimeData> data(PlayActionMime::mimeData(*action, mainOnly));
    QCOMPARE(data->hasFormat(PlayActionMime::mainType()), mainOnly);
    const std::unique_ptr<PlayAction> read = playActionFromMimeData(data.get());
    // QVERIFY leaves the function on failure, so the comparisons below do not dereference a null
    // action.
    QVERIFY(read);
    QCOMPARE(read->typeId(), action->typeId());
    // Comparing the written bytes covers each field the payload stores, such as the delay of 4500
    // or the name "Fade", without a getter for each one.
    QCOMPARE(PlayActionMime::payload(*read), PlayActionMime::payload(*action));
}

void tst_PlayActionMimeData::badActionPayloads_data()
{
    // Each function receives the payload of a valid media action. It may alter these bytes or
    // ignore them and return a payload of its own.
    QTest::addColumn<BytesMaker>("damage");
    QTest::addColumn<bool>("readable");
    QTest::newRow("undamaged") << BytesMaker([](const QByteArray &bytes) { return bytes; }) << true;
    QTest::newRow("empty") << BytesMaker([](const QByteArray &) { return QByteArray(); }) << false;
    QTest::newRow("cut in the action") << BytesMaker([](const QByteArray &b) { return b.left(b.size() - 3); }) << false;
    QTest::newRow("bytes after the action") << BytesMaker([](const QByteArray &b) { return b + "x"; }) << false;
    QTest::newRow("not a stream") << BytesMaker([](const QByteArray &b) {
        QByteArray bad = b;
        // XOR with 0x55 flips four bits, so the first byte changes whatever its value was.
        bad[0] = char(bad[0] ^ 0x55);
        return bad;
    }) << false;
    QTest::newRow("from a newer program") << BytesMaker([](const QByteArray &) {
        // The action names the stored clip, so a missing clip cannot be the reason for the
        // refusal; only the version differs.
        const std::unique_ptr<PlayAction> action(media(existingClip));
        return streamOf([&](BinaryOutStream &s) { s.writeObject(action.get()); }, quint16(Archive::currentFormatVersion + 1));
    }) << false;
    QTest::newRow("a stored object of another family") << BytesMaker([](const QByteArray &) {
        return streamOf([](BinaryOutStream &s) {
            const std::unique_ptr<Playlist> playlist(new Playlist);
            s.writeObject(playlist.get());
        });
    }) << false;
    QTest::newRow("the null object") << BytesMaker([](const QByteArray &) {
        return streamOf([](BinaryOutStream &s) { s.writeObject(static_cast<PlayAction *>(nullptr)); });
    }) << false;
    QTest::newRow("a media action naming a missing clip") << BytesMaker([](const QByteArray &) {
        // The bytes themselves are intact here. The lookup has to fail, because 999 is not the id
        // of the location's one clip.
        const std::unique_ptr<PlayAction> missing(media(Archive::ObjectId(999)));
        return PlayActionMime::payload(*missing);
    }) << false;
}

// One unreadable payload, or one naming a clip the location lacks, gives no action.
void tst_PlayActionMimeData::badActionPayloads()
{
    QFETCH(BytesMaker, damage);
    QFETCH(bool, readable);
    const std::unique_ptr<PlayAction> good(media(m_clip));
    const QByteArray bytes = damage(PlayActionMime::payload(*good));
    QMimeData data;
    data.setData(PlayActionMime::anyType(), bytes);
    QCOMPARE(bool(playActionFromMimeData(&data)), readable);
}

void tst_PlayActionMimeData::mediaLibraryPayloads_data()
{
    QTest::addColumn<BytesMaker>("make");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("expected");
    // root is copied into the inner function because the rows run after this function has
    // returned. The bytes passed in are the generation in its 16-byte RFC 4122 form, not a
    // finished payload as in the action rows.
    const auto payload = [](MediaClipFolderRecord root) {
        return BytesMaker([root](const QByteArray &generation) {
            MediaClipFolderPayload p;
            p.generation = QUuid::fromRfc4122(generation);
            p.root = root;
            return p.write();
        });
    };
    MediaClipFolderRecord nested;
    nested.folders.push_back(clipFolder({0}));
    QTest::newRow("a stored clip") << payload(clipFolder({0})) << true << true;
    QTest::newRow("a stored clip in a sub-folder") << payload(nested) << true << true;
    QTest::newRow("an old clipboard generation") << payload(clipFolder({0})) << false << false;
    QTest::newRow("a missing clip") << payload(clipFolder({42})) << true << false;
    QTest::newRow("no clip") << payload(clipFolder({})) << true << false;
    QTest::newRow("version 4") << BytesMaker([payload](const QByteArray &g) {
        QByteArray b = payload(clipFolder({0}))(g);
        // The version takes the first two bytes, and index 1 is the second of them.
        b[1] = 4;
        return b;
    }) << true << false;
    QTest::newRow("cut in a clip record") << BytesMaker([payload](const QByteArray &g) {
        return payload(clipFolder({0}))(g).chopped(2);
    }) << true << false;
    QTest::newRow("a negative folder count") << BytesMaker([payload](const QByteArray &g) {
        // The offset is the sum 2 + 16 + 4 + 4 = 26, and four 0xff bytes read as a signed 32-bit
        // number give -1.
        QByteArray b = payload(clipFolder({0}))(g);
        // version 2, uuid 16, null name 4, id 4: the folder count follows; -1 would read no folder
        // and then accept the clip after it.
        b.replace(26, 4, QByteArray(4, char(0xff)));
        return b;
    }) << true << false;
    QTest::newRow("folders nested too deep") << BytesMaker([](const QByteArray &g) {
        MediaClipFolderRecord root = clipFolder({0});
        // The loop includes MaximumDepth itself, so it wraps the folder MaximumDepth + 1 times.
        // The clip at the bottom is a stored one, which leaves the depth as the only reason to
        // refuse.
        for (int depth = 0; depth <= MediaClipFolderPayload::MaximumDepth; ++depth) {
            MediaClipFolderRecord parent;
            parent.folders.push_back(root);
            root = parent;
        }
        MediaClipFolderPayload p;
        p.generation = QUuid::fromRfc4122(g);
        p.root = root;
        return p.write();
    }) << true << false;
}

void tst_PlayActionMimeData::mediaLibraryPayloads()
{
    QFETCH(BytesMaker, make);
    QFETCH(bool, current);
    QFETCH(bool, expected);
    // The rows write clip id 0 as a literal, so they only mean what they say if the added clip
    // really got that id.
    QCOMPARE(m_clip, Archive::ObjectId(0));
    // Read before clipboardChanged(), so that a row with current set to false carries the
    // generation that was valid until then.
    const QUuid generation = m_shell->generation;
    if (!current)
        m_shell->clipboardChanged();
    QMimeData data;
    data.setData(PlayActionMime::mediaClipFoldersType(), make(generation.toRfc4122()));
    const std::unique_ptr<PlayAction> action = playActionFromMimeData(&data);
    QCOMPARE(bool(action), expected);
    if (action)
        QCOMPARE(static_cast<MediaPlayAction *>(action.get())->mediaClipId(), m_clip);
}

void tst_PlayActionMimeData::iconsFollowTheKind()
{
    QStringList seen;
    // Hashes the rendered 32 by 32 pixels, because QIcon has no equality operator. A null image
    // gives an empty key, which the first check in the loop below reports.
    const auto key = [](const PlayAction &action) {
        const QImage image = playActionIcon(action).pixmap(32, 32).toImage();
        return image.isNull() ? QString() : QString::number(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
    };
    std::vector<std::unique_ptr<PlayAction>> actions;
    actions.emplace_back(media(m_clip));
    actions.emplace_back(new DelayPlayAction);
    actions.emplace_back(new TriggerPlayAction);
    actions.emplace_back(new IntensityPlayAction);
    for (const auto operation : {TimelinePlayAction::Start, TimelinePlayAction::Release, TimelinePlayAction::Toggle}) {
        auto *timeline = new TimelinePlayAction;
        timeline->setOperation(operation);
        actions.emplace_back(timeline);
    }
    for (const auto &action : actions) {
        const QString k = key(*action);
        QVERIFY2(!k.isEmpty(), "every kind has an icon");
        QVERIFY2(!seen.contains(k), "no two kinds or timeline commands share one");
        seen << k;
    }
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(tst_PlayActionMimeData)
#include "tst_playactionmimedata.moc"
