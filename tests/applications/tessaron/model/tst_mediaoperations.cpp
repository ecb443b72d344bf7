/*
 * Runs the operations that create, remove and restore media clips, folders and media resources in
 * an open location. Clips and folders are created through an undo record, which receives the new
 * object's id; remove() and restore() of such a record then take the object out and put it back,
 * inside edits on database 0. Where several objects are involved, they are restored in the reverse
 * of the order in which they were removed. Snapshots of the location taken before and after show
 * that a round trip leaves nothing changed.
 */
#include "filetesthelpers.h"
#include "locationsnapshot.h"
#include "lx_objects/objectfolder.h"
#include "model/folderoperations.h"
#include "model/mediaclip.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/mediaresourceundodata.h"
#include "model/objectfolderundodata.h"
#include "model/resourcereference.h"
#include "model/showdatabase.h"
#include "model/usagetracking.h"
#include "showtesthelpers.h"

#include <QtTest>

#include <memory>
#include <vector>

using namespace Vesk;
using ShowTest::edit;

namespace {

// Takes the signed id that folder records and parent links use. Folder 0 exists as soon as the
// location is open, and the tests build everything below it.
Archive::ObjectPtr<ObjectFolder> folder(qint32 id)
{
    return Archive::findObject(ShowArray::ObjectFolder, Archive::ObjectId(id), 0);
}

Archive::ObjectPtr<MediaClip> clip(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::MediaClip, id, 0);
}

// Gives the ids in the order in which the folder holds them, so a comparison also checks the
// positions.
QList<Archive::ObjectId> clipsIn(qint32 folderId)
{
    QList<Archive::ObjectId> ids;
    for (const Archive::ObjectTag &tag : folder(folderId)->objects())
        ids << tag.objectId;
    return ids;
}

// Uses of media clips counted for the file.
qint32 clipUses(const QUuid &uuid)
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
    // The kind is turned into the index of its own counter, so uses of the same file by another
    // kind do not show up here.
    return store->usageCount(uuid, ::ResourceManager::usageIndex(MediaClipResource));
}

} // namespace

class tst_MediaOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clipNameIsOneLine();
    void importTwoClipsUndoRedo();
    void sameFileTwiceSharesItsEntry();
    void clipNumbersAreNotGivenBack();
    void newFolderIsAppended();
    void deletingAFolderAndItsSubfolder();
    void folderDeletionOrder_data();
    void folderDeletionOrder();
    void mediaResourceUndoCycle();

private:
    // A few bytes of text are enough as content, as creating a clip does not need playable media.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir->filePath(name);
        FileTest::writeFile(path, content);
        return path;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_MediaOperations::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ShowTest::openLocation();
}

void tst_MediaOperations::cleanup()
{
    ShowTest::closeLocation();
}

void tst_MediaOperations::clipNameIsOneLine()
{
    VeskOperations::MediaClipUndoData record(0, -1);
    const QString path = file(QStringLiteral("a.mp4"), "a");
    edit([&] { VeskOperations::createMediaClip(path, QStringLiteral("Blue\nsky"), record); });
    // The line break in the given name becomes a single space, so "Blue\nsky" is stored as "Blue
    // sky".
    QCOMPARE(clip(record.objectId)->name(), QStringLiteral("Blue sky"));
    QCOMPARE(clip(record.objectId)->path(), path);
}

// Two files imported at position 0 of a folder holding one clip: they stand first, in the order
// chosen; undo removes both; redo puts them back where they were, and the whole location is as
// it was after the import.
void tst_MediaOperations::importTwoClipsUndoRedo()
{
    VeskOperations::MediaClipUndoData existing(0, -1);
    edit([&] { VeskOperations::createMediaClip(file(QStringLiteral("old.mp4"), "old"), QString(), existing); });
    // Both go into folder 0, at positions 0 and 1. The first pushes the existing clip back, the
    // second goes in between, and the order becomes a, b, old.
    std::vector<VeskOperations::MediaClipUndoData> records{{0, 0}, {0, 1}};
    const QStringList paths{file(QStringLiteral("a.mp4"), "a"), file(QStringLiteral("b.mp4"), "b")};
    edit([&] {
        for (size_t i = 0; i < records.size(); ++i)
            VeskOperations::createMediaClip(paths.at(int(i)), QString(), records[i]);
    });
    QCOMPARE(clipsIn(0), (QList<Archive::ObjectId>{records[0].objectId, records[1].objectId, existing.objectId}));
    QCOMPARE(VeskOperations::folderOfObject(qint32(records[1].objectId)), 0);
    const QStringList imported = LocationSnapshot::take();

    // The second round shows that a record can be used again after a restore.
    for (int round = 0; round < 2; ++round) {
        edit([&] {
            for (auto &record : records)
                record.remove();
        });
        QCOMPARE(clipsIn(0), QList<Archive::ObjectId>{existing.objectId});
        QCOMPARE(Archive::objectCount(ShowArray::MediaClip, 0), 1);
        QCOMPARE(VeskOperations::folderOfObject(qint32(records[0].objectId)), -1);
        edit([&] {
            // Going backwards undoes the last removal first, so each clip meets the folder as it
            // was right after its own removal, and a and b end up in their old order.
            for (auto it = records.rbegin(); it != records.rend(); ++it)
                it->restore();
        });
        QCOMPARE(LocationSnapshot::take(), imported);
    }
}

