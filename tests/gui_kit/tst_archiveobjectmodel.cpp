/*
 * Checks a one-column list model of archive objects, the proxy that sorts it and the event that
 * carries object ids. Some tests hand rows straight to appendObjects(); others use ItemModel,
 * where an edit committed by performEdit() arrives through a transponder and applyArrayChange()
 * turns it into row changes. Signal spies record the ranges the model announces, and rowTexts()
 * gives the names left afterwards.
 */
#include "archivetesthelpers.h"
#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/archiveobjectsortfiltermodel.h"

#include "archive/archiveobjectevent.h"

#include "modeltexts.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using namespace ArchiveTest;

namespace {

// The item list as a view would have it: every item of the Items array, named "Item <value>",
// following each commit.
class ItemModel : public ArchiveObjectModel
{
public:
    // Only changes committed later reach the model. Objects already in the array get no rows by
    // themselves, which entriesWithoutRowsChangeNothing() relies on.
    explicit ItemModel(int databaseId) : m_databaseId(databaseId), m_transponder(Items, databaseId)
    {
        // The filter is read anew at each change, so a test can set it after the model was built.
        connect(&m_transponder, &Archive::ArrayTransponder::arrayChanged, this,
                [this](const Archive::ArrayChangeSignal &change) { applyArrayChange(change, nameOf(), filter); });
    }

    // The returned function looks the object up on each call, so it names the state at that
    // moment, and it gives an empty name when the id has no object. It captures this and must not
    // outlive the model.
    NameFunction nameOf() const
    {
        return [this](Archive::ObjectId id) {
            const Archive::ObjectPtr<Item> item = Archive::findObject(Items, id, m_databaseId);
            return item ? QStringLiteral("Item %1").arg(item->value) : QString();
        };
    }

    ChangeFilter filter;

private:
    int m_databaseId;
    Archive::ArrayTransponder m_transponder;
};

// The last member of each Row stays default-initialised; an id and a name are enough for
// appending.
QList<ArchiveObjectModel::Row> rows(const QList<QPair<Archive::ObjectId, QString>> &list)
{
    QList<ArchiveObjectModel::Row> out;
    for (const auto &[id, name] : list)
        out.append({id, name, {}});
    return out;
}

// Row insertions and removals both carry parent, first and last, so arguments 1 and 2 are the
// inclusive range for either signal.
QList<QPair<int, int>> ranges(const QSignalSpy &spy)
{
    QList<QPair<int, int>> out;
    for (const QList<QVariant> &args : spy)
        out.append({args.at(1).toInt(), args.at(2).toInt()});
    return out;
}

} // namespace

class tst_ArchiveObjectModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removalsComeRunByRun();
    void appendDropsIdsAlreadyListed();
    void changesApplyInPlace();
    void filteredChangeUpdatesTheRowQuietly();
    void entriesWithoutRowsChangeNothing();
    void rowsOfObjects();
    void dataByRole();
    void sortsNaturallyWithNoObjectFirst();
    void eventNamesItsObjects();
};

void tst_ArchiveObjectModel::removalsComeRunByRun()
{
    ArchiveObjectModel model;
    QList<QPair<Archive::ObjectId, QString>> eight;
    for (Archive::ObjectId id = 0; id < 8; ++id)
        eight.append({id, QString::number(id)});
    model.appendObjects(rows(eight));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    bitvector set(8);
    for (const int row : {1, 2, 5, 6})
        set.set(size_t(row));
    model.removeRows(set);
    // Removal goes from the front: once rows 1 and 2 are gone, the old rows 5 and 6 stand at 3 and
    // 4, and that is what the second signal must say.
    QCOMPARE(ranges(removed), (QList<QPair<int, int>>{{1, 2}, {3, 4}}));
    QCOMPARE(rowTexts(model), (QStringList{"0", "3", "4", "7"}));
    // No bit set means no row to remove, and no signal.
    model.removeRows(bitvector(4));
    QCOMPARE(removed.count(), 2);
}

