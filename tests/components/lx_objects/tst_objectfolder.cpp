/*
 * Tests the ordered lists, the stored layout and the cloning of a folder on standalone objects,
 * and the ancestor check on a small folder tree in a database. The tree is built once before all
 * tests and deleted after them, and the tests in between do not change it. Tests that write a
 * stream put it in a temporary directory that is renewed for every run of a test.
 */
#include "lx_objects/draftellayout.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/objectfolder.h"

#include "archive/archive.h"
#include "streamfiletesthelpers.h"

#include <QtTest>

namespace {

// Written directly after a folder. It reads back unchanged only if loading the folder consumed
// exactly the bytes that saving it produced.
constexpr quint32 Sentinel = 0xC0FFEE;

// Takes the database number first, whereas the stream holds it last: the stored numbers 3, 4, 0
// correspond to tag(0, 3, 4).
Archive::ObjectTag tag(qint32 db, quint32 array, quint32 object)
{
    return Archive::ObjectTag(db, array, object);
}

} // namespace

class tst_ObjectFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void newFolder();
    void insertSubfolder_data();
    void insertSubfolder();
    void insertAndRemoveObjects();
    void readsTheStoredLayout();
    void roundTrip_data();
    void roundTrip();
    void cloneCopiesEveryField();
    void folderWithin_data();
    void folderWithin();

private:
    // Replaced in init. Destroying the old QTemporaryDir also removes its directory and files, so
    // no test sees the files of another.
    QScopedPointer<QTemporaryDir> m_dir;
    int m_db = -1;
};

void tst_ObjectFolder::initTestCase()
{
    registerLxObjectClasses();
    // The first database created is the default one, which isFolderWithin reads.
    m_db = ImportedProjectDatabase::create();
    // Stops here if another database is the default, because folderWithin passes no database
    // number and would search the wrong tree.
    QCOMPARE(Archive::defaultDatabase(), m_db);
    // Parents: 8 -> 6 -> 5 -> top; 1 <-> 2 loop (damaged); 3 -> 9 (missing).
    Archive::EditTransaction t(m_db);
    const QList<QPair<quint32, qint32>> parents = {{5, -1}, {6, 5}, {8, 6}, {1, 2}, {2, 1}, {3, 9}};
    for (const auto &[id, parent] : parents) {
        auto *folder = new ObjectFolder;
        folder->setParent(parent);
        // The loop variable is const, so the id is copied into a variable that can be modified.
        Archive::ObjectId objectId = id;
        Archive::addObject(DraftelArray::ObjectFolder, objectId, Archive::ObjectPtr<>(folder), m_db);
    }
    t.commit();
}

void tst_ObjectFolder::cleanupTestCase()
{
    Archive::deleteDatabase(m_db);
}

void tst_ObjectFolder::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_ObjectFolder::newFolder()
{
    const ObjectFolder folder;
    QCOMPARE(folder.objectId(), Archive::NoObject);
    QCOMPARE(folder.parent(), -1);
    QVERIFY(folder.name().isEmpty());
    QVERIFY(folder.subfolders().isEmpty());
    QVERIFY(folder.objects().isEmpty());
    QCOMPARE(folder.typeId(), 179u);
}

// Every row starts from the list 3, 4. As an unsigned number -1 is the largest position, so it
// appends just like 100 does. The column "index" is the place where the id ends up, which for an
// id already listed is its old place and not the requested one.
void tst_ObjectFolder::insertSubfolder_data()
{
    QTest::addColumn<qint32>("id");
    QTest::addColumn<quint32>("position");
    QTest::addColumn<qint32>("index");
    QTest::addColumn<QVector<qint32>>("after");
    QTest::newRow("beyond the end appends") << 7 << 100u << 2 << QVector<qint32>{3, 4, 7};
    QTest::newRow("-1 appends") << 7 << quint32(-1) << 2 << QVector<qint32>{3, 4, 7};
    QTest::newRow("at 0 goes first") << 9 << 0u << 0 << QVector<qint32>{9, 3, 4};
    QTest::newRow("in the middle") << 9 << 1u << 1 << QVector<qint32>{3, 9, 4};
    QTest::newRow("already listed stays") << 4 << 0u << 1 << QVector<qint32>{3, 4};
}

