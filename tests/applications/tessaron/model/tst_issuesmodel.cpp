/*
 * Tests the list model through which a tracker shows its issues, one row per object that has any.
 * Issues are put in with setIssues() and reach the model's rows at publishNow(), so each test
 * publishes before it expects a row. The roles then give the joined texts, the object's tag and
 * name, and the target to jump to.
 */
#include "model/issuesmodel.h"

#include "issuetesthelpers.h"

#include <QtTest>

using Vesk::IssueRecord;
using IssueTest::NamingTracker;
using Vesk::IssuesModel;

namespace {

// The tracker names the entry itself: a name in the record is not kept.
IssueRecord record(const QStringList &texts, const Archive::ObjectTag &target = Archive::ObjectTag())
{
    IssueRecord r = IssueTest::issues(texts, target);
    r.name = QStringLiteral("ignored");
    return r;
}

} // namespace

class tst_IssuesModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rolesOfARow();
    void targetFallsBackToTheObject_data();
    void targetFallsBackToTheObject();
    void rowsFollowTheEntryOrder();
    void removedEntryShowsNothingUntilRefresh();
    void outOfRangeGivesNothing();
};

void tst_IssuesModel::rolesOfARow()
{
    NamingTracker tracker;
    // The issues belong to object 3 of array 6, while their target is object 9 of array 5.
    // Different numbers keep the roles for the two tags from being mistaken for each other.
    tracker.setIssues(6, 3, record({QStringLiteral("first"), QStringLiteral("second")}, {0, 5, 9}));
    tracker.publishNow();
    IssuesModel *model = tracker.model();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex index = model->index(0);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("first\nsecond"));
    QCOMPARE(index.data(Qt::UserRole + 1).value<Archive::ObjectTag>(), Archive::ObjectTag(0, 6, 3));
    QCOMPARE(index.data(Qt::UserRole + 2).toString(), QStringLiteral("Object 6.3"));
    QCOMPARE(index.data(Qt::UserRole + 3).value<Archive::ObjectTag>(), Archive::ObjectTag(0, 5, 9));
    QVERIFY(!index.data(Qt::UserRole + 4).isValid());
    QVERIFY(!index.data(Qt::DecorationRole).isValid());
    // value() can convert or fall back to a default, so the type name is checked separately to
    // show that the variant really holds an ObjectTag.
    QCOMPARE(index.data(Qt::UserRole + 1).typeName(), "Archive::ObjectTag");
}

void tst_IssuesModel::targetFallsBackToTheObject_data()
{
    // A target counts only when database, array and object are all set. Each row leaves out one
    // part, or all of them, and must lead back to the object with the issues, here object 4 of
    // array 3.
    QTest::addColumn<Archive::ObjectTag>("target");
    QTest::newRow("all -1") << Archive::ObjectTag();
    QTest::newRow("database -1") << Archive::ObjectTag(-1, 5, 9);
    QTest::newRow("array -1") << Archive::ObjectTag(0, Archive::NoArray, 9);
    QTest::newRow("object -1") << Archive::ObjectTag(0, 5, Archive::NoObject);
}

void tst_IssuesModel::targetFallsBackToTheObject()
{
    QFETCH(Archive::ObjectTag, target);
    NamingTracker tracker;
    tracker.setIssues(3, 4, record({QStringLiteral("x")}, target));
    tracker.publishNow();
    const QModelIndex index = tracker.model()->index(0);
    QCOMPARE(index.data(Qt::UserRole + 3).value<Archive::ObjectTag>(),
             index.data(Qt::UserRole + 1).value<Archive::ObjectTag>());
}

void tst_IssuesModel::rowsFollowTheEntryOrder()
{
    NamingTracker tracker;
    // The spy is in place before the first change, so the single reset counted below covers three
    // setIssues() calls and one publish.
    QSignalSpy resets(tracker.model(), &QAbstractItemModel::modelReset);
    // Added in the reverse of the expected order. Rows sort by array and then by object: 3.2, 3.8,
    // 6.1, which reads a, b, c.
    tracker.setIssues(6, 1, record({QStringLiteral("c")}));
    tracker.setIssues(3, 8, record({QStringLiteral("b")}));
    tracker.setIssues(3, 2, record({QStringLiteral("a")}));
    QCOMPARE(tracker.model()->rowCount(), 0);
    tracker.publishNow();
    QCOMPARE(resets.count(), 1);
    QStringList texts;
    for (int row = 0; row < tracker.model()->rowCount(); ++row)
        texts << tracker.model()->index(row).data().toString();
    QCOMPARE(texts, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

void tst_IssuesModel::removedEntryShowsNothingUntilRefresh()
{
    NamingTracker tracker;
    tracker.setIssues(5, 1, record({QStringLiteral("gone soon")}));
    tracker.publishNow();
    // An empty record removes the entry at once, but the row count stays at 1 until the next
    // publish. A view may still ask for that row in between, and must get empty strings.
    tracker.setIssues(5, 1, record({}));
    QCOMPARE(tracker.model()->rowCount(), 1);
    const QModelIndex index = tracker.model()->index(0);
    QCOMPARE(index.data(Qt::UserRole + 2).toString(), QString());
    QCOMPARE(index.data().toString(), QString());
    tracker.publishNow();
    QCOMPARE(tracker.model()->rowCount(), 0);
}

void tst_IssuesModel::outOfRangeGivesNothing()
{
    NamingTracker tracker;
    tracker.setIssues(5, 1, record({QStringLiteral("x")}));
    tracker.publishNow();
    // Covers an invalid index and row 1 of a model whose one row is 0; both must give an invalid
    // variant rather than read past the entries.
    QVERIFY(!tracker.model()->data(QModelIndex(), Qt::DisplayRole).isValid());
    QVERIFY(!tracker.model()->data(tracker.model()->index(1), Qt::DisplayRole).isValid());
}

QTEST_GUILESS_MAIN(tst_IssuesModel)
#include "tst_issuesmodel.moc"
