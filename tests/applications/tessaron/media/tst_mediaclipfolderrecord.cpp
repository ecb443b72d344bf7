/*
 * Checks how a tree of folders and clips is turned into drag bytes and back. One test compares a
 * small payload with bytes put together by hand, another writes and reads a nested tree, and the
 * rest cover the search for the first clip and input the reader must refuse. The helpers build the
 * trees, and the refused payloads are made by damaging the bytes of oneClip() at known offsets.
 */
#include "media/mediaclipfolderrecord.h"

#include <QtTest>

// The media library's drag payload, byte for byte, and the rules its reader keeps.
class tst_MediaClipFolderRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneClipLayout();
    void roundTripKeepsTheTree();
    void firstClipIdInStreamOrder_data();
    void firstClipIdInStreamOrder();
    void rejectedPayloads_data();
    void rejectedPayloads();
};

namespace {

const QUuid generation("{00112233-4455-6677-8899-aabbccddeeff}");

// High byte first, with neither length nor terminator: "A" becomes 00 41. The caller writes the
// length, counted in bytes.
QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += char(c.unicode() >> 8), bytes += char(c.unicode() & 0xff);
    return bytes;
}

MediaClipFolderRecord folder(const QString &name, qint32 id, std::vector<MediaClipFolderRecord> folders,
                             QList<qint32> clips)
{
    MediaClipFolderRecord record;
    record.name = name;
    record.id = id;
    record.folders = std::move(folders);
    for (const qint32 clip : clips)
        record.clips.push_back(MediaClipRecord{QStringLiteral("c%1").arg(clip), QString(), clip});
    return record;
}

// The root name is a null string, which is written as ffffffff and is distinct from an empty one.
// The root id keeps its default, seen as -1 in the bytes.
QByteArray oneClip()
{
    MediaClipFolderPayload payload;
    payload.generation = generation;
    payload.root.name = QString();
    payload.root.clips.push_back(MediaClipRecord{QStringLiteral("A"), QStringLiteral("C:/m/a.mov"), 7});
    return payload.write();
}

} // namespace

void tst_MediaClipFolderRecord::oneClipLayout()
{
    // In order: version 5, the uuid, null root name, root id -1, no folders, one clip. The clip
    // follows as a name of 2 bytes, a path of 0x14 = 20 bytes for its ten characters, and id 7.
    const QByteArray expected = QByteArray::fromHex("0005") + generation.toRfc4122() +
                                QByteArray::fromHex("ffffffff" "ffffffff" "00000000" "00000001" "00000002") +
                                utf16("A") + QByteArray::fromHex("00000014") + utf16("C:/m/a.mov") +
                                QByteArray::fromHex("00000007");
    QCOMPARE(oneClip().toHex(), expected.toHex());
}

void tst_MediaClipFolderRecord::roundTripKeepsTheTree()
{
    MediaClipFolderPayload written;
    written.generation = generation;
    written.root = folder(QString(), -1, {folder("F", 4, {folder("", 5, {}, {})}, {9}), folder("G", 6, {}, {})}, {3});
    MediaClipFolderPayload read;
    QVERIFY(read.read(written.write()));
    QCOMPARE(read.generation, generation);
    // Comparing the bytes of a second write covers every written field without an equality
    // operator on the records.
    QCOMPARE(read.write(), written.write());
    QCOMPARE(read.root.folders.size(), std::size_t(2));
    QCOMPARE(read.root.folders[0].folders[0].id, 5);
    QVERIFY(read.root.folders[0].folders[0].name.isEmpty() && !read.root.folders[0].folders[0].name.isNull());
    QVERIFY(read.root.name.isNull());
}

void tst_MediaClipFolderRecord::firstClipIdInStreamOrder_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("first");
    QTest::newRow("no clip anywhere") << 0 << -1;
    QTest::newRow("a clip of the root") << 1 << 3;
    QTest::newRow("a sub-folder's clip comes before the root's") << 2 << 9;
    QTest::newRow("an empty first folder is passed") << 3 << 8;
}

void tst_MediaClipFolderRecord::firstClipIdInStreamOrder()
{
    QFETCH(int, shape);
    QFETCH(int, first);
    // Indexed by the shape column. In shape 2 the root holds clip 3 and folder F holds clip 9;
    // folders come before clips in the stream, so the answer is 9.
    const MediaClipFolderRecord shapes[] = {
        folder(QString(), -1, {folder("E", 1, {}, {})}, {}),
        folder(QString(), -1, {}, {3, 4}),
        folder(QString(), -1, {folder("F", 1, {}, {9})}, {3}),
        folder(QString(), -1, {folder("E", 1, {}, {}), folder("F", 2, {}, {8})}, {}),
    };
    QCOMPARE(shapes[shape].firstClipId(), first);
}

void tst_MediaClipFolderRecord::rejectedPayloads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = oneClip();
    QByteArray version4 = good;
    version4[1] = 4;
    QByteArray negativeClips = good;
    // The clip count sits at offset 30: 2 for the version, 16 for the uuid, 8 for root name and
    // id, 4 for the folder count.
    negativeClips.replace(2 + 16 + 8 + 4, 4, QByteArray::fromHex("ffffffff"));
    QByteArray hugeName = good;
    // Offset 34 is the length of the clip's name. 7ffffffe is positive and even, so only a
    // comparison with the bytes that remain can refuse it.
    hugeName.replace(2 + 16 + 16, 4, QByteArray::fromHex("7ffffffe"));
    QTest::newRow("version 4") << version4;
    QTest::newRow("cut in the clip record") << good.chopped(3);
    QTest::newRow("cut in the uuid") << good.left(10);
    QTest::newRow("a negative clip count") << negativeClips;
    QTest::newRow("a name longer than the payload") << hugeName;
    QTest::newRow("empty") << QByteArray();
}

void tst_MediaClipFolderRecord::rejectedPayloads()
{
    QFETCH(QByteArray, bytes);
    MediaClipFolderPayload payload;
    payload.generation = generation;
    // 12 differs from the -1 in the bytes, so a read that fails halfway must not have touched the
    // caller's root.
    payload.root.id = 12;
    QVERIFY(!payload.read(bytes));
    QCOMPARE(payload.root.id, 12);
    QCOMPARE(payload.generation, generation);
}

QTEST_MAIN(tst_MediaClipFolderRecord)
#include "tst_mediaclipfolderrecord.moc"
