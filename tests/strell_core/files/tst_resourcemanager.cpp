/*
 * Checks a store that gives files uuids, recognises copies by a content key and counts their uses.
 * The tests write small files into a temporary folder, register them through insert, uuidForFile
 * or scanFolder, and read the store back through its entries and usage counters. The key links
 * these steps: the first tests pin down how it is made, and the later ones rely on it to decide
 * whether two paths are one resource. The folder is the only state the tests share, and init
 * replaces it before each test function and data row.
 */
#include "files/fileresourcemanager.h"

#include "filetesthelpers.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_ResourceManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void contentKeyMatchesMd5sum_data();
    void contentKeyMatchesMd5sum();
    void contentKeyOfMissingAndUnreadable();
    void sameSizeFilesDifferingAfterTheFirstMegabyteShareAKey();
    void insert_data();
    void insert();
    void uuidForFileFindsCopies();
    void uuidForFileOfMissingFiles();
    void usageCounts();
    void usageIndexIsTheLowestBit_data();
    void usageIndexIsTheLowestBit();
    void scanFolder();
    void copiesAreIndependent();

private:
    QString write(const QString &name, const QByteArray &content);

    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_ResourceManager::init()
{
    // Resetting the pointer deletes the previous folder with its files, so nothing written by an
    // earlier row can be found by a later one.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// The name may contain subfolders, as in one/clip.mov, so writeFile has to cope with a parent
// folder that does not exist yet.
QString tst_ResourceManager::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir->filePath(name);
    FileTest::writeFile(path, content);
    return path;
}

// The key is checked against md5sum over the file's first megabyte and its size in digits.
void tst_ResourceManager::contentKeyMatchesMd5sum_data()
{
    // The sizes sit on both sides of the edges at 1024 bytes and at 1048576 bytes, where a reading
    // loop is most likely to take one byte too many or too few.
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("short") << 10;
    QTest::newRow("one whole block") << 1024;
    QTest::newRow("a block and a byte") << 1025;
    QTest::newRow("exactly a megabyte") << 1024 * 1024;
    QTest::newRow("beyond a megabyte") << 1024 * 1024 + 5;
}

void tst_ResourceManager::contentKeyMatchesMd5sum()
{
    QFETCH(int, size);
    QByteArray content(size, Qt::Uninitialized);
    // The i / 1000 term keeps blocks from being alike. With i * 7 alone the pattern repeats every
    // 256 bytes; with the term, byte 0 is 0 and byte 1024 is 1, so a block read twice or out of
    // order changes the digest.
    for (int i = 0; i < size; ++i)
        content[i] = char((i * 7 + i / 1000) & 0xff);
    const QString path = write(QStringLiteral("file.bin"), content);

    QProcess md5;
    // The second "sh" becomes $0 and the path $1, so the path needs no quoting of its own. The tr
    // call drops stat's newline, leaving only digits after the content: a file of 1048581 bytes is
    // hashed as its first 1048576 bytes followed by "1048581".
    md5.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                     QStringLiteral("{ head -c 1048576 \"$1\"; stat -c %s \"$1\" | tr -d '\\n'; } | md5sum"),
                                     QStringLiteral("sh"), path});
    QVERIFY(md5.waitForFinished(30000));
    QCOMPARE(md5.exitCode(), 0);
    // md5sum prints 32 hex digits and then a name; only the digits are wanted, and they decode to
    // the 16 raw bytes that contentKey returns.
    const QByteArray expected = QByteArray::fromHex(md5.readAllStandardOutput().left(32));
    QCOMPARE(expected.size(), 16);
    QCOMPARE(ResourceManager::contentKey(path), expected);
}

