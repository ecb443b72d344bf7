/*
 * Checks the preset list's mouse use, keyboard moves, scroll ranges, hit testing, rubber band and
 * painting. The view starts read-only, where a click or a drag uses an item; tests that need a
 * lasting selection of several items call setReadOnly(0) first. Most tests call fill(), which adds
 * the items, shows the view and confirms four columns, since the expected rows and pixels are
 * worked out from grid cells of 48 x 72 and list rows 40 high.
 */
#include "gui_kit/presetlistview.h"
#include "gui_kit/presetlistviewitempainter.h"
#include "mouseevents.h"
#include "paintcounter.h"

#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

// Opens up protected parts of the view so that tests can call them directly, without going through
// key or mouse events.
class ExposedView : public PresetListView
{
public:
    // Takes an int because the test rows store one; the CursorAction type itself is protected.
    QModelIndex move(int action) { return moveCursor(CursorAction(action), Qt::NoModifier); }
    using PresetListView::startDrag;
    enum Move {
        Up = MoveUp, Down = MoveDown, Left = MoveLeft, Right = MoveRight, Home = MoveHome, End = MoveEnd,
        PageDown = MovePageDown, Next = MoveNext, Previous = MovePrevious
    };
    // The rectangle is passed on as it is, so a band drawn to the left or upwards has its right or
    // bottom before its left or top.
    void band(const QRect &rect) { setSelection(rect, QItemSelectionModel::ClearAndSelect); }
    bool idle() const { return state() == NoState; }
};

// Counts the paintings of each kind, so a test can see which ones ran.
class CountingPainter : public PresetListViewItemPainter
{
public:
    // The count lives in the test, which can then read and reset it while the view uses the
    // painter.
    explicit CountingPainter(int *expanded) : m_expanded(expanded) {}
    void paintExpandedSelection(QPainter *painter, const QRectF &cell, const QModelIndex &index,
                                const QBrush &brush) override
    {
        ++*m_expanded;
        PresetListViewItemPainter::paintExpandedSelection(painter, cell, index, brush);
    }

private:
    int *m_expanded;
};

} // namespace

class tst_PresetListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void readOnlyClickUsesTheItem_data();
    void readOnlyClickUsesTheItem();
    void readOnlyDragHandsOverTheData();
    void readOnlyRightReleaseInEmptySpaceClears();
    void twoSelectedItemsDragNothing();
    void moveCursor_data();
    void moveCursor();
    void narrowViewportScrollsSideways();
    void removedRowsLeaveTheScrollRange();
    void indexAtAndVisualRect();
    void rubberBandInEmptySpaceSelectsNothing();
    void rubberBandSelectsABlock();
    void scrollToBeforeShowing();
    void oneSelectedGridItemComesToRest();

private:
    void fill(int count);

    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<ExposedView> view;
};

void tst_PresetListView::init()
{
    model = std::make_unique<QStandardItemModel>();
    view = std::make_unique<ExposedView>();
    view->setModel(model.get());
    // A scroll bar would take width from the viewport, and 4 x 48 = 192 pixels would no longer
    // hold four columns.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Four 48-pixel cells a row.
    view->resize(4 * 48, 3 * 72);
}

void tst_PresetListView::cleanup()
{
    // The view goes first, while the model it shows still exists.
    view.reset();
    model.reset();
}

void tst_PresetListView::fill(int count)
{
    for (int row = 0; row < count; ++row) {
        auto *item = new QStandardItem(QString("Preset %1").arg(row));
        // The drag tests need items that may be dragged.
        item->setDragEnabled(true);
        model->appendRow(item);
    }
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // The tests count on this: item n is in column n % 4 and grid row n / 4.
    QCOMPARE(view->columnCount(), 4);
}

void tst_PresetListView::readOnlyClickUsesTheItem_data()
{
    QTest::addColumn<QPoint>("releaseAt");
    QTest::newRow("on the item") << QPoint(20, 20);
    // x = 50 is already in the second cell, which starts at 48, but only 30 pixels from the press.
    // It still counts as a click on the first item.
    QTest::newRow("off the item, within the drag distance") << QPoint(20 + 30, 20);
}

void tst_PresetListView::readOnlyClickUsesTheItem()
{
    QFETCH(QPoint, releaseAt);
    fill(8);
    // Made larger than the 30 pixels moved, so that no drag starts.
    QApplication::setStartDragDistance(100);
    QSignalSpy used(view.get(), &PresetListView::presetPaintRequest);
    QSignalSpy dragged(view.get(), &PresetListView::dragStarted);
    QWidget *viewport = view->viewport();
    press(viewport, QPoint(20, 20));
    dragTo(viewport, QPoint(25, 20));
    dragTo(viewport, releaseAt);
    release(viewport, releaseAt);
    // Put back before the checks, because a failing check leaves the function at once and the
    // setting holds for the whole application.
    QApplication::setStartDragDistance(10);
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.first().first().toModelIndex().row(), 0);
    QCOMPARE(dragged.count(), 0);
    // A read-only click uses the item but leaves nothing selected.
    QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
    QVERIFY(view->idle());
}

