/*
 * Checks a row of segments from the outside: how wide they are laid out, which one a point falls
 * on, and what mouse, keyboard, hover and help events do to it. Tests that need a control build
 * their own, so nothing passes between them but Qt's shared tool tip. The pixel numbers rest on
 * one layout rule: an end of 4 pixels on both sides, 4 pixels of padding on either side of a
 * segment's content, and a 1 pixel separator. Signal spies are attached after the setup, so the
 * setup's own signals are not counted.
 */
#include "gui_kit/screenscaling.h"
#include "gui_kit/segmentedcontrol.h"

#include "mouseevents.h"

#include <QHelpEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

// QtTest calls the private slots in the order of their declaration. A slot whose name ends in
// _data fills a table, and the slot without that ending then runs once per row.
class tst_SegmentedControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void naturalWidth();
    void extraWidthIsShared_data();
    void extraWidthIsShared();
    void hitTest_data();
    void hitTest();
    void press_data();
    void press();
    void keys_data();
    void keys();
    void setCurrentIndex_data();
    void setCurrentIndex();
    void insertBeyondEndAppends();
    void segmentAddedAtFixedWidthIsLaidOut();
    void emptyControlLaysOutAndPaints();
    void hoverSkipsDisabledSegment();
    void toolTipOnlyWhenSet();
};

namespace {

QIcon squareIcon()
{
    // A new QPixmap holds undefined pixels until it is filled.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Three text segments, shown at their natural size plus extra pixels.
void prepare(SegmentedControl &control, int extra = 0)
{
    control.addSegment("First");
    control.addSegment("Second");
    control.addSegment("Third");
    // The hint is read after the segments are added because their texts decide it. A negative
    // extra makes the control narrower than its content asks for.
    control.resize(control.sizeHint() + QSize(extra, 0));
    control.show();
}

} // namespace

// The pixel numbers in the tests hold at a scale of 1. When this check fails, QtTest skips the
// test functions, instead of reporting a wrong width in many of them.
void tst_SegmentedControl::initTestCase()
{
    QCOMPARE(dpiScaled(4), 4.0);
}

// Adds up the width of two segments: 8 for both ends, 8 of padding per segment, 4 between icon and
// text, and 1 for the separator. Texts 10 and 30 wide would give 8 + 18 + 58 + 1 = 85. The sum is
// cut to an int once at the end, because text widths can be fractions.
void tst_SegmentedControl::naturalWidth()
{
    SegmentedControl control;
    control.setIconSize(QSize(16, 16));
    control.addSegment("A");
    control.insertSegment(-1, squareIcon(), "Beta", QVariant());
    const QFontMetricsF metrics(control.font());
    const double a = metrics.horizontalAdvance("A");
    const double b = metrics.horizontalAdvance("Beta");
    QCOMPARE(control.sizeHint().width(), int(8 + (a + 8) + (16 + 4 + b + 8) + 1));
    QCOMPARE(control.sizeHint().height(), int(std::max(metrics.height(), 16.0) + 8));
    // The hint was already asked for above, so a cached width has to be dropped when a text
    // changes.
    control.setSegmentText(0, "Longer text");
    QVERIFY(control.sizeHint().width() > int(8 + (a + 8) + (16 + 4 + b + 8) + 1));
}

// Whole pixels are shared out, and the remainder goes to the front: 7 over three segments is 2
// each with 1 left, hence 3, 2, 2. A control narrower than its hint leaves the segments at their
// natural width.
void tst_SegmentedControl::extraWidthIsShared_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<QList<int>>("shares");
    QTest::newRow("none") << 0 << QList<int>{0, 0, 0};
    QTest::newRow("narrower") << -5 << QList<int>{0, 0, 0};
    QTest::newRow("7 pixels") << 7 << QList<int>{3, 2, 2};
    QTest::newRow("9 pixels") << 9 << QList<int>{3, 3, 3};
}

// Measures against a second control at its natural size, since the text widths depend on the font.
void tst_SegmentedControl::extraWidthIsShared()
{
    QFETCH(int, extra);
    QFETCH(QList<int>, shares);
    SegmentedControl natural;
    prepare(natural);
    SegmentedControl control;
    prepare(control, extra);
    for (int index = 0; index < 3; ++index)
        QCOMPARE(control.segmentWidth(index), natural.segmentWidth(index) + shares[index]);
}

// A segment owns the separator after it: the first covers x 4 to 24, the second 25 to 45, the
// third 46 to 66. The last one has no neighbour, yet the pixel at 66 still counts as its own. Both
// ends report -1.
void tst_SegmentedControl::hitTest_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("index");
    // r is 4, every segment 20 pixels wide plus its separator.
    QTest::newRow("r - 1") << 3 << -1;
    QTest::newRow("r") << 4 << 0;
    QTest::newRow("separator of the first") << 24 << 0;
    QTest::newRow("start of the second") << 25 << 1;
    QTest::newRow("separator of the last") << 66 << 2;
    QTest::newRow("right end") << 67 << -1;
}

