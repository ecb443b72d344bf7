/*
 * Tests how a popover delegate makes room for its arrow and close button and where it paints them.
 * The side is a number, 1 for top, 2 for left, 4 for right and 8 for bottom; 0 and the two-bit
 * value 3 give no arrow. The early tests ask the delegate directly or paint it into a 120 x 90
 * image and read pixels back. The last two go through real popovers and the process-wide default
 * delegate, so cleanup() has to undo both before the next test starts.
 */
#include "gui_kit/orvikpopoverwidgetdelegate.h"
#include "gui_kit/popoverwidget.h"
#include "gui_kit/themeinstallation.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

// Qt Test runs the private slots in order. initTestCase() comes once at the start, cleanup() after
// every test and every table row, and a slot ending in _data fills the table for the slot it is
// named after.
class tst_OrvikPopoverWidgetDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void contentsMargins_data();
    void contentsMargins();
    void closeButton_data();
    void closeButton();
    void noArrowFillsTheRectangle_data();
    void noArrowFillsTheRectangle();
    void arrowOffset_data();
    void arrowOffset();
    void closeHoverShowsTheHoverPicture();
    void sharedByPopoversOnTwoSides();
    void installedAsDefault();
};

// Allows QMargins as a table column. It must stand before the first use of addColumn<QMargins>()
// or QFETCH with that type.
Q_DECLARE_METATYPE(QMargins)

namespace {

// Width and height differ, so a mix-up of the two axes shows. The numbers in the tables below are
// worked out from this size and have to change with it.
const QSize PopoverSize(120, 90);

// The image starts transparent, so any alpha found later was painted by the delegate. The side is
// given twice, through setArrowSide() and as an argument to paint(), and both must agree.
QImage paint(OrvikPopoverWidgetDelegate &delegate, int side, int offset = 0, bool closable = false,
             bool closeHovered = false)
{
    QImage image(PopoverSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    delegate.setArrowSide(side);
    delegate.paint(&painter, image.rect(), side, offset, closable, closeHovered);
    return image;
}

// Only full alpha counts, so the smoothed edge pixels of the arrow and frame are passed over.
bool opaque(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 255;
}

// The first opaque pixel along a line, -1 when none.
int firstOpaque(const QImage &image, bool alongRow, int line)
{
    // A row is scanned from the left and a column from the top; line is the coordinate that stays
    // fixed.
    const int length = alongRow ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        if (opaque(image, alongRow ? i : line, alongRow ? line : i))
            return i;
    }
    return -1;
}

} // namespace

void tst_OrvikPopoverWidgetDelegate::initTestCase()
{
    installTheme(false);
}

void tst_OrvikPopoverWidgetDelegate::cleanup()
{
    // Popovers are closed while the default delegate is still set. The last call then runs the
    // pending deleteLater() deletions at once, so none is left over for the next test.
    Popover::closeAllPopovers();
    Popover::setDefaultWidgetDelegate(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_OrvikPopoverWidgetDelegate::contentsMargins_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("closable");
    QTest::addColumn<QMargins>("margins");

    // The order is left, top, right, bottom. Each margin is 13, the arrow's side gets 10 more and
    // a close button adds 12 at the top, so a closable popover with its arrow on top has 13 + 10 +
    // 12 = 35 there.
    QTest::newRow("top") << 1 << false << QMargins(13, 23, 13, 13);
    QTest::newRow("top closable") << 1 << true << QMargins(13, 35, 13, 13);
    QTest::newRow("left closable") << 2 << true << QMargins(23, 25, 13, 13);
    QTest::newRow("right") << 4 << false << QMargins(13, 13, 23, 13);
    QTest::newRow("bottom") << 8 << false << QMargins(13, 13, 13, 23);
    QTest::newRow("none") << 0 << false << QMargins(13, 13, 13, 13);
    // 3 is top and left together. It names no single side, so the margins are those of a popover
    // without an arrow.
    QTest::newRow("two bits") << 3 << false << QMargins(13, 13, 13, 13);
    QTest::newRow("two bits closable") << 3 << true << QMargins(13, 25, 13, 13);
}

void tst_OrvikPopoverWidgetDelegate::contentsMargins()
{
    QFETCH(int, side);
    QFETCH(bool, closable);
    QFETCH(QMargins, margins);
    OrvikPopoverWidgetDelegate delegate;
    // A side set before is replaced, not added to.
    delegate.setArrowSide(8);
    delegate.setArrowSide(side);
    QCOMPARE(delegate.contentsMargins(closable), margins);
}

void tst_OrvikPopoverWidgetDelegate::closeButton_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("topLeft");

    // 13 inside the frame's top-right corner, 12 square; the frame gives way to the arrow.
    QTest::newRow("top") << 1 << QPoint(95, 23);
    // Without an arrow on the right, x is 120 - 13 - 12 = 95. An arrow on the right takes 10 from
    // the frame, which gives 85, and only an arrow on top moves y from 13 to 23.
    QTest::newRow("left") << 2 << QPoint(95, 13);
    QTest::newRow("right") << 4 << QPoint(85, 13);
    QTest::newRow("bottom") << 8 << QPoint(95, 13);
    QTest::newRow("none") << 0 << QPoint(95, 13);
}

