/*
 * Runs an ObjectManagementWidget over a small in-memory list and checks that selection, opened
 * tabs and actions follow object ids, not row numbers. Rows go from an ArchiveObjectModel through
 * a sorting proxy into the panel, and the tests act on either end: clicks and keys on the panel,
 * or changes to the models. Panel and FakeTabModel record what the widget asks of them. The
 * results are then read both from the view's selection and from the panel's own record, a set of
 * ids and a list in the order of clicking, because the two have to agree after a change in the
 * source.
 */
#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/archiveobjectsortfiltermodel.h"
#include "gui_kit/archivetabbarmodel.h"
#include "gui_kit/objectmanagementwidget.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Tabs kept in the model itself; every request is recorded as "open <id>" or "show <id>".
class FakeTabModel : public ArchiveTabBarModel
{
public:
    // The request is recorded before the lookup, so asking for an object that already has a tab
    // shows up in calls but adds no second tab.
    void appendObjectTab(Archive::ObjectId id) override
    {
        calls << QString("open %1").arg(id);
        if (indexOfObject(id) < 0)
            addTab(QString::number(id), uint(id));
    }

    // Unlike appendObjectTab(), this also makes the tab current, adding it first if needed so that
    // the index passed on is valid.
    void setCurrentObject(Archive::ObjectId id) override
    {
        calls << QString("show %1").arg(id);
        if (indexOfObject(id) < 0)
            addTab(QString::number(id), uint(id));
        // The qualified name calls this base version directly, without virtual dispatch.
        OrvikTabBarModel::setCurrentIndex(indexOfObject(id));
    }

    QStringList calls;
};

class Panel : public ObjectManagementWidget
{
public:
    // Ids have to be below the capacity. Ten just covers the ids 0 to 9 that Objects hands out.
    explicit Panel(uint capacity = 10) : ObjectManagementWidget(capacity) {}

    using ObjectManagementWidget::listView;
    using ObjectManagementWidget::searchField;

    QList<uint> deleted;
    QList<uint> activated;

protected:
    void activate(const QModelIndex &index) override { activated << idForIndex(index); }
    uint idForIndex(const QModelIndex &index) const override
    {
        bool ok = false;
        // The flag tells a missing id from the id 0, which is a real object here (D); testing the
        // number alone would lose that object.
        const uint id = index.data(ArchiveObjectModel::ObjectIdRole).toUInt(&ok);
        return ok ? id : Archive::NoObject;
    }
    void deleteObjects(const bitvector &ids) override
    {
        // The set is walked from the lowest bit up, so deleted is in id order, whatever the order
        // of clicking.
        for (auto id = ids.find_first(); id != bitvector::npos; id = ids.find_next(id))
            deleted << uint(id);
    }
    QString title() const override { return "Object"; }
};

// Objects A..F with ids that are not their rows, listed by name as the panels list them.
struct Objects
{
    // The proxy is connected and sorting before the rows are added, so they reach it as
    // insertions. Ids differ from rows on purpose: row 0 holds id 4 and row 2 holds id 7, so code
    // that mixes up the two gives wrong names.
    Objects()
    {
        sorted.setSourceModel(&model);
        sorted.setDynamicSortFilter(true);
        sorted.sort(0);
        model.appendObjects({{4, "A", {}}, {2, "B", {}}, {7, "C", {}}, {0, "D", {}}, {9, "E", {}}, {5, "F", {}}});
    }

    // Declared before the proxy so that it is destroyed after it.
    ArchiveObjectModel model;
    ArchiveObjectSortFilterModel sorted;
};

// The names are sorted because selectedRows() promises no order; tests that care about order use
// selectionOrder() instead.
QStringList selectedNames(QListView *view)
{
    QStringList names;
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        names << index.data().toString();
    names.sort();
    return names;
}

// Lists the set bits in ascending order, so expected values have to be written in id order, not
// click order.
QList<Archive::ObjectId> ids(const bitvector &set)
{
    QList<Archive::ObjectId> out;
    for (auto id = set.find_first(); id != bitvector::npos; id = set.find_next(id))
        out << Archive::ObjectId(id);
    return out;
}

// Searches the model the view shows, so a row hidden by the search text is not found and gives an
// invalid index.
QModelIndex rowNamed(QListView *view, const QString &name)
{
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.first();
}

void click(QListView *view, const QString &name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QModelIndex index = rowNamed(view, name);
    QVERIFY2(index.isValid(), qPrintable(name));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

QRgb centreOf(const QVariant &decoration)
{
    // Draws the icon at 8 by 8 pixels and reads the one in the middle, which lies inside a dot if
    // there is one.
    return decoration.value<QIcon>().pixmap(8, 8).toImage().pixel(4, 4);
}

} // namespace