// Media clips count their file under the media clip kind, so the count after an import agrees
// with what the resource store counts when the location is opened again.
void tst_MediaOperations::sameFileTwiceSharesItsEntry()
{
    const QString path = file(QStringLiteral("same.mp4"), "same content");
    VeskOperations::MediaClipUndoData first(0, -1), second(0, -1);
    edit([&] {
        VeskOperations::createMediaClip(path, QString(), first);
        VeskOperations::createMediaClip(path, QString(), second);
    });
    const QUuid uuid = clip(first.objectId)->resourceUuid();
    QVERIFY(!uuid.isNull());
    // The second import of the path finds the entry made by the first, so there is one uuid with
    // two uses.
    QCOMPARE(clip(second.objectId)->resourceUuid(), uuid);
    QCOMPARE(clipUses(uuid), 2);
    // Removing one clip gives up one use only; the entry is still needed by the other clip.
    edit([&] { second.remove(); });
    QCOMPARE(clipUses(uuid), 1);
    edit([&] { second.restore(); });
    QCOMPARE(clipUses(uuid), 2);

    // This is a separate store and not the one in the location. It saw none of the imports and has
    // to reach the count of 2 from the objects in database 0.
    auto reopened = std::make_unique<Vesk::ResourceManager>();
    edit([&] { reopened->initialise(m_dir->path(), 0); });
    QCOMPARE(reopened->usageCount(uuid, ::ResourceManager::usageIndex(MediaClipResource)), 2);
}

// Number 1 stays taken after its clip is removed, so the next clip gets 2. Otherwise restoring the
// first clip would leave two clips with the same number.
void tst_MediaOperations::clipNumbersAreNotGivenBack()
{
    VeskOperations::MediaClipUndoData a(0, -1), b(0, -1);
    edit([&] { VeskOperations::createMediaClip(file(QStringLiteral("a.mp4"), "a"), QString(), a); });
    QCOMPARE(clip(a.objectId)->number(), 1u);
    edit([&] { a.remove(); });
    edit([&] { VeskOperations::createMediaClip(file(QStringLiteral("b.mp4"), "b"), QString(), b); });
    QCOMPARE(clip(b.objectId)->number(), 2u);
}

void tst_MediaOperations::newFolderIsAppended()
{
    VeskOperations::ObjectFolderUndoData first, second;
    first.parentId = second.parentId = 0;
    edit([&] {
        VeskOperations::createNewFolder(first);
        VeskOperations::createFolder(QStringLiteral("Two\nlines"), second);
    });
    QCOMPARE(folder(first.folderId)->name(), QStringLiteral("New Folder"));
    QCOMPARE(folder(second.folderId)->name(), QStringLiteral("Two lines"));
    QCOMPARE(folder(second.folderId)->parent(), 0);
    QCOMPARE(folder(0)->subfolders(), (QVector<qint32>{first.folderId, second.folderId}));
    // The position is still -1 after the folder was appended. In the next test the records hold
    // real indexes once remove() has run.
    QCOMPARE(second.position, -1);
}

// A folder with a clip and a sub-folder between two siblings: deleting both folders removes the
// sub-folder first; undo restores the parent first, each at its former index.
void tst_MediaOperations::deletingAFolderAndItsSubfolder()
{
    VeskOperations::ObjectFolderUndoData before, parent, after, child;
    before.parentId = parent.parentId = after.parentId = 0;
    VeskOperations::MediaClipUndoData clipRecord(-1, -1);
    edit([&] {
        VeskOperations::createNewFolder(before);
        VeskOperations::createNewFolder(parent);
        VeskOperations::createNewFolder(after);
        // The parent's id is known only after it has been created, so the child's record is
        // completed here, within the edit; the same goes for the clip's folder below.
        child.parentId = parent.folderId;
        VeskOperations::createNewFolder(child);
        clipRecord.folderId = child.folderId;
        VeskOperations::createMediaClip(file(QStringLiteral("c.mp4"), "c"), QString(), clipRecord);
    });
    const QStringList created = LocationSnapshot::take();

    QList<qint32> order;
    VeskOperations::insertFolderOrdered(order, parent.folderId);
    // The child is inserted second and still comes out first, because a folder has to stand behind
    // the folders it contains.
    VeskOperations::insertFolderOrdered(order, child.folderId);
    QCOMPARE(order, (QList<qint32>{child.folderId, parent.folderId}));
    std::vector<VeskOperations::ObjectFolderUndoData *> records{&child, &parent};
    // Made from the object id alone, so remove() itself has to note the folder and the position
    // that restore() needs.
    VeskOperations::MediaClipUndoData clipOut(clipRecord.objectId);
    edit([&] {
        clipOut.remove();
        for (auto *record : records)
            record->remove();
    });
    QCOMPARE(folder(0)->subfolders(), (QVector<qint32>{before.folderId, after.folderId}));
    // The top folder held before, parent and after at 0, 1 and 2, so the parent is noted at 1. The
    // child was the only folder in the parent, hence 0.
    QCOMPARE(parent.position, 1);
    QCOMPARE(child.position, 0);
    edit([&] {
        // The parent has to be back before the child can be put into it, and the clip comes last
        // because its folder is the child.
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            (*it)->restore();
        clipOut.restore();
    });
    QCOMPARE(LocationSnapshot::take(), created);
}