void tst_OrvikPopoverWidgetDelegate::closeButton()
{
    QFETCH(int, side);
    QFETCH(QPoint, topLeft);
    OrvikPopoverWidgetDelegate delegate;
    delegate.setArrowSide(side);
    const QRect rect(QPoint(0, 0), PopoverSize);
    // The 12 px square covers offsets 0 to 11, so with the arrow on top it spans x 95 to 106 and y
    // 23 to 34. Both ends are probed, then one pixel beyond each of the four sides.
    QVERIFY(delegate.closeButtonContains(rect, topLeft));
    QVERIFY(delegate.closeButtonContains(rect, topLeft + QPoint(11, 11)));
    QVERIFY(!delegate.closeButtonContains(rect, topLeft + QPoint(12, 0)));
    QVERIFY(!delegate.closeButtonContains(rect, topLeft + QPoint(0, 12)));
    QVERIFY(!delegate.closeButtonContains(rect, topLeft - QPoint(1, 0)));
    QVERIFY(!delegate.closeButtonContains(rect, topLeft - QPoint(0, 1)));
}

void tst_OrvikPopoverWidgetDelegate::noArrowFillsTheRectangle_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("none") << 0;
    QTest::newRow("two bits") << 3;
}

void tst_OrvikPopoverWidgetDelegate::noArrowFillsTheRectangle()
{
    QFETCH(int, side);
    OrvikPopoverWidgetDelegate delegate;
    const QImage image = paint(delegate, side);
    const int midX = PopoverSize.width() / 2;
    const int midY = PopoverSize.height() / 2;
    // The border line runs one pixel inside every edge, with no arrow's room anywhere.
    QCOMPARE(firstOpaque(image, false, midX), 1);
    QCOMPARE(firstOpaque(image, true, midY), 1);
    // The far border lines mirror the near ones, at x = 118 and y = 88.
    QVERIFY(opaque(image, PopoverSize.width() - 2, midY));
    QVERIFY(opaque(image, midX, PopoverSize.height() - 2));
    QVERIFY(!opaque(image, midX, 0));
    // With an arrow on top the frame starts 10 lower and the arrow's tip reaches the edge.
    const QImage withArrow = paint(delegate, 1);
    // Column 20 is well left of the arrow, which is centred on 60, so the first opaque pixel is
    // the frame's border: 10 for the arrow's room plus 1.
    QCOMPARE(firstOpaque(withArrow, false, 20), 11);
    QVERIFY(qAlpha(withArrow.pixel(midX, 0)) > 0);
}

void tst_OrvikPopoverWidgetDelegate::arrowOffset_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("alongRow");
    QTest::addColumn<int>("line");

    // A line across the arrow, clear of the frame: the arrow's first pixel on it moves with the offset.
    QTest::newRow("top moves right") << 1 << true << 5;
    // The same distance from the edge as row 5: 90 - 6 = 84 is five rows above the last one, 89.
    QTest::newRow("bottom moves right") << 8 << true << PopoverSize.height() - 6;
    QTest::newRow("left moves down") << 2 << false << 5;
    QTest::newRow("right moves down") << 4 << false << PopoverSize.width() - 6;
}

