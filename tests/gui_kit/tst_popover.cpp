/*
 * Checks where popovers are placed, what closes them and who owns their contents, against a shown
 * 400 x 300 window. Events sent by the tests pass through PopoverApplication::notify(), which asks
 * Popover::filterEvent() first, so presses, wheels and Escape are judged before the target widget
 * sees them. The tests then read Popover::openPopovers(), a list shared by the whole process, and
 * the counters in Contents. init() builds a new window for each test or data row, and cleanup()
 * must close what is left so that the next one starts with no popover.
 */
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidget.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Hands every event to the popovers first, as the program's application object does.
class PopoverApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // A true result ends the event here: the receiver gets nothing and the sender is told it was
    // handled. QApplication::sendEvent() and the QTest mouse and key helpers end up in this
    // override too, so the tests need no input from the system.
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (Popover::filterEvent(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    }
};

// Popover contents with a fixed size hint and minimum, which the placement rows count on. The
// overridden handlers leave the event accepted, so it does not pass on to the parent, and each
// counter tells what this very widget received.
class Contents : public QWidget
{
public:
    explicit Contents(QSize hint = QSize(200, 100), QSize minimum = QSize(100, 60))
        : hint(hint), minimum(minimum)
    {
    }
    QSize sizeHint() const override { return hint; }
    QSize minimumSizeHint() const override { return minimum; }

    int presses = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void wheelEvent(QWheelEvent *) override { ++wheels; }

private:
    QSize hint;
    QSize minimum;
};

// A delegate with a close button in the top-right 10 x 10 pixels.
class ClosableDelegate : public Popover::WidgetDelegate
{
public:
    bool closeButtonContains(const QRect &rect, const QPoint &pos) override
    {
        // For a rect that starts at 0 and is 200 wide, right() is 199, so the button covers x 190
        // to 199 and y 0 to 9.
        return QRect(rect.right() - 9, 0, 10, 10).contains(pos);
    }
};

// Sends a move with no button held, which is what a widget gets while the pointer merely passes
// over it.
void hover(QWidget *widget, QPoint pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The release is needed as well: a QPushButton emits clicked() on release, so a press that got
// through to a button shows up as a click.
void press(QWidget *widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

} // namespace

class tst_Popover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void placement_data();
    void placement();
    void anchorClickClosesWithoutReopening();
    void pressInLowerPopoverClosesUpperOnly();
    void escapeClosesTopOnly();
    void escapeGoesNoFurther();
    void wheelOutsideIsSwallowed();
    void windowResizeOrMoveClosesAll_data();
    void windowResizeOrMoveClosesAll();
    void hidingTheAnchorCloses();
    void contentsAlreadyVisible();
    void handles();
    void closeUpTo_data();
    void closeUpTo();
    void closeButtonHover();
    void deletedWindowReturnsContents();
    void contentsOpenAgainAfterAClose();

private:
    // Made by init() and destroyed by cleanup(); a test may reset it earlier, as cleanup() accepts
    // a null window.
    std::unique_ptr<QWidget> window;
};

