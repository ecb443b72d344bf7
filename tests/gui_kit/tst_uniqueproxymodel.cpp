/*
 * Tests a list proxy that shows each distinct value of a source model's top-level rows once, in
 * the order of first appearance. Several source rows can map to one proxy row, while the way back
 * leads to the first of them. The proxy compares the values of one role and rebuilds itself with a
 * model reset when the source or the role changes. The tests therefore count resets as well as
 * reading the rows, and end with a source that is deleted or replaced.
 */
#include "gui_kit/uniqueproxymodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

class tst_UniqueProxyModel : public QObject
{
    Q_OBJECT

private:
    static QStringList proxyTexts(const UniqueProxyModel &proxy)
    {
        QStringList texts;
        for (int row = 0; row < proxy.rowCount(); ++row)
            texts << proxy.index(row, 0).data().toString();
        return texts;
    }

private Q_SLOTS:
    void collapsesRepeatedValuesInFirstOrder()
    {
        QStringListModel source({"A", "B", "A", "C"});
        UniqueProxyModel proxy;
        // Attached before the source is set, so it also watches the first rebuild. Broken model
        // rules show up as test failures.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&source);

        QCOMPARE(proxyTexts(proxy), QStringList({"A", "B", "C"}));
        QCOMPARE(proxy.rowCount(proxy.index(0, 0)), 0);
        QCOMPARE(proxy.mapToSource(proxy.index(0, 0)).row(), 0);
        QCOMPARE(proxy.mapToSource(proxy.index(2, 0)).row(), 3);
        // "A" stands in source rows 0 and 2. Both belong to proxy row 0, which leads back to row
        // 0; "C" in source row 3 becomes proxy row 2.
        QCOMPARE(proxy.mapFromSource(source.index(2, 0)).row(), 0);
        QCOMPARE(proxy.mapFromSource(source.index(3, 0)).row(), 2);
        QVERIFY(!proxy.index(3, 0).isValid());
        QVERIFY(!proxy.index(0, 1).isValid());
        QVERIFY(!proxy.index(0, 0, proxy.index(0, 0)).isValid());
        QVERIFY(!proxy.parent(proxy.index(0, 0)).isValid());
    }

    void renamingTheOnlyRowOfAValueRemovesIt()
    {
        QStringListModel source({"A", "B", "A", "C"});
        UniqueProxyModel proxy;
        proxy.setSourceModel(&source);
        QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);

        // The source becomes A, C, A, C. "B" disappears, and "C" now appears first in source row
        // 1, so proxy row 1 leads there and no longer to row 3.
        source.setData(source.index(1, 0), "C");

        QCOMPARE(resets.count(), 1);
        QCOMPARE(proxyTexts(proxy), QStringList({"A", "C"}));
        QCOMPARE(proxy.mapFromSource(source.index(1, 0)).row(), 1);
        QCOMPARE(proxy.mapToSource(proxy.index(1, 0)).row(), 1);
    }

    void insertedAndRemovedRowsRebuild()
    {
        QStringListModel source({"A", "B"});
        UniqueProxyModel proxy;
        proxy.setSourceModel(&source);

        // The new row is empty until setData() fills it, so the proxy has to follow two changes
        // before it reads C, A, B.
        source.insertRows(0, 1);
        source.setData(source.index(0, 0), "C");
        QCOMPARE(proxyTexts(proxy), QStringList({"C", "A", "B"}));
        source.removeRows(1, 2);
        QCOMPARE(proxyTexts(proxy), QStringList({"C"}));
    }

    void sameRoleDoesNotRebuild()
    {
        QStringListModel source({"A"});
        UniqueProxyModel proxy;
        proxy.setSourceModel(&source);
        QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);

        // The display role is already in use, so setting it again must not reset the model and
        // cost the views their selection.
        proxy.setRole(Qt::DisplayRole);
        QCOMPARE(resets.count(), 0);
        proxy.setRole(Qt::ToolTipRole);
        QCOMPARE(resets.count(), 1);
    }

    void otherRoleAndInvalidValues()
    {
        QStandardItemModel source;
        // An invalid value counts as a value of its own. The distinct ones are 3, invalid and 4,
        // first found in source rows 0, 1 and 3, and the second invalid one in row 4 joins proxy
        // row 1.
        const QList<QVariant> numbers{3, QVariant(), 3, 4, QVariant()};
        for (const QVariant &number : numbers) {
            auto *item = new QStandardItem("row");
            if (number.isValid())
                item->setData(number, Qt::UserRole);
            source.appendRow(item);
        }
        UniqueProxyModel proxy;
        proxy.setSourceModel(&source);
        // Under the display role the five items all read "row", so they collapse into one.
        QCOMPARE(proxy.rowCount(), 1);

        proxy.setRole(Qt::UserRole);
        QCOMPARE(proxy.rowCount(), 3);
        QCOMPARE(proxy.mapToSource(proxy.index(1, 0)).row(), 1);
        QCOMPARE(proxy.mapFromSource(source.index(4, 0)).row(), 1);
        QCOMPARE(proxy.mapToSource(proxy.index(2, 0)).row(), 3);

        // Child rows of a tree source are not part of the list.
        source.item(0)->appendRow(new QStandardItem("child"));
        QCOMPARE(proxy.rowCount(), 3);
        // The child is row 0 of its parent. Mapping by row number alone would wrongly give the
        // proxy row of its parent, so the parent has to be checked.
        QVERIFY(!proxy.mapFromSource(source.item(0)->child(0)->index()).isValid());
    }

    void deletedSourceLeavesItEmpty()
    {
        // On the heap, so that it can be deleted while the proxy still exists.
        auto *source = new QStringListModel({"A", "B"});
        UniqueProxyModel proxy;
        proxy.setSourceModel(source);
        QCOMPARE(proxy.rowCount(), 2);

        delete source;

        QVERIFY(!proxy.sourceModel());
        QCOMPARE(proxy.rowCount(), 0);
        QCOMPARE(proxy.columnCount(), 0);
        QVERIFY(!proxy.index(0, 0).isValid());
    }

    void replacedSourceNoLongerDrivesIt()
    {
        QStringListModel first({"A", "A"});
        QStringListModel second({"X", "Y"});
        UniqueProxyModel proxy;
        proxy.setSourceModel(&first);
        proxy.setSourceModel(&second);
        QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);

        // This change would cause a rebuild if the proxy were still connected to its first source.
        first.setData(first.index(0, 0), "B");

        QCOMPARE(resets.count(), 0);
        QCOMPARE(proxyTexts(proxy), QStringList({"X", "Y"}));
    }
};

QTEST_MAIN(tst_UniqueProxyModel)
#include "tst_uniqueproxymodel.moc"