void tst_ResourceManager::contentKeyOfMissingAndUnreadable()
{
    // An empty key stands for a file that does not exist. It differs from the 16-byte digest of
    // the folder below, and also from the key of an empty file, which hashes the digit "0".
    QVERIFY(ResourceManager::contentKey(m_dir->filePath(QStringLiteral("missing"))).isEmpty());
    // A folder exists but cannot be read as a file: the digest of nothing.
    QCOMPARE(ResourceManager::contentKey(m_dir->path()), QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5));
}

void tst_ResourceManager::sameSizeFilesDifferingAfterTheFirstMegabyteShareAKey()
{
    QByteArray content(1024 * 1024 + 100, 'a');
    const QString first = write(QStringLiteral("a.bin"), content);
    // Index 1048626 lies past the hashed first megabyte and the size stays 1048676, so both parts
    // of the key are equal. Chopping one byte then changes only the size digits, which is enough
    // for another key.
    content[1024 * 1024 + 50] = 'b';
    const QString second = write(QStringLiteral("b.bin"), content);
    content.chop(1);
    const QString shorter = write(QStringLiteral("c.bin"), content);
    QCOMPARE(ResourceManager::contentKey(first), ResourceManager::contentKey(second));
    QVERIFY(ResourceManager::contentKey(first) != ResourceManager::contentKey(shorter));

    // The store compares keys and not whole files, so it takes these two different files for one
    // resource.
    ResourceManager store;
    QCOMPARE(store.uuidForFile(first), store.uuidForFile(second));
}

void tst_ResourceManager::insert_data()
{
    // The last three columns describe the second insert's result and the store after it; the first
    // insert is the same for every row, flag 0x2 with a.mp4.
    QTest::addColumn<bool>("secondUuidNull");
    QTest::addColumn<QString>("secondFile");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("entries");
    QTest::addColumn<quint32>("flags");

    QTest::newRow("same uuid, same file: flags merge") << false << "a.mp4" << int(ResourceManager::SameContent) << 1 << 0x6u;
    QTest::newRow("same uuid, copy of the file") << false << "copy.mp4" << int(ResourceManager::SameContent) << 1 << 0x6u;
    QTest::newRow("same uuid, other file: first kept") << false << "b.mp4" << int(ResourceManager::OtherContent) << 1
                                                       << 0x2u;
    QTest::newRow("missing file: nothing stored") << false << "missing.mp4" << int(ResourceManager::NoContent) << 1
                                                  << 0x2u;
    // A null uuid is answered with SameContent although b.mp4 differs from a.mp4, so that result
    // alone does not tell the caller that an entry exists.
    QTest::newRow("null uuid: nothing stored") << true << "b.mp4" << int(ResourceManager::SameContent) << 1 << 0x2u;
}

void tst_ResourceManager::insert()
{
    QFETCH(bool, secondUuidNull);
    QFETCH(QString, secondFile);
    QFETCH(int, result);
    QFETCH(int, entries);
    QFETCH(quint32, flags);

    const QString a = write(QStringLiteral("a.mp4"), "first file");
    write(QStringLiteral("copy.mp4"), "first file");
    write(QStringLiteral("b.mp4"), "second file");
    const QUuid uuid = QUuid::createUuid();

    ResourceManager store;
    const ResourceManager::Inserted first = store.insert(0x2, uuid, a);
    QCOMPARE(first.result, int(ResourceManager::Added));
    QCOMPARE(first.uuid, uuid);

    const QUuid secondUuid = secondUuidNull ? QUuid() : uuid;
    // The path is only composed here and not written, so that missing.mp4 really is missing.
    const ResourceManager::Inserted second = store.insert(0x4, secondUuid, m_dir->filePath(secondFile));
    QCOMPARE(second.result, result);
    // The uuid passed in comes back unchanged, even when it is null or the insert stored nothing.
    QCOMPARE(second.uuid, secondUuid);
    QCOMPARE(store.count(), entries);
    const ResourceManager::Entry *entry = store.entry(uuid);
    QVERIFY(entry);
    QCOMPARE(entry->usageFlags, flags);
    // The first path registered stays the source, also after a copy under another path was
    // accepted.
    QCOMPARE(entry->sourcePath, a);
    QCOMPARE(store.fileName(uuid), a);
    QVERIFY(!entry->inStore);
    QVERIFY(store.hasSameContent(uuid, m_dir->filePath(QStringLiteral("copy.mp4"))));
    QVERIFY(!store.hasSameContent(uuid, m_dir->filePath(QStringLiteral("b.mp4"))));
    QVERIFY(!store.hasSameContent(QUuid::createUuid(), a));
}