// In a read-only view a drag also uses the pressed item, once, and passes its data on through
// dragStarted().
void tst_PresetListView::readOnlyDragHandsOverTheData()
{
    fill(8);
    QSignalSpy used(view.get(), &PresetListView::presetPaintRequest);
    std::unique_ptr<QMimeData> data;
    // The receiver of the signal takes over the mime data, so it is kept in a unique_ptr.
    connect(view.get(), &PresetListView::dragStarted, this,
            [&data](QWidget *, QMimeData *mime) { data.reset(mime); });
    QWidget *viewport = view->viewport();
    const QPoint second(48 + 20, 20);
    press(viewport, second);
    dragTo(viewport, second + QPoint(1, 0));
    // Five pixels past the start distance, so this move must start the drag.
    dragTo(viewport, second + QPoint(QApplication::startDragDistance() + 5, 0));
    QVERIFY(data);
    QVERIFY(!data->formats().isEmpty());
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.first().first().toModelIndex().row(), 1);
    // The drag has used the press; the release uses nothing again.
    release(viewport, second);
    QCOMPARE(used.count(), 1);
}

void tst_PresetListView::readOnlyRightReleaseInEmptySpaceClears()
{
    fill(5);
    view->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select);
    // Column 3 of the second grid row would be item 7, but with five items that row holds only
    // item 4.
    const QPoint empty(3 * 48 + 10, 72 + 10);
    press(view->viewport(), empty, Qt::RightButton);
    release(view->viewport(), empty, Qt::RightButton);
    QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
}

// startDrag() hands over a single item only: with rows 1 and 2 selected it emits nothing, and with
// row 2 alone it emits once.
void tst_PresetListView::twoSelectedItemsDragNothing()
{
    fill(8);
    view->setReadOnly(0);
    QSignalSpy dragged(view.get(), &PresetListView::dragStarted);
    std::unique_ptr<QMimeData> data;
    connect(view.get(), &PresetListView::dragStarted, this,
            [&data](QWidget *, QMimeData *mime) { data.reset(mime); });
    view->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select);
    view->selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select);
    view->startDrag(Qt::MoveAction);
    QCOMPARE(dragged.count(), 0);
    view->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Deselect);
    view->startDrag(Qt::MoveAction);
    QCOMPARE(dragged.count(), 1);
}

// Ten items in four columns make grid rows 0-3, 4-7 and 8-9. In the grid Next and Previous move by
// a whole row, so 5 goes to 5 + 4 = 9, while 6 would go to 10, which does not exist. Right runs on
// into the next row, from 3 to 4. In the list Next moves by one. A -1 means that the returned
// index is invalid.
void tst_PresetListView::moveCursor_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    const int grid = PresetListView::Grid;
    const int list = PresetListView::List;
    QTest::newRow("grid next goes a grid row down") << grid << int(ExposedView::Next) << 1 << 5;
    QTest::newRow("grid down") << grid << int(ExposedView::Down) << 2 << 6;
    QTest::newRow("grid next at the last grid row") << grid << int(ExposedView::Next) << 8 << -1;
    QTest::newRow("grid next into a short last row") << grid << int(ExposedView::Next) << 5 << 9;
    QTest::newRow("grid next past a short last row") << grid << int(ExposedView::Next) << 6 << -1;
    QTest::newRow("grid previous") << grid << int(ExposedView::Previous) << 5 << 1;
    QTest::newRow("grid up at the top") << grid << int(ExposedView::Up) << 3 << -1;
    QTest::newRow("grid right") << grid << int(ExposedView::Right) << 3 << 4;
    QTest::newRow("grid right at the end") << grid << int(ExposedView::Right) << 9 << -1;
    QTest::newRow("grid left at the start") << grid << int(ExposedView::Left) << 0 << -1;
    QTest::newRow("grid end") << grid << int(ExposedView::End) << 0 << 9;
    QTest::newRow("grid page down") << grid << int(ExposedView::PageDown) << 0 << -1;
    QTest::newRow("list next") << list << int(ExposedView::Next) << 1 << 2;
    QTest::newRow("list down at the end") << list << int(ExposedView::Down) << 9 << -1;
    QTest::newRow("list home") << list << int(ExposedView::Home) << 7 << 0;
}

void tst_PresetListView::moveCursor()
{
    QFETCH(int, display);
    QFETCH(int, action);
    QFETCH(int, from);
    QFETCH(int, to);
    fill(10);
    view->setDisplayOption(display);
    view->setCurrentIndex(model->index(from, 0));
    const QModelIndex moved = view->move(action);
    QCOMPARE(moved.isValid() ? moved.row() : -1, to);
}

// One column is kept even when it does not fit. With a viewport 30 wide, 48 - 30 = 18 pixels
// remain to scroll sideways.
void tst_PresetListView::narrowViewportScrollsSideways()
{
    fill(3);
    view->resize(30, 200);
    QCOMPARE(view->columnCount(), 1);
    QCOMPARE(view->horizontalScrollBar()->maximum(), 48 - view->viewport()->width());
    // The heights are read from the viewport, as a horizontal scroll bar may take some of it.
    QCOMPARE(view->verticalScrollBar()->maximum(), std::max(0, 3 * 72 - view->viewport()->height()));
}