void tst_ArchiveObjectModel::appendDropsIdsAlreadyListed()
{
    ArchiveObjectModel model;
    model.appendObjects(rows({{4, "four"}}));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.appendObjects(rows({{4, "again"}, {9, "nine"}, {9, "nine again"}, {2, "two"}}));
    // Id 4 already has a row and the second 9 repeats one in the same batch, so 9 and 2 remain and
    // enter as rows 1 to 2 in one insertion. The first name given for an id wins.
    QCOMPARE(ranges(inserted), (QList<QPair<int, int>>{{1, 2}}));
    QCOMPARE(rowTexts(model), (QStringList{"four", "nine", "two"}));
    model.appendObjects(rows({{2, "two"}}));
    // A batch with nothing new announces no insertion at all.
    QCOMPARE(inserted.count(), 1);
}

// Renaming one object touches exactly its row; removed rows go and created rows come at the end
// in one insertion, in the order the change reports them.
void tst_ArchiveObjectModel::changesApplyInPlace()
{
    ScopedDatabase db;
    ItemModel model(db.id());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    Archive::performEdit(
        [&] {
            for (int value : {10, 20, 30}) {
                Archive::ObjectId id = Archive::NoObject;
                Archive::addObject(Items, id, Archive::ObjectPtr<>(new Item(value)), db.id());
            }
        },
        {}, {}, db.id());
    QCOMPARE(ranges(inserted), (QList<QPair<int, int>>{{0, 2}}));
    QCOMPARE(rowTexts(model), (QStringList{"Item 10", "Item 20", "Item 30"}));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    Archive::performEdit(
        [&] {
            // The three items received the ids 0, 1 and 2 in the order they were added, so this
            // edits "Item 20".
            Archive::ObjectPtr<Item> second = Archive::editObject(Items, 1, db.id());
            second->value = 21;
            Archive::removeObject(Items, Archive::findObject(Items, 0, db.id()), db.id());
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(Items, id, Archive::ObjectPtr<>(new Item(40)), db.id());
        },
        {}, {}, db.id());
    QCOMPARE(changed.count(), 1);
    // Row 1 is the position before the removal of row 0, so the change has to be announced first.
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
    QCOMPARE(ranges(removed), (QList<QPair<int, int>>{{0, 0}}));
    QCOMPARE(rowTexts(model), (QStringList{"Item 21", "Item 30", "Item 40"}));
    // The row must hold the object as it is after the edit, not the one it was created with.
    QCOMPARE(model.rowAt(0)->object.sequence(), Archive::findObject(Items, 1, db.id()).sequence());
}

void tst_ArchiveObjectModel::filteredChangeUpdatesTheRowQuietly()
{
    ScopedDatabase db;
    ItemModel model(db.id());
    Archive::performEdit(
        [&] {
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(Items, id, Archive::ObjectPtr<>(new Item(1)), db.id());
        },
        {}, {}, db.id());
    // Set after the insertion, so it affects just the edit below. Rejecting the change suppresses
    // dataChanged but not the update of the stored name.
    model.filter = [](const Archive::ArrayObjectChange &) { return false; };
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    Archive::performEdit([&] { Archive::ObjectPtr<Item>(Archive::editObject(Items, 0, db.id()))->value = 2; }, {}, {},
                         db.id());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rowTexts(model), QStringList{"Item 2"});
}