void tst_SegmentedControl::hitTest()
{
    QFETCH(int, x);
    QFETCH(int, index);
    SegmentedControl control;
    // Icons of 12 pixels plus 8 of padding give exactly 20, whatever the font.
    control.setIconSize(QSize(12, 12));
    for (int i = 0; i < 3; ++i)
        control.addSegment(squareIcon());
    control.resize(control.sizeHint());
    control.show();
    QCOMPARE(control.segmentWidth(0), 20.0);
    QCOMPARE(control.segmentAt(x), index);
}

// A press reports the segment through clicked in all three cases; currentIndexChanged follows just
// for an enabled segment that is not yet current.
void tst_SegmentedControl::press_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<bool>("becomesCurrent");
    QTest::newRow("enabled") << 2 << true;
    QTest::newRow("disabled") << 1 << false;
    QTest::newRow("current") << 0 << false;
}

// Inside this method the plain name press would find the method itself, so the helper from
// mouseevents.h is called with a leading ::.
void tst_SegmentedControl::press()
{
    QFETCH(int, segment);
    QFETCH(bool, becomesCurrent);
    SegmentedControl control;
    prepare(control);
    control.setCurrentIndex(0);
    control.setSegmentEnabled(1, false);
    QSignalSpy clicked(&control, &SegmentedControl::clicked);
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    ::press(&control, control.segmentRect(segment).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), segment);
    QCOMPARE(changed.count(), becomesCurrent ? 1 : 0);
    QCOMPARE(control.currentIndex(), becomesCurrent ? segment : 0);
}

// The clicked column lists the expected signals in order, the current column the index at the end.
// Left on the first segment does nothing, so the arrows do not wrap around. "Disable 1" is an
// instruction to the test, not a key.
void tst_SegmentedControl::keys_data()
{
    QTest::addColumn<bool>("push");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("clicked");
    QTest::addColumn<int>("current");
    // A choice (the Schedule view's modes): the arrows choose at once, past a disabled segment.
    QTest::newRow("choice, Right") << false << QStringList{"Right"} << QList<int>{1} << 1;
    QTest::newRow("choice, Down") << false << QStringList{"Down"} << QList<int>{1} << 1;
    QTest::newRow("choice, Right twice") << false << QStringList{"Right", "Right"} << QList<int>{1, 2} << 2;
    QTest::newRow("choice, End then Left") << false << QStringList{"End", "Left"} << QList<int>{2, 1} << 1;
    QTest::newRow("choice, Left at the first") << false << QStringList{"Left"} << QList<int>{} << 0;
    QTest::newRow("choice, Ctrl+Right") << false << QStringList{"Ctrl+Right"} << QList<int>{} << 0;
    QTest::newRow("choice, disabled skipped") << false << QStringList{"Disable 1", "Right"} << QList<int>{2} << 2;
    // Push segments (the navigation's steps): the arrows only move the mark, Return or Space press.
    QTest::newRow("push, Right") << true << QStringList{"Right"} << QList<int>{} << 0;
    QTest::newRow("push, Right then Return") << true << QStringList{"Right", "Return"} << QList<int>{1} << 1;
    QTest::newRow("push, End then Space") << true << QStringList{"End", "Space"} << QList<int>{2} << 2;
    QTest::newRow("push, Enter on the keypad") << true << QStringList{"Right", "Num+Enter"} << QList<int>{1} << 1;
    QTest::newRow("push, Ctrl+Return") << true << QStringList{"Right", "Ctrl+Return"} << QList<int>{} << 0;
}

// The keys a focused control takes: which segments they click and which one is current after.
void tst_SegmentedControl::keys()
{
    QFETCH(bool, push);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, clicked);
    QFETCH(int, current);
    SegmentedControl control;
    control.setPushSegments(push);
    prepare(control);
    control.setCurrentIndex(0);
    QSignalSpy clicks(&control, &SegmentedControl::clicked);
    for (const QString &key : keys) {
        if (key == QLatin1String("Disable 1")) {
            control.setSegmentEnabled(1, false);
            continue;
        }
        // QKeySequence packs key and modifiers into one int. "Ctrl+Right" is split by the mask
        // into Key_Right and the control modifier, and "Num+Enter" into Key_Enter and the keypad
        // modifier.
        const int code = QKeySequence(key)[0];
        QTest::keyClick(&control, Qt::Key(code & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(code & Qt::KeyboardModifierMask));
    }
    QList<int> seen;
    for (const QList<QVariant> &click : clicks)
        seen << click.at(0).toInt();
    QCOMPARE(seen, clicked);
    QCOMPARE(control.currentIndex(), current);
}

