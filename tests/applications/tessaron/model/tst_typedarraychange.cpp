/*
 * Feeds hand-made array change signals to TypedArrayChange<Vesk::Panorama> and checks which
 * changes end up in its added, removed and changed lists. A data row gives two-letter codes;
 * sorted() turns them into pairs of object versions, puts them into a change set and compares the
 * ids in the three lists with the expected ones. A last test takes a default-constructed signal.
 */
#include "model/panorama.h"
#include "model/playlist.h"
#include "model/typedarraychange.h"

#include <QtTest>

#include <memory>

using Archive::ObjectPtr;

// Each change of a signal is written as two letters, its old and its new version: P a panorama,
// L a playlist (another class), - null, r the removed marker, e the empty marker. Object ids
// are the positions of the changes.
class tst_TypedArrayChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sorted_data();
    void sorted();
    void emptySignal();

private:
    // Null and the markers return before setObjectId(), as there is no object to number. Each P or
    // L is a fresh allocation, so "PP" gives two distinct objects that share one id.
    static ObjectPtr<> version(QChar code, int id)
    {
        Archive::ObjectBase *object = nullptr;
        switch (code.toLatin1()) {
        case 'P':
            object = new Vesk::Panorama;
            break;
        case 'L':
            object = new Vesk::Playlist;
            break;
        case 'r':
            return ObjectPtr<>::removedMarker();
        case 'e':
            return ObjectPtr<>::marker(ObjectPtr<>::Empty);
        default:
            return ObjectPtr<>();
        }
        object->setObjectId(Archive::ObjectId(id));
        return ObjectPtr<>(object);
    }

    static QList<int> ids(const std::vector<ObjectPtr<Vesk::Panorama>> &list)
    {
        QList<int> result;
        for (const auto &p : list)
            result << int(p.objectId());
        return result;
    }
};

void tst_TypedArrayChange::sorted_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<QList<int>>("changed");
    QTest::newRow("added, changed, removed")
        << QStringList{"-P", "PP", "P-"} << QList<int>{0} << QList<int>{2} << QList<int>{1};
    // "rP" and "eP" sort like "-P", and "Pr" and "Pe" like "P-". "re" has no panorama on either
    // side, so id 4 appears in no list.
    QTest::newRow("markers count as unset")
        << QStringList{"rP", "eP", "Pr", "Pe", "re"} << QList<int>{0, 1} << QList<int>{2, 3} << QList<int>{};
    QTest::newRow("added of another class dropped")
        << QStringList{"-L", "-P"} << QList<int>{1} << QList<int>{} << QList<int>{};
    QTest::newRow("removed of another class dropped")
        << QStringList{"L-", "P-"} << QList<int>{} << QList<int>{1} << QList<int>{};
    // A change with a panorama on one side sorts by that side: "LP" is an addition (id 0) and "PL"
    // a removal (id 1). "LL" is dropped.
    QTest::newRow("changed only when both cast")
        << QStringList{"LP", "PL", "LL", "PP"} << QList<int>{0} << QList<int>{1} << QList<int>{3};
    QTest::newRow("in the order of the change set")
        << QStringList{"PP", "-P", "PP", "-P", "P-", "P-"} << QList<int>{1, 3} << QList<int>{4, 5}
        << QList<int>{0, 2};
}

void tst_TypedArrayChange::sorted()
{
    QFETCH(QStringList, changes);
    QFETCH(QList<int>, added);
    QFETCH(QList<int>, removed);
    QFETCH(QList<int>, changed);
    auto set = std::make_shared<Archive::ArrayChangeSet>();
    // The change set takes the new version before the old one, so the second letter is passed
    // first: "-P" becomes a panorama followed by null.
    for (int i = 0; i < changes.size(); ++i)
        set->insert({Archive::ObjectId(i), version(changes[i][1], i), version(changes[i][0], i)});
    const TypedArrayChange<Vesk::Panorama> change(Archive::ArrayChangeSignal(3, 2, set));
    QCOMPARE(change.databaseId, 3);
    QCOMPARE(change.arrayId, 2);
    QCOMPARE(ids(change.added), added);
    QCOMPARE(ids(change.removed), removed);
    QList<int> changedIds;
    for (const auto &[previous, next] : change.changed) {
        // Equal ids with different pointers show that the pair carries both versions, not one of
        // them twice.
        QCOMPARE(previous.objectId(), next.objectId());
        QVERIFY(previous.get() != next.get());
        changedIds << int(next.objectId());
    }
    QCOMPARE(changedIds, changed);
}

void tst_TypedArrayChange::emptySignal()
{
    const TypedArrayChange<Vesk::Panorama> change{Archive::ArrayChangeSignal()};
    QVERIFY(change.added.empty() && change.removed.empty() && change.changed.empty());
}

QTEST_GUILESS_MAIN(tst_TypedArrayChange)
#include "tst_typedarraychange.moc"