void tst_ArchiveObjectModel::entriesWithoutRowsChangeNothing()
{
    ScopedDatabase db;
    Archive::performEdit(
        [&] {
            for (int value : {1, 2}) {
                Archive::ObjectId id = Archive::NoObject;
                Archive::addObject(Items, id, Archive::ObjectPtr<>(new Item(value)), db.id());
            }
        },
        {}, {}, db.id());
    ItemModel model(db.id());
    // Object 1 is in the array but gets no row, so its edit and its removal below, committed
    // separately, find nothing to touch.
    model.appendObjects(rows({{0, "Item 1"}}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    Archive::performEdit([&] { Archive::ObjectPtr<Item>(Archive::editObject(Items, 1, db.id()))->value = 5; }, {}, {},
                         db.id());
    Archive::performEdit([&] { Archive::removeObject(Items, Archive::findObject(Items, 1, db.id()), db.id()); }, {}, {},
                         db.id());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(rowTexts(model), QStringList{"Item 1"});
}

void tst_ArchiveObjectModel::rowsOfObjects()
{
    ArchiveObjectModel model;
    model.appendObjects(rows({{7, "b"}, {3, "a"}}));
    ArchiveObjectSortFilterModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0);
    QCOMPARE(model.rowOfObject(3), 1);
    QCOMPARE(model.rowOfObject(5), -1);
    // The proxy answers with its own rows: sorted by name, "a" with id 3 comes before "b" with id
    // 7, the reverse of the source order.
    QCOMPARE(sorted.rowOfObject(3), 0);
    QCOMPARE(sorted.rowOfObject(5), -1);
    QCOMPARE(indexOfObject(&sorted, 7).row(), 1);
    QVERIFY(!indexOfObject(&sorted, 5).isValid());
    QCOMPARE(indexOfObject(&model, 7).row(), 0);
    QStandardItemModel other;
    // A model without archive objects gives an invalid index, and a proxy over it gives -1.
    QVERIFY(!indexOfObject(&other, 7).isValid());
    ArchiveObjectSortFilterModel overOther;
    overOther.setSourceModel(&other);
    QCOMPARE(overOther.rowOfObject(7), -1);
}

void tst_ArchiveObjectModel::dataByRole()
{
    ArchiveObjectModel model;
    model.appendObjects(rows({{12, "Twelve"}}));
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("Twelve"));
    QCOMPARE(index.data(ArchiveObjectModel::ObjectIdRole), QVariant(uint(12)));
    QVERIFY(!index.data(Qt::ToolTipRole).isValid());
    QVERIFY(!index.data(Qt::EditRole).isValid());
    // 257 is Qt::UserRole + 1; written as a number, it pins the value of the role.
    QCOMPARE(model.roleNames().value(257), QByteArray("objectId"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QCOMPARE(model.columnCount(), 1);
}

void tst_ArchiveObjectModel::sortsNaturallyWithNoObjectFirst()
{
    ArchiveObjectModel model;
    model.appendObjects(rows({{1, "Panorama 10"}, {2, "Panorama 2"}, {Archive::NoObject, "Zeta"}, {3, "Panorama 1"}}));
    ArchiveObjectSortFilterModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0);
    // Runs of digits compare as numbers, so 2 comes before 10, which a plain text comparison would
    // reverse. "Zeta" leads because its id is NoObject, whatever its name.
    QCOMPARE(rowTexts(sorted), (QStringList{"Zeta", "Panorama 1", "Panorama 2", "Panorama 10"}));
}

void tst_ArchiveObjectModel::eventNamesItsObjects()
{
    const ArchiveObjectEvent one(QEvent::User, 5, Archive::ObjectId(37));
    QCOMPARE(one.arrayId(), 5);
    // A single id becomes a bit set just long enough to hold it: 38 bits for id 37, with one set.
    QCOMPARE(one.objectIds().size(), size_t(38));
    QCOMPARE(one.objectIds().count(), size_t(1));
    QVERIFY(one.objectIds().test(37));
    QCOMPARE(one.singleObjectId(), Archive::ObjectId(37));
    bitvector two(10);
    two.set(2);
    two.set(4);
    // With two bits set, or none, there is no single object to name.
    QCOMPARE(ArchiveObjectEvent(QEvent::User, 5, two).singleObjectId(), Archive::NoObject);
    QCOMPARE(ArchiveObjectEvent(QEvent::User, 5, bitvector(10)).singleObjectId(), Archive::NoObject);
    // NoObject gives an empty set instead of one sized by its value.
    QCOMPARE(ArchiveObjectEvent(QEvent::User, 5, Archive::NoObject).objectIds().size(), size_t(0));
}

QTEST_MAIN(tst_ArchiveObjectModel)
#include "tst_archiveobjectmodel.moc"