void tst_ResourceManager::uuidForFileFindsCopies()
{
    const QString a = write(QStringLiteral("one/clip.mov"), "the same bytes");
    const QString b = write(QStringLiteral("two/other name.mov"), "the same bytes");
    const QString c = write(QStringLiteral("three.mov"), "other bytes");

    ResourceManager store;
    const QUuid first = store.uuidForFile(a);
    QVERIFY(!first.isNull());
    // The lookup of the copy adds no entry and leaves the first path in place, whatever the second
    // file's name or folder.
    QCOMPARE(store.uuidForFile(b), first);
    QCOMPARE(store.count(), 1);
    QCOMPARE(store.fileName(first), a);
    const QUuid other = store.uuidForFile(c);
    QVERIFY(other != first);
    QCOMPARE(store.count(), 2);
    // Entries are listed in the order they were added, and a file registered by lookup starts
    // without usage flags.
    QCOMPARE(store.entries().at(1).uuid, other);
    QCOMPARE(store.entry(other)->usageFlags, 0u);
}

// A missing file is registered with an empty key; two missing files are not one resource.
void tst_ResourceManager::uuidForFileOfMissingFiles()
{
    ResourceManager store;
    const QString missing = m_dir->filePath(QStringLiteral("gone.mp4"));
    const QUuid first = store.uuidForFile(missing);
    QVERIFY(!first.isNull());
    QVERIFY(store.entry(first)->contentKey.isEmpty());
    QCOMPARE(store.fileName(first), missing);
    const QUuid second = store.uuidForFile(m_dir->filePath(QStringLiteral("also gone.mp4")));
    QVERIFY(second != first);
    QCOMPARE(store.count(), 2);
    // Even the very path that was registered does not match, because an empty key is equal to
    // nothing, itself included.
    QVERIFY(!store.hasSameContent(first, missing));
}

void tst_ResourceManager::usageCounts()
{
    const QString a = write(QStringLiteral("a.png"), "image");
    ResourceManager store;
    const QUuid uuid = store.uuidForFile(a);

    // setUsage takes a flag while usageCount takes a bit index, so flag 4 is counted at index 2.
    // Two additions and one removal leave 1, and the flag stays set until the count reaches 0.
    store.setUsage(uuid, 4, true);
    store.setUsage(uuid, 4, true);
    store.setUsage(uuid, 4, false);
    QCOMPARE(store.usageCount(uuid, 2), 1);
    QCOMPARE(store.entry(uuid)->usageFlags, 4u);
    QVERIFY(store.isUsed(uuid, 4));
    // One common bit is enough: 4 & 0x7 is not zero, while 4 & 0x3 is.
    QVERIFY(store.isUsed(uuid, 0x7));
    QVERIFY(!store.isUsed(uuid, 0x3));

    store.setUsage(uuid, 4, false);
    QCOMPARE(store.usageCount(uuid, 2), 0);
    QCOMPARE(store.entry(uuid)->usageFlags, 0u);
    QVERIFY(!store.isUsed(uuid, 0xffffffff));

    // Removing at 0, flag 0 and unknown or null uuids change nothing.
    store.setUsage(uuid, 4, false);
    store.setUsage(uuid, 0, true);
    store.setUsage(QUuid(), 1, true);
    store.setUsage(QUuid::createUuid(), 1, true);
    for (int bit = 0; bit < ResourceManager::UsageBits; ++bit)
        QCOMPARE(store.usageCount(uuid, bit), 0);
    QCOMPARE(store.entry(uuid)->usageFlags, 0u);

    store.setUsage(uuid, 0x80000000u, true);
    QCOMPARE(store.usageCount(uuid, 31), 1);
    QVERIFY(store.isUsed(uuid, 0x80000000u));
}