class tst_ObjectManagementWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesInTheSourceKeepTheSelection_data();
    void changesInTheSourceKeepTheSelection();
    void removedObjectLeavesSelectionAndOrder();
    void opensInSelectionOrder_data();
    void opensInSelectionOrder();
    void searchLeavingOneRowSelectsItAndReturnOpensIt();
    void arrowKeysInTheSearchField();
    void tabSwitchSelectsItsObject_data();
    void tabSwitchSelectsItsObject();
    void idsNotBelowTheCapacityAreIgnored_data();
    void idsNotBelowTheCapacityAreIgnored();
    void dotsMarkOpenAndCurrentObjects();
    void actionsFollowTheSelection();
};

void tst_ObjectManagementWidget::changesInTheSourceKeepTheSelection_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("re-sorted") << "resort";
    // The new name sorts before A and so moves all the other rows down by one. The removal in the
    // next row takes A away and moves them up.
    QTest::newRow("object added before") << "add";
    QTest::newRow("another object removed") << "remove";
}

void tst_ObjectManagementWidget::changesInTheSourceKeepTheSelection()
{
    QFETCH(QString, change);
    Objects objects;
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    click(panel.listView(), "B");
    click(panel.listView(), "E", Qt::ControlModifier);

    // Descending order moves B from row 1 to row 4 and E from row 4 to row 1. An order derived
    // from rows would turn into 9, 2.
    if (change == "resort")
        objects.sorted.sort(0, Qt::DescendingOrder);
    else if (change == "add")
        objects.model.appendObjects({{3, "0 first", {}}});
    else
        objects.model.removeRows(bitvector(uint64_t(objects.model.rowCount()), uint32_t(objects.model.rowOfObject(4))));

    QCOMPARE(selectedNames(panel.listView()), (QStringList{"B", "E"}));
    QCOMPARE(ids(panel.selectedIds()), (QList<Archive::ObjectId>{2, 9}));
    QCOMPARE(panel.selectionOrder(), (QList<Archive::ObjectId>{2, 9}));
}

void tst_ObjectManagementWidget::removedObjectLeavesSelectionAndOrder()
{
    Objects objects;
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    click(panel.listView(), "A");
    click(panel.listView(), "C", Qt::ControlModifier);
    click(panel.listView(), "B", Qt::ControlModifier);
    // The order is that of the clicks on A, C and B. As a plain id set the same selection reads 2,
    // 4, 7.
    QCOMPARE(panel.selectionOrder(), (QList<Archive::ObjectId>{4, 7, 2}));

    // removeRows() takes a set of source rows, not ids, so the id is turned into its row first:
    // object 7 is in source row 2.
    objects.model.removeRows(bitvector(uint64_t(objects.model.rowCount()), uint32_t(objects.model.rowOfObject(7))));

    QCOMPARE(selectedNames(panel.listView()), (QStringList{"A", "B"}));
    QCOMPARE(ids(panel.selectedIds()), (QList<Archive::ObjectId>{2, 4}));
    QCOMPARE(panel.selectionOrder(), (QList<Archive::ObjectId>{4, 2}));
}

void tst_ObjectManagementWidget::opensInSelectionOrder_data()
{
    QTest::addColumn<bool>("hasTabs");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("no tabs") << false << QStringList{"open 4", "open 7", "open 2"};
    // With a tab already open, the first object is shown at once and the others are only added.
    // Without tabs all three are added.
    QTest::newRow("tabs open") << true << QStringList{"show 4", "open 7", "open 2"};
}

void tst_ObjectManagementWidget::opensInSelectionOrder()
{
    QFETCH(bool, hasTabs);
    QFETCH(QStringList, calls);
    Objects objects;
    FakeTabModel tabs;
    if (hasTabs)
        tabs.addTab("F", uint(5));
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    panel.setTabBarModel(&tabs);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    click(panel.listView(), "A");
    click(panel.listView(), "C", Qt::ControlModifier);
    click(panel.listView(), "B", Qt::ControlModifier);
    // Polled, because the action need not be enabled by the time the click returns.
    QTRY_VERIFY(panel.findChild<QAction *>("openAction")->isEnabled());

    panel.findChild<QAction *>("openAction")->trigger();

    QCOMPARE(tabs.calls, calls);
    // Either way the object clicked first ends up in front, and F's tab, where there was one,
    // stays open behind it.
    QCOMPARE(tabs.tabData(tabs.currentIndex()), QVariant(uint(4)));
    QCOMPARE(tabs.count(), hasTabs ? 4 : 3);
}