void tst_MediaOperations::folderDeletionOrder_data()
{
    QTest::addColumn<QList<int>>("inserted"); // folder names: 1 is in 0, 2 in 1, 3 in 0, 4 in 2
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("parent then child") << QList<int>{1, 2} << QList<int>{2, 1};
    QTest::newRow("child then parent") << QList<int>{2, 1} << QList<int>{2, 1};
    // Folder 3 goes ahead of 1, and 4 then goes to the front: it lies in 1 by way of 2 and must be
    // deleted earlier, even though 2 is not in the list.
    QTest::newRow("grandchild last") << QList<int>{1, 3, 4} << QList<int>{4, 3, 1};
    // Folder 4 goes ahead of its parent 2, and 1, which contains both, goes behind them.
    QTest::newRow("three generations mixed") << QList<int>{2, 4, 1} << QList<int>{4, 2, 1};
    // Neither folder contains the other, and the one inserted later comes first.
    QTest::newRow("unrelated") << QList<int>{1, 3} << QList<int>{3, 1};
}

void tst_MediaOperations::folderDeletionOrder()
{
    QFETCH(QList<int>, inserted);
    QFETCH(QList<int>, order);
    // The tree: 0 holds 1 and 3, 1 holds 2, 2 holds 4.
    QVector<qint32> ids(5, 0);
    edit([&] {
        // Entry n names the folder that holds folder n; the -1 for the top folder is not read. A
        // parent has a lower number than its child, so its id is already known: for n = 4 the
        // parent is 2, made two rounds earlier.
        const int parents[] = {-1, 0, 1, 0, 2};
        for (int n = 1; n <= 4; ++n) {
            VeskOperations::ObjectFolderUndoData record;
            record.parentId = ids[parents[n]];
            VeskOperations::createNewFolder(record);
            ids[n] = record.folderId;
        }
    });
    QList<qint32> list;
    for (int n : inserted)
        VeskOperations::insertFolderOrdered(list, ids[n]);
    QList<qint32> expected;
    for (int n : order)
        expected << ids[n];
    QCOMPARE(list, expected);
}

void tst_MediaOperations::mediaResourceUndoCycle()
{
    Archive::ObjectId id = Archive::NoObject;
    const MediaResourceKey key{3, 1, 0};
    edit([&] {
        Archive::addObject(ShowArray::MediaResources, id, Archive::ObjectPtr<>(new MediaResource(key, 7, 0, 5000)), 0);
        // The object and its entry in the usage table are made in two steps, and the record has to
        // take out and put back both.
        VeskOperations::MediaResourceUsage::insert(VeskOperations::editMediaResourceUsage(), key, qint32(id), 7);
    });
    const QStringList made = LocationSnapshot::take();
    VeskOperations::MediaResourceUndoData record;
    // The record is given only the id, so remove() has to keep what restore() needs to rebuild the
    // object and its table entry.
    record.objectId = qint32(id);
    edit([&] { record.remove(); });
    const Archive::ObjectPtr<Vesk::MediaResourceUsage> table =
        Archive::findObject(ShowArray::UsageTracker, FixedObject::MediaResourceUsage, 0);
    // A key without an entry gives -1.
    QCOMPARE(table->find(key), -1);
    QCOMPARE(Archive::objectCount(ShowArray::MediaResources, 0), 0);
    edit([&] { record.restore(); });
    QCOMPARE(LocationSnapshot::take(), made);
    // The table is looked up again, since the pointer above was fetched before the edit that
    // restored the entry.
    QCOMPARE(Archive::ObjectPtr<Vesk::MediaResourceUsage>(
                 Archive::findObject(ShowArray::UsageTracker, FixedObject::MediaResourceUsage, 0))
                 ->find(key),
             qint32(id));
}

QTEST_GUILESS_MAIN(tst_MediaOperations)
#include "tst_mediaoperations.moc"
