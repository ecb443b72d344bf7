/*
 * Exercises a container whose rows can be dragged into a new order, deleted, detached or created
 * by a drop from outside. The rows carry object names, so order() can state the expected result as
 * a list of names. Mouse drags go to the row itself, while outside drags are handed to the
 * container as viewport events. Layout changes take effect through posted events, so positions are
 * only meaningful after settle(), which the helpers call after each simulated step.
 */
#include "gui_kit/reorderablewidget.h"
#include "gui_kit/reorderablewidgetcontainer.h"

#include "dragevents.h"
#include "mouseevents.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// Needed for the row pointer to travel in a QVariant: QSignalSpy stores signal arguments that way,
// and deletingRowReportsIt() reads the pointer back with value().
Q_DECLARE_METATYPE(const ReorderableWidget *)

class tst_ReorderableWidgetContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dragReorders_data();
    void dragReorders();
    void shortPressChangesNothing();
    void draggedRowStaysInsideContents();
    void deletingRowReportsIt();
    void clearAndDestructionReportNothing();
    void dropInserts_data();
    void dropInserts();
    void baseAcceptsNoDrop();
    void dragLeaveRestoresBottomMargin();
    void detachedRowReportsNothing();
};

namespace {

// All rows have this fixed height and follow each other without spacing, so row n starts at n *
// 20. The positions in the data tables are built on that.
constexpr int rowHeight = 20;

class Row : public ReorderableWidget
{
public:
    // Handing the container to the base class is what adds the row, so creating a Row is enough
    // and callers need no insert call.
    Row(ReorderableWidgetContainer *container, const QString &name) : ReorderableWidget(container)
    {
        setObjectName(name);
        setFixedHeight(rowHeight);
    }
};

// Takes plain text and builds a row named after it.
class TextContainer : public ReorderableWidgetContainer
{
public:
    bool acceptsFormat(const QString &mimeType) const override { return mimeType == "text/plain"; }
    ReorderableWidget *widgetForDrop(const QMimeData *data) override { return new Row(this, data->text()); }
    // Drag events as the viewport hands them on.
    bool deliver(QEvent *event) { return viewportEvent(event); }
};

void settle(ReorderableWidgetContainer &container)
{
    // Handling one layout request can post further ones, for instance to a parent, so the round is
    // repeated. The null receiver covers every object of this thread, not just the container.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Applies whatever the layout still has pending, so that item geometries are current for the
    // caller.
    container.contentsWidget()->layout()->activate();
}

void prepare(ReorderableWidgetContainer &container, int rows)
{
    for (int row = 0; row < rows; ++row)
        new Row(&container, QString("r%1").arg(row));
    // The viewport is taller than the rows used here: four rows end at 80, which leaves empty
    // space for drops below the last one.
    container.resize(200, 200);
    container.show();
    settle(container);
}

QStringList order(const ReorderableWidgetContainer &container)
{
    QStringList names;
    for (int index = 0; index < container.count(); ++index) {
        QWidget *widget = container.widgetAt(index);
        // While a drag is under way a place can hold a gap without a widget. It is listed as "-",
        // so a gap left behind makes the comparison fail instead of crashing on null.
        names << (widget ? widget->objectName() : QString("-"));
    }
    return names;
}

// A move of the pressed row to a top edge, in contents coordinates.
void moveRowTop(ReorderableWidgetContainer &container, QWidget *row, const QPoint &pressPos, int top)
{
    // Mouse positions are relative to the row, which moves along, so the step is measured from its
    // present top. To bring a row from 20 to 45 after a press at (5, 5), the cursor goes to (5,
    // 30).
    dragTo(row, pressPos + QPoint(0, top - row->y()));
    settle(container);
}

// An outside drag of plain text that enters at y, moves there once the gap has opened, and drops.
bool dropText(TextContainer &container, int y)
{
    // The drag events refer to this object, so the whole drag has to end before the function
    // returns.
    QMimeData data;
    data.setText("new");
    return dragAndDropAt(
        data, y, [&](QEvent *event) { container.deliver(event); }, [&] { settle(container); });
}

} // namespace

void tst_ReorderableWidgetContainer::initTestCase()
{
    qRegisterMetaType<const ReorderableWidget *>();
}