void tst_ObjectManagementWidget::searchLeavingOneRowSelectsItAndReturnOpensIt()
{
    Objects objects;
    // Both names contain "ab" when case is ignored, and none of A to F does. Two rows therefore
    // remain after two letters, and the third leaves Abc alone.
    objects.model.appendObjects({{1, "Cab", {}}, {3, "Abc", {}}});
    FakeTabModel tabs;
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    panel.setTabBarModel(&tabs);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    QTest::keyClicks(panel.searchField(), "ab");
    QCOMPARE(panel.listView()->model()->rowCount(), 2);
    // Nothing is selected while several rows match; only a single remaining row is picked without
    // a click.
    QVERIFY(selectedNames(panel.listView()).isEmpty());
    QTest::keyClicks(panel.searchField(), "c");

    QCOMPARE(panel.listView()->model()->rowCount(), 1);
    QCOMPARE(selectedNames(panel.listView()), QStringList{"Abc"});
    QCOMPARE(panel.listView()->currentIndex().data().toString(), QString("Abc"));
    QTest::keyClick(panel.searchField(), Qt::Key_Return);
    QCOMPARE(tabs.calls, QStringList{"open 3"});
}

void tst_ObjectManagementWidget::arrowKeysInTheSearchField()
{
    Objects objects;
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    // With nothing selected, Up starts at the last row and Down at the first. At the ends the
    // selection stays where it is instead of wrapping round. The keys go to the search field, yet
    // it is the list that moves.
    QTest::keyClick(panel.searchField(), Qt::Key_Up);
    QCOMPARE(selectedNames(panel.listView()), QStringList{"F"});
    QTest::keyClick(panel.searchField(), Qt::Key_Down);
    QCOMPARE(selectedNames(panel.listView()), QStringList{"F"});
    QTest::keyClick(panel.searchField(), Qt::Key_Up);
    QCOMPARE(selectedNames(panel.listView()), QStringList{"E"});

    // Clears the current index along with the selection, so the next key starts from nothing
    // again.
    panel.listView()->selectionModel()->clear();
    QTest::keyClick(panel.searchField(), Qt::Key_Down);
    QCOMPARE(selectedNames(panel.listView()), QStringList{"A"});
    QTest::keyClick(panel.searchField(), Qt::Key_Up);
    QCOMPARE(selectedNames(panel.listView()), QStringList{"A"});
}

void tst_ObjectManagementWidget::tabSwitchSelectsItsObject_data()
{
    QTest::addColumn<QString>("search");
    QTest::newRow("unfiltered") << "";
    QTest::newRow("filtered") << "c";
}

void tst_ObjectManagementWidget::tabSwitchSelectsItsObject()
{
    QFETCH(QString, search);
    Objects objects;
    // Keeps a second match for "c". With C as the only row left, the search would select it by
    // itself and the tab switch would prove nothing.
    objects.model.appendObjects({{1, "Cab", {}}});
    FakeTabModel tabs;
    tabs.addTab("A", uint(4));
    tabs.addTab("C", uint(7));
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    panel.setTabBarModel(&tabs);
    // Attaching the tabs already selects the current tab's object; no switch is needed for that.
    QCOMPARE(selectedNames(panel.listView()), QStringList{"A"});
    panel.searchField()->setText(search);

    // In the filtered row A is hidden by now, so the selection has to move on from an object that
    // is no longer listed.
    tabs.setCurrentIndex(1);

    QCOMPARE(selectedNames(panel.listView()), QStringList{"C"});
    QCOMPARE(panel.listView()->currentIndex().data().toString(), QString("C"));
    QCOMPARE(ids(panel.selectedIds()), QList<Archive::ObjectId>{7});
}

void tst_ObjectManagementWidget::idsNotBelowTheCapacityAreIgnored_data()
{
    QTest::addColumn<uint>("id");
    // The panel has the default capacity of 10, so 9 is the last id that fits and 10 the first
    // that does not.
    QTest::newRow("capacity") << 10u;
    QTest::newRow("far above") << 4000000000u;
    QTest::newRow("no object") << uint(Archive::NoObject);
}