// Runs before each test function and each data row. The expected numbers in placement_data() rest
// on this window size.
void tst_Popover::init()
{
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    window->show();
    // A child counts as visible only while its window is shown, so the window has to be up before
    // a test opens anything in it.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_Popover::cleanup()
{
    // Popovers are closed while their window still exists. Contents on a test's stack are already
    // destroyed by now.
    Popover::closeAllPopovers();
    window.reset();
    // Carries out the deletions put off by deleteLater(), so that no closed popover lives on into
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The side is the popover's own edge that faces the anchor, as a Qt::Edge value: 1 top, 2 left, 4
// right, 8 bottom, or 0 when no side has room. The offset is the centred position minus the one
// finally used, so it is 0 unless the window's border pushed the popover along.
void tst_Popover::placement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QSize>("hint");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("offset");
    const QSize normal(200, 100);
    // Below the anchor only 300 - 270 = 30 pixels are left for a height of 100, so the popover
    // goes above, at y = 250 - 100 = 150. The anchor's centre is x = 199, which gives x = 199 -
    // 100 = 99.
    QTest::newRow("flips above") << QRect(180, 250, 40, 20) << int(Qt::BottomEdge) << normal << 8
                                 << QRect(99, 150, 200, 100) << 0;
    // Centred on x = 9 the popover would start at 9 - 100 = -91. It is moved to 0, and the offset
    // keeps the -91 so that the arrow can still point at the anchor.
    QTest::newRow("pushed right") << QRect(0, 10, 20, 20) << int(Qt::BottomEdge) << normal << 1
                                  << QRect(0, 30, 200, 100) << -91;
    // Centred on x = 389 it would start at 289, but 400 - 200 = 200 is the last place that fits:
    // the offset is 289 - 200 = 89.
    QTest::newRow("pushed left") << QRect(380, 10, 20, 20) << int(Qt::BottomEdge) << normal << 1
                                 << QRect(200, 30, 200, 100) << 89;
    // Rooms of 140 above and below, the hint fits neither: the side is kept.
    QTest::newRow("tie keeps below") << QRect(180, 140, 40, 22) << int(Qt::BottomEdge) << QSize(200, 200) << 1
                                     << QRect(99, 162, 200, 138) << 0;
    // The height shrinks from 200 to the room on the kept side: 140 above the anchor here, and 300
    // - 162 = 138 below it in the row before.
    QTest::newRow("tie keeps above") << QRect(180, 140, 40, 22) << int(Qt::TopEdge) << QSize(200, 200) << 8
                                     << QRect(99, 0, 200, 140) << 0;
    // Beside the anchor the centring is vertical: the centre is y = 109, so y = 109 - 50 = 59.
    QTest::newRow("right of the anchor") << QRect(10, 100, 20, 20) << int(Qt::RightEdge) << normal << 2
                                         << QRect(30, 59, 200, 100) << 0;
    // The anchor fills the window, so no side has any room. The popover still opens, at the
    // window's corner and without an arrow side.
    QTest::newRow("no room") << QRect(0, 0, 400, 300) << int(Qt::BottomEdge) << normal << 0
                             << QRect(0, 0, 200, 100) << 0;
}

void tst_Popover::placement()
{
    QFETCH(QRect, anchor);
    QFETCH(int, edge);
    QFETCH(QSize, hint);
    QFETCH(int, side);
    QFETCH(QRect, geometry);
    QFETCH(int, offset);
    // The minimum stays at the default 100 x 60, so the popover may shrink below its hint in the
    // tie rows.
    Contents contents(hint);
    const Popover::Handle handle = Popover::showPopover(&contents, window.get(), anchor, edge, false);
    QVERIFY(!handle.isEmpty());
    PopoverWidget *popover = Popover::openPopovers().last();
    QCOMPARE(popover->arrowSide(), side);
    QCOMPARE(popover->geometry(), geometry);
    QCOMPARE(popover->arrowOffset(), offset);
}

// A press on the anchor while its popover is open must only close it. If the press also reached
// the button, the click would open the popover again at once.
void tst_Popover::anchorClickClosesWithoutReopening()
{
    auto *button = new QPushButton("Open", window.get());
    button->setGeometry(10, 10, 80, 24);
    button->show();
    Contents contents;
    QSignalSpy clicked(button, &QPushButton::clicked);
    // The parent is the window here, so the anchor rectangle is given in window coordinates by
    // geometry(), not by rect().
    Popover::showPopover(&contents, window.get(), button->geometry(), Qt::BottomEdge, false);
    QCOMPARE(Popover::openPopovers().size(), 1);
    press(button, QPoint(40, 12));
    QCOMPARE(Popover::openPopovers().size(), 0);
    QCOMPARE(clicked.count(), 0);
}

// A press inside a popover closes those above it and is still delivered, so lower both stays open
// and counts the press.
void tst_Popover::pressInLowerPopoverClosesUpperOnly()
{
    Contents lower;
    // Small and anchored far down to the right, so that it does not cover the lower popover, which
    // takes x 0 to 199 and y 20 to 119.
    Contents upper(QSize(60, 40), QSize(30, 20));
    Popover::showPopover(&lower, window.get(), QRect(0, 0, 20, 20), Qt::BottomEdge, false);
    Popover::showPopover(&upper, window.get(), QRect(300, 200, 20, 20), Qt::BottomEdge, false);
    QCOMPARE(Popover::openPopovers().size(), 2);
    press(&lower, QPoint(5, 5));
    QCOMPARE(Popover::openPopovers().size(), 1);
    QCOMPARE(Popover::openPopovers().last()->contents(), &lower);
    QCOMPARE(lower.presses, 1);
}

void tst_Popover::escapeClosesTopOnly()
{
    Contents lower;
    Contents upper(QSize(60, 40), QSize(30, 20));
    upper.setFocusPolicy(Qt::StrongFocus);
    Popover::showPopover(&lower, window.get(), QRect(0, 0, 20, 20), Qt::BottomEdge, false);
    Popover::showPopover(&upper, window.get(), QRect(300, 200, 20, 20), Qt::BottomEdge, false);
    QTest::keyClick(&upper, Qt::Key_Escape);
    QCOMPARE(Popover::openPopovers().size(), 1);
    QCOMPARE(Popover::openPopovers().last()->contents(), &lower);
}

// The Escape that closes a dialog's popover is the popover's alone: the dialog stays open, as
// the field under the popover keeps the keyboard.
void tst_Popover::escapeGoesNoFurther()
{
    QDialog dialog;
    auto *field = new QPushButton(QStringLiteral("Add"), &dialog);
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // QDialog rejects itself on Escape. An Escape that travelled on from the contents through its
    // parents would be counted here.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // Kept hidden in the dialog between openings, as the program's forms are.
    auto *contents = new Contents;
    // The dialog owns the contents from here on, so they need no deletion in the test. setParent()
    // also leaves them hidden, ready to be shown by the popover.
    contents->setParent(&dialog);
    contents->setFocusPolicy(Qt::StrongFocus);
    Popover::showPopover(contents, field, field->rect(), Qt::BottomEdge, true);
    QCOMPARE(Popover::openPopovers().size(), 1);
    QTest::keyClick(contents, Qt::Key_Escape);
    QVERIFY(Popover::openPopovers().isEmpty());
    QCOMPARE(rejected.count(), 0);
    QVERIFY(dialog.isVisible());
}

void tst_Popover::wheelOutsideIsSwallowed()
{
    auto *outside = new Contents;
    outside->setParent(window.get());
    outside->setGeometry(250, 200, 100, 50);
    // setParent() hides a widget, so it needs its own show().
    outside->show();
    Contents contents;
    Popover::showPopover(&contents, window.get(), QRect(0, 0, 20, 20), Qt::BottomEdge, false);
    // An angle delta of 120 is one notch of a common mouse wheel.
    auto wheel = [](QWidget *widget) {
        const QPointF local(5, 5);
        QWheelEvent event(local, QPointF(widget->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    };
    wheel(outside);
    wheel(&contents);
    // Contents would count the wheel if it arrived, so 0 means it was stopped on the way. The
    // wheel over the open popover's contents still gets through.
    QCOMPARE(outside->wheels, 0);
    QCOMPARE(contents.wheels, 1);
}

void tst_Popover::windowResizeOrMoveClosesAll_data()
{
    QTest::addColumn<bool>("resize");
    QTest::newRow("resize") << true;
    QTest::newRow("move") << false;
}

void tst_Popover::windowResizeOrMoveClosesAll()
{
    QFETCH(bool, resize);
    Contents first;
    Contents second(QSize(60, 40), QSize(30, 20));
    Popover::showPopover(&first, window.get(), QRect(0, 0, 20, 20), Qt::BottomEdge, false);
    Popover::showPopover(&second, window.get(), QRect(300, 200, 20, 20), Qt::BottomEdge, false);
    // The events are sent by hand, so the window keeps its real size and place and the result does
    // not depend on when a window manager answers.
    if (resize) {
        QResizeEvent event(QSize(500, 400), window->size());
        QApplication::sendEvent(window.get(), &event);
    } else {
        QMoveEvent event(QPoint(50, 50), window->pos());
        QApplication::sendEvent(window.get(), &event);
    }
    QCOMPARE(Popover::openPopovers().size(), 0);
}

// The button itself is the parent here, with the anchor in its own coordinates. Hiding it leaves
// the popover nothing to point at, so it closes within hide().
void tst_Popover::hidingTheAnchorCloses()
{
    auto *button = new QPushButton("Open", window.get());
    button->setGeometry(10, 10, 80, 24);
    button->show();
    Contents contents;
    Popover::showPopover(&contents, button, button->rect(), Qt::BottomEdge, false);
    QCOMPARE(Popover::openPopovers().size(), 1);
    button->hide();
    QCOMPARE(Popover::openPopovers().size(), 0);
}

// Contents can be in one popover at a time: while they are visible a second call opens nothing and
// returns an empty handle. The first popover stays as it was.
void tst_Popover::contentsAlreadyVisible()
{
    Contents contents;
    QVERIFY(!Popover::showPopover(&contents, window.get(), QRect(0, 0, 20, 20), 8, false).isEmpty());
    QVERIFY(Popover::showPopover(&contents, window.get(), QRect(0, 0, 20, 20), 8, false).isEmpty());
    QCOMPARE(Popover::openPopovers().size(), 1);
}

// Follows a handle through a whole life: while open the popover is the parent of the contents, and
// closing hides them and gives them back to their earlier parent.
void tst_Popover::handles()
{
    QWidget owner;
    auto *contents = new Contents;
    contents->setParent(&owner);
    Popover::Handle handle = Popover::showPopover(contents, window.get(), QRect(0, 0, 20, 20), 8, false);
    QCOMPARE(handle.contents(), contents);
    QCOMPARE(contents->parentWidget(), Popover::openPopovers().last());
    handle = Popover::Handle(); // an empty handle keeps the reference
    QCOMPARE(handle.contents(), contents);
    handle.close();
    // The contents are released at once on close(), before the popover widget itself is deleted.
    QCOMPARE(handle.contents(), nullptr);
    QCOMPARE(contents->parentWidget(), &owner);
    QVERIFY(!contents->isVisible());
    QTest::qWait(0);
    // isEmpty() is asked only after the pending deletions have been carried out, when the popover
    // widget is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(handle.isEmpty());
    handle.close(); // gone: nothing happens
    // The contents can be shown again.
    handle = Popover::showPopover(contents, window.get(), QRect(0, 0, 20, 20), 8, false);
    QCOMPARE(handle.contents(), contents);
    handle.close();
    QCOMPARE(contents->parentWidget(), &owner);
}

// The popover that holds the given widget closes together with those above it. With three open,
// the middle one leaves 1. Null, or a widget in no popover, closes them all.
void tst_Popover::closeUpTo_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("left");
    QTest::newRow("the lowest one's child") << 0 << 0;
    QTest::newRow("the middle one") << 1 << 1;
    QTest::newRow("null") << -1 << 0;
    QTest::newRow("in no popover") << 3 << 0;
}

void tst_Popover::closeUpTo()
{
    QFETCH(int, which);
    QFETCH(int, left);
    Contents contents[3];
    // A widget inside the contents, not the contents themselves, so the search has to climb
    // through the parents.
    auto *child = new QWidget(&contents[0]);
    QWidget stray;
    for (Contents &each : contents)
        Popover::showPopover(&each, window.get(), QRect(0, 0, 20, 20), 8, false);
    QCOMPARE(Popover::openPopovers().size(), 3);
    QWidget *target = which == 0 ? child : which == 1 ? &contents[1] : which == 3 ? &stray : nullptr;
    Popover::closePopoversUpTo(target);
    QCOMPARE(Popover::openPopovers().size(), left);
}

void tst_Popover::closeButtonHover()
{
    ClosableDelegate delegate;
    Contents contents;
    Popover::showPopover(&contents, window.get(), QRect(0, 0, 20, 20), Qt::BottomEdge, true, &delegate);
    PopoverWidget *popover = Popover::openPopovers().last();
    // QApplication drops moves without a held button for a widget that has no mouse tracking, so
    // hover() depends on this.
    QVERIFY(popover->hasMouseTracking());
    hover(popover, QPoint(popover->width() - 3, 3));
    QVERIFY(popover->isCloseHovered());
    // The press alone closes the popover; no release is needed.
    QTest::mousePress(popover, Qt::LeftButton, Qt::NoModifier, QPoint(popover->width() - 3, 3));
    QCOMPARE(Popover::openPopovers().size(), 0);

    // The plain delegate has no close button to hover.
    Popover::showPopover(&contents, window.get(), QRect(0, 0, 20, 20), Qt::BottomEdge, true);
    // The earlier popover is closed, so its pointer must be replaced before it is used again.
    popover = Popover::openPopovers().last();
    hover(popover, QPoint(popover->width() - 3, 3));
    QVERIFY(!popover->isCloseHovered());
}

// A popover inside a deleted window must hand its contents back first, or they would be deleted
// along with it as its children.
void tst_Popover::deletedWindowReturnsContents()
{
    QWidget owner;
    QPointer<Contents> contents = new Contents;
    contents->setParent(&owner);
    Popover::showPopover(contents, window.get(), QRect(0, 0, 20, 20), Qt::BottomEdge, false);
    QCOMPARE(Popover::openPopovers().size(), 1);
    window.reset();
    QCOMPARE(Popover::openPopovers().size(), 0);
    // The QPointer turns null if the contents were deleted with the window.
    QVERIFY(contents);
    QCOMPARE(contents->parentWidget(), &owner);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // With no popover open the filter lets the press pass, which also shows that no deleted
    // popover is left in its list.
    QVERIFY(!Popover::filterEvent(contents, &press));
}

void tst_Popover::contentsOpenAgainAfterAClose()
{
    QWidget contents;
    // A plain QWidget without a layout has no valid size hint, so it is given a size.
    contents.resize(100, 50);
    Popover::Handle first = Popover::showPopover(&contents, window.get(), QRect(10, 10, 20, 20), Qt::BottomEdge, false);
    QVERIFY(contents.isVisible());
    first.close();
    QVERIFY(!contents.isVisible());
    // The contents had no parent before, so they go back to having none. No events are processed
    // before the next opening, so it must work right after a close.
    QVERIFY(!contents.parentWidget());
    // One shared panel serves many anchors, one after the other.
    const Popover::Handle second =
        Popover::showPopover(&contents, window.get(), QRect(200, 10, 20, 20), Qt::BottomEdge, false);
    QVERIFY(!second.isEmpty());
    QVERIFY(contents.isVisible());
    QCOMPARE(second.contents(), &contents);
}

// QTEST_MAIN would create a plain QApplication, and no event would then be offered to
// Popover::filterEvent().
int main(int argc, char *argv[])
{
    PopoverApplication app(argc, argv);
    tst_Popover test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_popover.moc"