void tst_OrvikPopoverWidgetDelegate::arrowOffset()
{
    QFETCH(int, side);
    QFETCH(bool, alongRow);
    QFETCH(int, line);
    OrvikPopoverWidgetDelegate delegate;
    const int centred = firstOpaque(paint(delegate, side, 0), alongRow, line);
    // Rules out -1, the answer when the line meets no arrow at all.
    QVERIFY(centred > 0);
    QCOMPARE(firstOpaque(paint(delegate, side, 17), alongRow, line), centred + 17);
    QCOMPARE(firstOpaque(paint(delegate, side, -9), alongRow, line), centred - 9);
}

void tst_OrvikPopoverWidgetDelegate::closeHoverShowsTheHoverPicture()
{
    OrvikPopoverWidgetDelegate delegate;
    const QImage plain = paint(delegate, 1);
    const QImage normal = paint(delegate, 1, 0, true, false);
    const QImage hovered = paint(delegate, 1, 0, true, true);
    // The close button's place for an arrow on top, as in the closeButton() table.
    const QRect button(95, 23, 12, 12);
    // Columns 0 to 94 lie left of the button and must not change when the popover becomes
    // closable.
    QCOMPARE(normal.copy(0, 0, 95, 90), plain.copy(0, 0, 95, 90));
    QVERIFY(normal.copy(button) != plain.copy(button));
    QVERIFY(hovered.copy(button) != normal.copy(button));
}

// One delegate serves popovers on different sides; each hit-tests and draws with its own margins
// whatever the other asked last.
void tst_OrvikPopoverWidgetDelegate::sharedByPopoversOnTwoSides()
{
    OrvikPopoverWidgetDelegate delegate;
    QWidget window;
    window.resize(500, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget below;
    below.setFixedSize(120, 60);
    QWidget beside;
    beside.setFixedSize(120, 60);
    // A popover below its anchor has its arrow on top (1), and one to the right of its anchor has
    // it on the left (2).
    Popover::showPopover(&below, &window, QRect(40, 10, 40, 20), Qt::BottomEdge, true, &delegate);
    Popover::showPopover(&beside, &window, QRect(200, 200, 20, 20), Qt::RightEdge, true, &delegate);
    QCOMPARE(Popover::openPopovers().size(), 2);
    // The list keeps the order of opening; the arrowSide() checks below would fail if it did not.
    PopoverWidget *top = Popover::openPopovers().at(0);
    PopoverWidget *side = Popover::openPopovers().at(1);
    QCOMPARE(top->arrowSide(), 1);
    QCOMPARE(side->arrowSide(), 2);
    QCOMPARE(top->layout()->contentsMargins(), QMargins(13, 35, 13, 13));
    QCOMPARE(side->layout()->contentsMargins(), QMargins(23, 25, 13, 13));

    // The side popover paints last, then the upper one is hovered and painted.
    side->grab();
    // The button starts 13 + 12 = 25 from the right edge and 23 from the top; 6 is half its size.
    const QPoint buttonCentre(top->width() - 25 + 6, 23 + 6);
    QMouseEvent move(QEvent::MouseMove, buttonCentre, top->mapToGlobal(buttonCentre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // The event is handed straight to the filter, so the result does not depend on where the real
    // cursor is.
    top->eventFilter(top, &move);
    QVERIFY(top->isCloseHovered());
    // Painting the side popover again leaves the shared delegate last used for a left arrow, just
    // before the upper popover is drawn.
    side->grab();
    const QImage image = top->grab().toImage();
    // Its frame reaches the left edge: no room kept for an arrow there.
    QVERIFY(qAlpha(image.pixel(1, image.height() / 2)) == 255);
    // Row 5 lies in the 10 px strip above the frame, and 25 px left of the centre is clear of the
    // arrow, so nothing may be painted there.
    QVERIFY(qAlpha(image.pixel(image.width() / 2 - 25, 5)) == 0);
}

void tst_OrvikPopoverWidgetDelegate::installedAsDefault()
{
    installDefaultPopoverDelegate();
    Popover::WidgetDelegate *installed = Popover::defaultWidgetDelegate();
    QVERIFY(dynamic_cast<OrvikPopoverWidgetDelegate *>(installed));
    // A second call must keep the delegate already installed, which the pointer comparison checks.
    installDefaultPopoverDelegate();
    QCOMPARE(Popover::defaultWidgetDelegate(), installed);
}

// QTEST_MAIN makes the application use 96 dpi, so the pixel numbers above are checked at that
// density whatever the screen reports.
QTEST_MAIN(tst_OrvikPopoverWidgetDelegate)
#include "tst_orvikpopoverwidgetdelegate.moc"