void tst_ObjectManagementWidget::idsNotBelowTheCapacityAreIgnored()
{
    QFETCH(uint, id);
    Objects objects;
    objects.model.appendObjects({{id, "0 outside", {}}});
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    // The view selects the outside row too; it is the panel that has to leave its id out of the
    // set and the order.
    panel.listView()->selectAll();
    QCOMPARE(ids(panel.selectedIds()), (QList<Archive::ObjectId>{0, 2, 4, 5, 7, 9}));
    QVERIFY(!panel.selectionOrder().contains(id));

    // The reselection after a removal walks every row again.
    objects.model.removeRows(bitvector(uint64_t(objects.model.rowCount()), uint32_t(objects.model.rowOfObject(9))));
    QCOMPARE(ids(panel.selectedIds()), (QList<Archive::ObjectId>{0, 2, 4, 5, 7}));
    QCOMPARE(panel.selectionOrder().size(), 5);
}

void tst_ObjectManagementWidget::dotsMarkOpenAndCurrentObjects()
{
    Objects objects;
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    QAbstractItemModel *list = panel.listView()->model();
    // Without a tab model there is no decoration at all and the open action is hidden.
    QVERIFY(!rowNamed(panel.listView(), "A").data(Qt::DecorationRole).isValid());
    QVERIFY(!panel.findChild<QAction *>("openAction")->isVisible());

    FakeTabModel tabs;
    tabs.addTab("A", uint(4));
    tabs.addTab("C", uint(7));
    panel.setTabBarModel(&tabs);
    const QPalette palette = QApplication::palette();
    // The current tab's object has a dot in the link colour, other open ones in the mid colour,
    // and an object without a tab is transparent in the middle.
    QCOMPARE(centreOf(rowNamed(panel.listView(), "A").data(Qt::DecorationRole)), palette.color(QPalette::Link).rgba());
    QCOMPARE(centreOf(rowNamed(panel.listView(), "C").data(Qt::DecorationRole)), palette.color(QPalette::Mid).rgba());
    QCOMPARE(qAlpha(centreOf(rowNamed(panel.listView(), "B").data(Qt::DecorationRole))), 0);

    // Reading the decoration gives the new colour even if no signal was sent, so the spy checks
    // separately that the view is told to repaint.
    QSignalSpy repaint(list, &QAbstractItemModel::dataChanged);
    tabs.setCurrentIndex(1);
    QVERIFY(!repaint.isEmpty());
    QCOMPARE(centreOf(rowNamed(panel.listView(), "C").data(Qt::DecorationRole)), palette.color(QPalette::Link).rgba());
    QCOMPARE(centreOf(rowNamed(panel.listView(), "A").data(Qt::DecorationRole)), palette.color(QPalette::Mid).rgba());

    // Detaching takes the dots away. It also has to come before the end of the test, where tabs,
    // declared after the panel, is destroyed first.
    panel.setTabBarModel(nullptr);
    QVERIFY(!rowNamed(panel.listView(), "A").data(Qt::DecorationRole).isValid());
}

void tst_ObjectManagementWidget::actionsFollowTheSelection()
{
    Objects objects;
    Panel panel;
    panel.setSourceModel(&objects.sorted);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *duplicate = panel.findChild<QAction *>("duplicateAction");
    auto *remove = panel.findChild<QAction *>("deleteAction");
    QVERIFY(!remove->isEnabled());
    QCOMPARE(duplicate->text(), QString("Duplicate"));
    QVERIFY(duplicate->toolTip().startsWith("Duplicate   "));

    click(panel.listView(), "A");
    QTRY_VERIFY(duplicate->isEnabled());
    QVERIFY(remove->isEnabled());
    click(panel.listView(), "B", Qt::ControlModifier);
    // Two selected objects switch duplicating off, while DuplicateSeveral allows it for more than
    // one. The third click after setting it makes the selection change again.
    QTRY_VERIFY(!duplicate->isEnabled());
    panel.setActionVisible(ObjectManagementWidget::DuplicateSeveral, true);
    click(panel.listView(), "C", Qt::ControlModifier);
    QTRY_VERIFY(duplicate->isEnabled());
    remove->trigger();
    // The clicks were on 4, 2 and 7; the ids arrive in ascending order because they are passed as
    // a set.
    QCOMPARE(panel.deleted, (QList<uint>{2, 4, 7}));

    panel.setActionVisible(ObjectManagementWidget::DuplicateOffered, false);
    QVERIFY(!duplicate->isVisible());

    // Empties only the panel's own record. The view keeps its three rows selected, so here the two
    // differ on purpose.
    panel.clearSelectedIds();
    QVERIFY(panel.selectionOrder().isEmpty());
    QCOMPARE(selectedNames(panel.listView()).size(), 3);
}

QTEST_MAIN(tst_ObjectManagementWidget)
#include "tst_objectmanagementwidget.moc"