void tst_ObjectFolder::insertSubfolder()
{
    QFETCH(qint32, id);
    QFETCH(quint32, position);
    QFETCH(qint32, index);
    QFETCH(QVector<qint32>, after);
    ObjectFolder folder;
    folder.insertSubfolder(3, quint32(-1));
    folder.insertSubfolder(4, quint32(-1));
    QCOMPARE(folder.insertSubfolder(id, position), index);
    QCOMPARE(folder.subfolders(), after);
    // Inserting again changes nothing.
    QCOMPARE(folder.insertSubfolder(id, 0), index);
    QCOMPARE(folder.subfolders(), after);
    // Removal returns the place the id had, and -1 once it is no longer listed.
    QCOMPARE(folder.removeSubfolder(id), index);
    QCOMPARE(folder.removeSubfolder(id), -1);
}

void tst_ObjectFolder::insertAndRemoveObjects()
{
    ObjectFolder folder;
    QCOMPARE(folder.insertObject(tag(0, 3, 1), quint32(-1)), 0);
    // Inserting at 0 pushes the first object to index 1, which is why the repeated insert below
    // returns 1 and the size stays 2.
    QCOMPARE(folder.insertObject(tag(0, 3, 2), 0), 0);
    QCOMPARE(folder.insertObject(tag(0, 3, 1), 0), 1);
    QCOMPARE(folder.objects().size(), 2);
    // Differs only in its database number: not a member.
    QCOMPARE(folder.removeObject(tag(1, 3, 1)), -1);
    QCOMPARE(folder.objects().size(), 2);
    QCOMPARE(folder.removeObject(tag(0, 3, 1)), 1);
    // Only the tag that was asked for is gone; the other keeps its contents and moves up to index
    // 0.
    QCOMPARE(folder.objects(), QList<Archive::ObjectTag>{tag(0, 3, 2)});
}

// A folder written field by field in the stored layout reads back into the right fields.
void tst_ObjectFolder::readsTheStoredLayout()
{
    const QString path = m_dir->filePath(QStringLiteral("folder.tolm"));
    StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(
        path,
        [](OutStream &out) {
            // 179 is the number that typeId returns for a folder, and the reader uses it to create
            // the right class.
            out.writeOpeningTag(179, true);
            out << QStringLiteral("Clips");
            out.writeOpeningTag(31, true);
            out << quint32(2);
            for (quint32 object : {4u, 9u}) {
                out.writeOpeningTag(55, true);
                // The order is array, object, database.
                out << quint32(3) << object << quint32(0);
                out.writeClosingTag(55);
            }
            out.writeClosingTag(31);
            // The parent is stored as an unsigned number; all bits set reads back as -1, meaning
            // no parent.
            out << quint32(0xFFFFFFFF);
            // Tag 31 encloses both lists, so only their order tells objects and subfolders apart:
            // objects come before the parent, subfolders after it.
            out.writeOpeningTag(31, true);
            out << quint32(1) << quint32(12);
            out.writeClosingTag(31);
            out.writeClosingTag(179);
            out << Sentinel;
        },
        [](BinaryInStream &in) {
            const std::unique_ptr<ObjectFolder> folder = in.readObjectAs<ObjectFolder>();
            quint32 after = 0;
            in >> after;
            QCOMPARE(after, Sentinel);
            QCOMPARE(folder->name(), QStringLiteral("Clips"));
            QCOMPARE(folder->objects(), (QList<Archive::ObjectTag>{tag(0, 3, 4), tag(0, 3, 9)}));
            QCOMPARE(folder->parent(), -1);
            QCOMPARE(folder->subfolders(), QVector<qint32>{12});
        });
}