// With three segments the accepted range is -1 to 2, where -1 means that none is current. An index
// outside it is ignored and leaves segment 0 current, without a signal.
void tst_SegmentedControl::setCurrentIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("changes");
    QTest::newRow("valid") << 1 << true;
    QTest::newRow("none") << -1 << true;
    QTest::newRow("the count") << 3 << false;
    QTest::newRow("below -1") << -2 << false;
    QTest::newRow("the current") << 0 << false;
}

void tst_SegmentedControl::setCurrentIndex()
{
    QFETCH(int, index);
    QFETCH(bool, changes);
    SegmentedControl control;
    control.addSegment("A", 10);
    control.addSegment("B", 11);
    control.addSegment("C", 12);
    control.setCurrentIndex(0);
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    control.setCurrentIndex(index);
    QCOMPARE(changed.count(), changes ? 1 : 0);
    QCOMPARE(control.currentIndex(), changes ? index : 0);
    // The data is 10 plus the index, so index 1 must give 11 and a refused index the 10 of segment
    // 0. With no current segment the data is an invalid QVariant.
    QCOMPARE(control.currentData(), index == -1 && changes ? QVariant() : QVariant(10 + control.currentIndex()));
}

// insertSegment returns the place the segment really got: 100 becomes 2 after two segments, while
// 0 puts the new one in front.
void tst_SegmentedControl::insertBeyondEndAppends()
{
    SegmentedControl control;
    control.addSegment("A");
    control.addSegment("B");
    QCOMPARE(control.insertSegment(100, QIcon(), "C", QVariant()), 2);
    QCOMPARE(control.insertSegment(0, QIcon(), "D", QVariant()), 0);
    QCOMPARE(control.count(), 4);
}

void tst_SegmentedControl::segmentAddedAtFixedWidthIsLaidOut()
{
    // The control's size does not change, so no resize event lays the new segment out.
    SegmentedControl control;
    control.setFixedSize(200, 30);
    control.show();
    control.addSegment("A");
    // The single segment takes what the two ends leave, 200 - 8 = 192. The tolerance leaves room
    // for a fraction of a pixel.
    QVERIFY(std::abs(control.segmentWidth(0) - 192) < 1);
    QCOMPARE(control.segmentAt(100), 0);
}

// Without segments just the two ends remain, 8 pixels in all. Painting, hit testing and a press
// must cope with an empty list; the final press has no check after it, as returning from it is the
// point.
void tst_SegmentedControl::emptyControlLaysOutAndPaints()
{
    SegmentedControl control;
    QCOMPARE(control.sizeHint().width(), 8);
    control.resize(100, control.sizeHint().height());
    control.show();
    // Nothing is current: the ends are drawn in the base colour.
    const QImage image = control.grab().toImage();
    QCOMPARE(image.pixelColor(2, control.height() / 2), control.palette().color(QPalette::Base));
    QCOMPARE(control.segmentAt(50), -1);
    ::press(&control, QPoint(50, 5));
}

// Detects hovering by comparing pictures. The palette is changed before the first picture, so that
// a later difference comes from the mouse move alone.
void tst_SegmentedControl::hoverSkipsDisabledSegment()
{
    SegmentedControl control;
    prepare(control);
    control.setSegmentEnabled(1, false);
    QPalette palette = control.palette();
    palette.setColor(QPalette::Light, Qt::red);
    control.setPalette(palette);
    // Qt sets this attribute itself when a real pointer enters a widget; here it is set by hand.
    control.setAttribute(Qt::WA_UnderMouse);
    QImage before = control.grab().toImage();
    mouse(&control, QEvent::MouseMove, control.segmentRect(1).center(), Qt::NoButton, Qt::NoButton);
    QCOMPARE(control.grab().toImage(), before);
    mouse(&control, QEvent::MouseMove, control.segmentRect(2).center(), Qt::NoButton, Qt::NoButton);
    QVERIFY(control.grab().toImage() != before);
}

// The segment without a text goes first, while no tip is showing yet. Its help event must still be
// reported as handled.
void tst_SegmentedControl::toolTipOnlyWhenSet()
{
    SegmentedControl control;
    prepare(control);
    control.setSegmentToolTip(0, "The first");
    const QPoint second = control.segmentRect(1).center();
    QHelpEvent none(QEvent::ToolTip, second, control.mapToGlobal(second));
    QVERIFY(QApplication::sendEvent(&control, &none));
    QVERIFY(QToolTip::text().isEmpty());
    const QPoint first = control.segmentRect(0).center();
    QHelpEvent tip(QEvent::ToolTip, first, control.mapToGlobal(first));
    QApplication::sendEvent(&control, &tip);
    QCOMPARE(QToolTip::text(), QString("The first"));
    // The tip belongs to the application and would outlive this control.
    QToolTip::hideText();
}

QTEST_MAIN(tst_SegmentedControl)
#include "tst_segmentedcontrol.moc"