void tst_ReorderableWidgetContainer::dragReorders_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<int>("to");
    // The slots start at 0, 20, 40 and 60. A top edge of 45 lies in the slot from 40 to 60, so the
    // row lands at index 2.
    QTest::newRow("second below the third") << 1 << QList<int>{45} << QStringList{"r0", "r2", "r1", "r3"} << 2;
    // -1 stands for no signal: the row leaves its place and comes back, so nothing was reordered.
    QTest::newRow("back where it began") << 1 << QList<int>{45, 20} << QStringList{"r0", "r1", "r2", "r3"} << -1;
    QTest::newRow("third to the top") << 2 << QList<int>{0} << QStringList{"r2", "r0", "r1", "r3"} << 0;
    // 75 already lies in the last slot, and 500 is far outside. The target index must stay at 3,
    // the last of four rows.
    QTest::newRow("first past the end") << 0 << QList<int>{75, 500} << QStringList{"r1", "r2", "r3", "r0"} << 3;
}

void tst_ReorderableWidgetContainer::dragReorders()
{
    QFETCH(int, from);
    QFETCH(QList<int>, tops);
    QFETCH(QStringList, result);
    QFETCH(int, to);
    TextContainer container;
    prepare(container, 4);
    QSignalSpy reordered(&container, &ReorderableWidgetContainer::widgetReordered);
    auto *row = static_cast<ReorderableWidget *>(container.widgetAt(from));
    const QPoint pressPos(5, 5);
    press(row, pressPos);
    for (int top : tops) {
        moveRowTop(container, row, pressPos, top);
        QVERIFY(row->isContainerDragging());
        // Lifting a row must neither lose its place nor add a second one, at any step of the drag.
        QCOMPARE(container.count(), 4);
    }
    // The row has followed the cursor, so the cursor is again at the press position in the row's
    // own coordinates.
    release(row, pressPos);
    settle(container);
    QVERIFY(!container.isDragging());
    QCOMPARE(order(container), result);
    QCOMPARE(reordered.count(), to == -1 ? 0 : 1);
    if (to != -1)
        QCOMPARE(reordered.at(0), QVariantList({from, to}));
}

void tst_ReorderableWidgetContainer::shortPressChangesNothing()
{
    TextContainer container;
    prepare(container, 3);
    QSignalSpy reordered(&container, &ReorderableWidgetContainer::widgetReordered);
    QWidget *row = container.widgetAt(0);
    press(row, QPoint(5, 5));
    // One pixel each way is too short to count as a drag, so neither a move nor a signal may
    // result.
    dragTo(row, QPoint(6, 6));
    release(row, QPoint(6, 6));
    // No press is left in progress: a right-button drag moves nothing.
    press(row, QPoint(5, 5), Qt::RightButton);
    // Qt reports no single button for a move; the held one is passed in the set of pressed
    // buttons.
    mouse(row, QEvent::MouseMove, QPoint(5, 60), Qt::NoButton, Qt::RightButton);
    release(row, QPoint(5, 60), Qt::RightButton);
    settle(container);
    QCOMPARE(order(container), QStringList({"r0", "r1", "r2"}));
    // The order alone would not reveal a row that kept its index but was left displaced on screen.
    QCOMPARE(row->y(), 0);
    QCOMPARE(reordered.count(), 0);
}

void tst_ReorderableWidgetContainer::draggedRowStaysInsideContents()
{
    TextContainer container;
    prepare(container, 4);
    QWidget *row = container.widgetAt(1);
    const QPoint pressPos(5, 5);
    press(row, pressPos);
    moveRowTop(container, row, pressPos, -300);
    QCOMPARE(row->y(), 0);
    moveRowTop(container, row, pressPos, 5000);
    // The lowest allowed top keeps the whole row visible: in contents 200 high it would be 180.
    QCOMPARE(row->y(), container.contentsWidget()->height() - rowHeight);
    release(row, pressPos);
}

void tst_ReorderableWidgetContainer::deletingRowReportsIt()
{
    TextContainer container;
    prepare(container, 3);
    QSignalSpy removed(&container, &ReorderableWidgetContainer::widgetRemoved);
    auto *row = static_cast<ReorderableWidget *>(container.widgetAt(1));
    // The address is saved as a number because the pointer must not be used once the row is
    // deleted. The signal's pointer likewise serves only to identify the row and is never
    // dereferenced here.
    const auto address = quintptr(row);
    delete row;
    // The report has to arrive during the deletion itself, since no events are processed in
    // between.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), 1);
    QCOMPARE(quintptr(removed.at(0).at(1).value<const ReorderableWidget *>()), address);
    QCOMPARE(order(container), QStringList({"r0", "r2"}));
}