void tst_ResourceManager::usageIndexIsTheLowestBit_data()
{
    QTest::addColumn<quint32>("flag");
    QTest::addColumn<int>("index");
    for (int bit = 0; bit < 32; ++bit)
        QTest::addRow("bit %d", bit) << (1u << bit) << bit;
    // 0x50 is 0101 0000 in binary, so its lowest set bit is 4.
    QTest::newRow("several bits") << 0x50u << 4;
    QTest::newRow("all bits") << 0xffffffffu << 0;
}

void tst_ResourceManager::usageIndexIsTheLowestBit()
{
    QFETCH(quint32, flag);
    QFETCH(int, index);
    QCOMPARE(ResourceManager::usageIndex(flag), index);
}

void tst_ResourceManager::scanFolder()
{
    const QUuid one = QUuid::createUuid();
    const QUuid two = QUuid::createUuid();
    const QString folder = m_dir->filePath(QStringLiteral("resources"));
    // Five items go into the folder but only two entries come out. A uuid counts with or without
    // braces and with or without a suffix, a second file of the same uuid adds nothing, and
    // neither notes.txt nor a folder named like a uuid is taken.
    write(QStringLiteral("resources/%1.mp4").arg(one.toString(QUuid::WithoutBraces)), "one");
    write(QStringLiteral("resources/%1").arg(two.toString()), "two");
    write(QStringLiteral("resources/%1.copy.mov").arg(two.toString(QUuid::WithoutBraces)), "two again");
    write(QStringLiteral("resources/notes.txt"), "notes");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))));

    ResourceManager store;
    // The trailing slash must not show up in storedPath, which is expected in its cleaned form.
    store.scanFolder(folder + QStringLiteral("/"));
    QCOMPARE(store.count(), 2);
    const ResourceManager::Entry *first = store.entry(one);
    QVERIFY(first);
    QVERIFY(first->inStore);
    // A scanned file has no known origin, so fileName gives the stored path instead.
    QVERIFY(first->sourcePath.isEmpty());
    QCOMPARE(first->storedPath, QDir::cleanPath(folder + QStringLiteral("/%1.mp4").arg(one.toString(QUuid::WithoutBraces))));
    QCOMPARE(store.fileName(one), first->storedPath);
    QCOMPARE(first->contentKey, ResourceManager::contentKey(first->storedPath));
    QVERIFY(store.entry(two));

    // A registered copy of a stored file is found by its content.
    const QString copy = write(QStringLiteral("elsewhere/clip.mp4"), "one");
    QCOMPARE(store.uuidForFile(copy), one);
    QCOMPARE(store.insert(2, one, copy).result, int(ResourceManager::SameContent));
}

void tst_ResourceManager::copiesAreIndependent()
{
    const QString a = write(QStringLiteral("a.png"), "image");
    ResourceManager store;
    const QUuid uuid = store.uuidForFile(a);
    ResourceManager copy(store);
    // Both changes go to the copy alone; the original must keep its count of 0 and its single
    // entry, while the copy still finds a.png by content.
    copy.setUsage(uuid, 1, true);
    copy.uuidForFile(write(QStringLiteral("b.png"), "other"));
    QCOMPARE(store.usageCount(uuid, 0), 0);
    QCOMPARE(store.count(), 1);
    QCOMPARE(copy.usageCount(uuid, 0), 1);
    QCOMPARE(copy.uuidForFile(a), uuid);
}

QTEST_GUILESS_MAIN(tst_ResourceManager)
#include "tst_resourcemanager.moc"