void tst_ObjectFolder::roundTrip_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_ObjectFolder::roundTrip()
{
    QFETCH(bool, text);
    ObjectFolder folder;
    // Letters outside ASCII and characters with a meaning in markup must come through both forms
    // unchanged.
    folder.setName(QStringLiteral("Ünïcode & <folder>"));
    folder.setParent(17);
    folder.insertSubfolder(4, 0);
    // Goes in front of 4, so the list is 2, 4. It keeps the order of insertion positions and must
    // not be reordered by saving.
    folder.insertSubfolder(2, 0);
    folder.insertObject(tag(0, 3, 199), 0);
    // Position 5 lies beyond the end, so this object is appended. It also has a database number
    // other than 0, which must be stored.
    folder.insertObject(tag(2, 9, 0), 5);

    const QString path = m_dir->filePath(text ? QStringLiteral("f.tolmt") : QStringLiteral("f.tolm"));
    auto write = [&](OutStream &out) {
        out.writeObject(&folder);
        out << Sentinel;
    };
    auto read = [&](InStream &in) {
        const std::unique_ptr<ObjectFolder> back = in.readObjectAs<ObjectFolder>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(back->name(), folder.name());
        QCOMPARE(back->parent(), 17);
        QCOMPARE(back->subfolders(), (QVector<qint32>{2, 4}));
        QCOMPARE(back->objects(), folder.objects());
    };
    StreamFileTest::writeThenReadIn(text, path, write, read);
}

void tst_ObjectFolder::cloneCopiesEveryField()
{
    ObjectFolder folder;
    // The original gets an id so that the check below can show that the copy does not take it
    // over.
    folder.setObjectId(3);
    folder.setName(QStringLiteral("A"));
    folder.setParent(1);
    folder.insertSubfolder(8, 0);
    folder.insertObject(tag(0, 3, 2), 0);
    const std::unique_ptr<ObjectFolder> copy(folder.clone());
    QCOMPARE(copy->objectId(), Archive::NoObject);
    QCOMPARE(copy->name(), folder.name());
    QCOMPARE(copy->parent(), 1);
    QCOMPARE(copy->subfolders(), folder.subfolders());
    QCOMPARE(copy->objects(), folder.objects());
    // Changing the copy must leave the original alone, which shows that the two do not share their
    // lists.
    copy->removeSubfolder(8);
    QCOMPARE(folder.subfolders().size(), 1);
}

// The rows use the tree from initTestCase. The walk starts at the folder's parent, so 5 is not
// within 5, and 8 reaches 5 by way of 6. From 1 it goes to 2 and back to 1, so it must end without
// finding 5, though it does find 2. From 3 it meets the absent folder 9 and ends with false.
void tst_ObjectFolder::folderWithin_data()
{
    QTest::addColumn<qint32>("ancestor");
    QTest::addColumn<qint32>("folder");
    QTest::addColumn<bool>("within");
    QTest::newRow("grandchild within") << 5 << 8 << true;
    QTest::newRow("child within") << 6 << 8 << true;
    QTest::newRow("ancestor not within its descendant") << 8 << 5 << false;
    QTest::newRow("top-level folder not within itself") << 5 << 5 << false;
    QTest::newRow("inner folder not within itself") << 6 << 6 << false;
    QTest::newRow("loop of parents ends") << 5 << 1 << false;
    QTest::newRow("loop member reached") << 2 << 1 << true;
    QTest::newRow("missing parent ends") << 5 << 3 << false;
    QTest::newRow("missing folder") << 5 << 200 << false;
}

void tst_ObjectFolder::folderWithin()
{
    QFETCH(qint32, ancestor);
    QFETCH(qint32, folder);
    QFETCH(bool, within);
    // The array number comes first, then the supposed ancestor, then the folder; swapping the last
    // two turns the question round, as the rows 5, 8 and 8, 5 show.
    QCOMPARE(isFolderWithin(qint32(DraftelArray::ObjectFolder), ancestor, folder), within);
}

QTEST_GUILESS_MAIN(tst_ObjectFolder)
#include "tst_objectfolder.moc"