// Twenty items fill 5 grid rows, or 360 pixels. The eight left after the removal need 2 rows, 144
// pixels, which fit into a viewport 216 high, so the range drops to 0. As a list they need 8 x 40
// = 320 and can scroll again by 104.
void tst_PresetListView::removedRowsLeaveTheScrollRange()
{
    fill(20);
    const int height = view->viewport()->height();
    QCOMPARE(view->verticalScrollBar()->maximum(), 5 * 72 - height);
    model->removeRows(8, 12);
    QCOMPARE(view->verticalScrollBar()->maximum(), std::max(0, 2 * 72 - height));
    view->setDisplayOption(PresetListView::List);
    QCOMPARE(view->verticalScrollBar()->maximum(), std::max(0, 8 * 40 - height));
}

void tst_PresetListView::indexAtAndVisualRect()
{
    fill(6);
    // Item 5 is in column 1 of grid row 1, so its cell starts at (48, 72). The next check takes
    // the last pixel inside that cell.
    QCOMPARE(view->visualRect(model->index(5, 0)), QRect(48, 72, 48, 72));
    QCOMPARE(view->indexAt(QPoint(48 + 47, 72 + 71)).row(), 5);
    // This would be item 6, one past the end.
    QVERIFY(!view->indexAt(QPoint(2 * 48 + 1, 72 + 1)).isValid());
    // Integer division turns -1 / 48 into 0, so a negative x has to be ruled out before the column
    // is worked out.
    QVERIFY(!view->indexAt(QPoint(-1, 5)).isValid());
    // x = 193 would be column 4, which without a limit on the column would give item 4 of the next
    // grid row.
    QVERIFY(!view->indexAt(QPoint(4 * 48 + 1, 5)).isValid());
    view->setDisplayOption(PresetListView::List);
    QCOMPARE(view->visualRect(model->index(2, 0)), QRect(0, 80, view->viewport()->width(), 40));
    QCOMPARE(view->indexAt(QPoint(5, 80)).row(), 2);
}

void tst_PresetListView::rubberBandInEmptySpaceSelectsNothing()
{
    fill(6);
    view->setReadOnly(0);
    view->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select);
    // From the second cell to the empty place after the sixth item.
    view->band(QRect(QPoint(3 * 48 + 10, 72 + 10), QPoint(48 + 10, 10)));
    // The band starts where item 7 would be and ends on item 1. Without an item at the start it
    // changes nothing: even the clearing is left out, and item 0 stays selected.
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(view->selectionModel()->selectedIndexes().first().row(), 0);
}

void tst_PresetListView::rubberBandSelectsABlock()
{
    fill(7);
    view->setReadOnly(0);
    // From the third cell of the first grid row back to the second of the second.
    view->band(QRect(QPoint(2 * 48 + 10, 10), QPoint(1 * 48 + 10, 72 + 10)));
    // The band runs from item 2 down and left to item 5. Its corners span columns 1 to 2 and grid
    // rows 0 to 1, so it takes 1, 2, 5 and 6, not the run from 2 to 5.
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
        rows << index.row();
    // The selection model promises no order for its indexes.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, QList<int>({1, 2, 5, 6}));
}

// A view that is not yet shown cannot scroll, so the request has to be kept until it is. fill() is
// not used here because it shows the view.
void tst_PresetListView::scrollToBeforeShowing()
{
    for (int row = 0; row < 40; ++row)
        model->appendRow(new QStandardItem(QString::number(row)));
    view->scrollTo(model->index(39, 0));
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QVERIFY(view->verticalScrollBar()->value() > 0);
    // Item 39 is in the last of ten grid rows, so making it visible scrolls to the very end.
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
}

// Guards against a paint that causes the next one: a single selected grid item gets an expanded
// caption, and after that has been drawn the view must stop repainting.
void tst_PresetListView::oneSelectedGridItemComesToRest()
{
    int expanded = 0;
    view->setItemPainter(new CountingPainter(&expanded));
    fill(8);
    // Long enough that the normal caption cannot hold it.
    model->item(1)->setText("A very long preset name that needs more than three lines under its cell");
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    view->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select);
    QTRY_VERIFY(expanded > 0);
    // Nothing asks for more: further rounds of events paint nothing.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    // The rounds before this let paints that were already due run out, so that later ones can only
    // come from the view itself.
    const int settled = counter.paints;
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    QCOMPARE(counter.paints, settled);

    // A second selected item, or the list, shows no expanded caption.
    view->setReadOnly(0);
    view->selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select);
    expanded = 0;
    // repaint() paints before it returns, so the count can be read right after it.
    view->viewport()->repaint();
    QCOMPARE(expanded, 0);
    // Back to one selected item, so that in the next check only the list display can be what keeps
    // the caption from expanding.
    view->selectionModel()->select(model->index(2, 0), QItemSelectionModel::Deselect);
    view->setDisplayOption(PresetListView::List);
    view->viewport()->repaint();
    QCOMPARE(expanded, 0);
}

QTEST_MAIN(tst_PresetListView)
#include "tst_presetlistview.moc"