void tst_ReorderableWidgetContainer::clearAndDestructionReportNothing()
{
    // Held by pointer so that the container can be destroyed while the spy still exists and would
    // record a late signal.
    auto container = std::make_unique<TextContainer>();
    prepare(*container, 3);
    QSignalSpy removed(container.get(), &ReorderableWidgetContainer::widgetRemoved);
    QPointer<QWidget> first = container->widgetAt(0);
    container->clear();
    QCOMPARE(container->count(), 0);
    // Deletion may be deferred, and no event loop runs here, so pending deletions are carried out
    // before checking that the row is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    new Row(container.get(), "late");
    // A plain widget among the rows is left alone when the container goes.
    container->insertWidget(new QLabel("plain"), 0);
    QCOMPARE(container->count(), 2);
    container.reset();
    QCOMPARE(removed.count(), 0);
}

void tst_ReorderableWidgetContainer::dropInserts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("empty container") << 0 << 10 << 0 << QStringList{"new"};
    // Rows start at 0, 20 and 40, so 25 falls into the second slot and the gap opens at index 1.
    // In the next case 150 is below the last row's end at 60, which appends at index 3.
    QTest::newRow("between the first rows") << 3 << 25 << 1 << QStringList{"r0", "new", "r1", "r2"};
    QTest::newRow("below the last row") << 3 << 150 << 3 << QStringList{"r0", "r1", "r2", "new"};
}

void tst_ReorderableWidgetContainer::dropInserts()
{
    QFETCH(int, rows);
    QFETCH(int, y);
    QFETCH(int, index);
    QFETCH(QStringList, result);
    TextContainer container;
    container.setAcceptDrops(true);
    prepare(container, rows);
    QSignalSpy dropped(&container, &ReorderableWidgetContainer::widgetDropped);
    QVERIFY(dropText(container, y));
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toInt(), index);
    QCOMPARE(order(container), result);
    QVERIFY(!container.isDragging());
}

void tst_ReorderableWidgetContainer::baseAcceptsNoDrop()
{
    ReorderableWidgetContainer container;
    container.setAcceptDrops(true);
    QMimeData data;
    data.setText("new");
    // Accepting drops in general is not enough: the base class takes no format, so a subclass has
    // to name the formats it wants.
    QVERIFY(!container.canAcceptDrop(&data));
    // Without acceptDrops even a format it takes is refused.
    TextContainer refusing;
    QVERIFY(!refusing.canAcceptDrop(&data));
    QVERIFY(!dropText(refusing, 10));
    QCOMPARE(refusing.count(), 0);
}

void tst_ReorderableWidgetContainer::dragLeaveRestoresBottomMargin()
{
    TextContainer container;
    container.setAcceptDrops(true);
    prepare(container, 3);
    QMimeData data;
    data.setText("new");
    QDragEnterEvent enter(QPoint(10, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    container.deliver(&enter);
    settle(container);
    // The gap opened above the first row.
    QCOMPARE(container.widgetAt(0), nullptr);
    QDragLeaveEvent leave;
    container.deliver(&leave);
    settle(container);
    QVERIFY(!container.isDragging());
    QCOMPARE(order(container), QStringList({"r0", "r1", "r2"}));
    auto *layout = static_cast<QBoxLayout *>(container.contentsWidget()->layout());
    // Item 3 follows the three rows and is the free strip at the bottom. It must be back at its
    // height of 10 and start at 60, right after the last row, with no room left over from the gap.
    QCOMPARE(layout->itemAt(3)->geometry().height(), 10);
    QCOMPARE(layout->itemAt(3)->geometry().top(), 3 * rowHeight);
}

void tst_ReorderableWidgetContainer::detachedRowReportsNothing()
{
    TextContainer container;
    prepare(container, 2);
    QSignalSpy removed(&container, &ReorderableWidgetContainer::widgetRemoved);
    // Until the row is detached, both this pointer and the parent container would delete it, so
    // detaching has to come before either of them goes away.
    std::unique_ptr<ReorderableWidget> row(static_cast<ReorderableWidget *>(container.widgetAt(0)));
    row->detachFromContainer();
    QCOMPARE(row->parent(), nullptr);
    QCOMPARE(container.count(), 1);
    // A detached row is no longer the container's concern, so deleting it must not count as a
    // removal, unlike in deletingRowReportsIt().
    row.reset();
    QCOMPARE(removed.count(), 0);
}

QTEST_MAIN(tst_ReorderableWidgetContainer)
#include "tst_reorderablewidgetcontainer.moc"
