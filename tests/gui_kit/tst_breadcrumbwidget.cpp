/*
 * Checks a breadcrumb bar: how it lays out and collapses crumbs, finds the crumb under a point,
 * turns presses into clicks, marks hover and press, computes size hints and passes drags to its
 * delegate. Most tests build the bar with bar() around a RecordingDelegate, which reads a crumb's
 * width from its text, so each position can be worked out by hand, and which logs what the bar
 * paints and reports. A collapsed crumb is 25 wide in these sums and is painted as "...". Events
 * are sent to the widget directly, so no real pointer or drag is involved.
 */
#include "dragevents.h"
#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/breadcrumbwidgetdelegate.h"
#include "gui_kit/screenscaling.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_BreadcrumbWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void positions_data();
    void positions();
    void elision_data();
    void elision();
    void poppedToElidedCrumbShowsInFull();
    void hitTest_data();
    void hitTest();
    void clicks_data();
    void clicks();
    void pressWhileAnotherButtonHeld();
    void hoverAndPressStates();
    void sizeHints();
    void sizeHintAfterDelegateChange();
    void measuresIconWithoutDelegate_data();
    void measuresIconWithoutDelegate();
    void dragEnter_data();
    void dragEnter();
    void dragMove_data();
    void dragMove();
    void dragLeaveAndDrop();
    void destroyedDelegateLeavesBar();
};

namespace {

const char *const Format = "application/x-test-crumbs";

// One paintBreadcrumb() call as the delegate received it. In position, 0 is the first crumb, 1 a
// middle one and 2 the last; a lone crumb counts as first.
struct PaintedCrumb
{
    QString text;
    int position;
    QStyle::State state;
};

// Gives every crumb the width of its text read as a number (height 20), separators 4 wide
// unless told otherwise, and records what the bar asks of it.
class RecordingDelegate : public BreadcrumbWidgetDelegate
{
public:
    // This is the one type the delegate accepts. The match is case-sensitive, as a row of
    // dragEnter_data() checks.
    RecordingDelegate() { acceptedMimeTypes << Format; }
    ~RecordingDelegate() = default;

    void paintBreadcrumb(QPainter *, const QRect &, const QString &text, const QIcon &, int position,
                         QStyle::State state, const QWidget *) override
    {
        painted.append({text, position, state});
    }
    // A text that is no number gives 0, so the 25 of a collapsed "..." does not come from here.
    QSize breadcrumbSize(const QString &text, const QIcon &, const QWidget *) override
    {
        return QSize(text.toInt(), 20);
    }
    // Unlike crumb sizes, which are kept from the time of adding, this must be asked of the
    // current delegate whenever the bar sums its width.
    QSize separatorSize(const QWidget *) override { return separator; }
    void dragHover(int index, int lastIndex) override { hovers.append({index, lastIndex}); }
    void dragLeave() override { ++leaves; }

    // paint() empties this before rendering, so it holds the crumbs of the latest picture alone,
    // whereas hovers and leaves add up over a whole test.
    QVector<PaintedCrumb> painted;
    QVector<QPair<int, int>> hovers;
    int leaves = 0;
    QSize separator = QSize(4, 20);
};

// A bar of the given crumbs (widths as texts) through a recording delegate, width wide.
std::unique_ptr<BreadcrumbWidget> bar(RecordingDelegate &delegate, const QVector<int> &widths, int width)
{
    auto widget = std::make_unique<BreadcrumbWidget>();
    // The delegate goes in before the crumbs, since a crumb keeps the size measured when it was
    // added. The delegate must be declared before the bar in a test, so that it outlives it.
    widget->setDelegate(&delegate);
    widget->resize(width, 20);
    for (int w : widths)
        widget->addBreadcrumb(QString::number(w), w);
    return widget;
}

// Rendering into an image paints at once and also works for a bar that was never shown, so the
// tests need not wait for a paint event.
void paint(BreadcrumbWidget &widget, RecordingDelegate &delegate)
{
    delegate.painted.clear();
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
}

// As in Qt's own events, button is the one that caused the event and buttons are those down after
// it: a release no longer lists its button there, and a move has NoButton as its cause.
void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The caller owns the result. Drag events merely point to their data, so it has to live until the
// event was delivered.
QMimeData *mimeData(const QString &format)
{
    auto *data = new QMimeData;
    data->setData(format, QByteArray("x"));
    return data;
}

} // namespace

void tst_BreadcrumbWidget::positions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<int>>("positions");
    // Too narrow for anything: still nothing collapses with fewer than three crumbs.
    QTest::newRow("one crumb is first") << 1 << QVector<int>{0};
    QTest::newRow("two crumbs") << 2 << QVector<int>{0, 2};
    QTest::newRow("three crumbs") << 3 << QVector<int>{0, 1, 2};
}

void tst_BreadcrumbWidget::positions()
{
    QFETCH(int, count);
    QFETCH(QVector<int>, positions);
    RecordingDelegate delegate;
    // Three crumbs of 60 are far wider than 10, so the width alone would call for collapsing at
    // each count.
    auto widget = bar(delegate, QVector<int>(count, 60), 10);
    paint(*widget, delegate);
    QCOMPARE(delegate.painted.size(), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(delegate.painted.at(i).position, positions.at(i));
        // With three crumbs the middle one gives way; the first and last keep their text however
        // narrow the bar is.
        QCOMPARE(delegate.painted.at(i).text, count < 3 || i != 1 ? QString("60") : QString("..."));
    }
}

void tst_BreadcrumbWidget::elision_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<bool>>("elided");
    // Crumbs 50, 60, 70, 80, 90 and four separators of 4: first and last with three collapsed
    // take 231; showing crumb 3 takes 286, crumb 2 as well 331, all of them 366.
    QTest::newRow("wide") << 400 << QVector<bool>{false, false, false, false, false};
    QTest::newRow("exactly all") << 366 << QVector<bool>{false, false, false, false, false};
    // One pixel short costs exactly one crumb, and it is the middle one nearest the start: crumbs
    // give way from the left, keeping those next to the current place.
    QTest::newRow("one short of all") << 365 << QVector<bool>{false, true, false, false, false};
    QTest::newRow("exactly crumbs 3 and 2") << 331 << QVector<bool>{false, true, false, false, false};
    // Crumb 1 would fit once crumb 2 collapsed, but the trail never has a gap.
    QTest::newRow("narrow") << 300 << QVector<bool>{false, true, true, false, false};
    // The minimum is 231, so even this does not fit, yet the first and last crumbs stay whole and
    // run past the edge.
    QTest::newRow("narrower than the minimum") << 100 << QVector<bool>{false, true, true, true, false};
}

void tst_BreadcrumbWidget::elision()
{
    QFETCH(int, width);
    QFETCH(QVector<bool>, elided);
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70, 80, 90}, width);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(widget->isElided(i), elided.at(i));
    paint(*widget, delegate);
    QCOMPARE(delegate.painted.size(), 5);
    // Collapsed crumbs are still painted one by one, and text() keeps returning their full text.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(delegate.painted.at(i).text, elided.at(i) ? QString("...") : widget->text(i));
    // Whenever the bar has its minimum width, the current place is never cut off.
    if (width >= widget->minimumSizeHint().width())
        QVERIFY(widget->breadcrumbRect(4).right() < width);

    // The same on a resize to that width from a wide bar.
    widget->show();
    // A shown widget gets its resize event at once, while a hidden one has it held back until it
    // is shown. This therefore covers the path through the event.
    widget->resize(1000, 20);
    // Proves that the wide layout undid the collapsing, so the check after the next resize cannot
    // pass on leftover state.
    QVERIFY(!widget->isElided(1));
    widget->resize(width, 20);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(widget->isElided(i), elided.at(i));
}

void tst_BreadcrumbWidget::poppedToElidedCrumbShowsInFull()
{
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70, 80, 90}, 300);
    QVERIFY(widget->isElided(2));
    // The owner shortens the trail to the clicked crumb.
    connect(widget.get(), &BreadcrumbWidget::breadcrumbClicked, widget.get(), [&widget](int index) {
        // For a click on crumb 2 this pops until three crumbs are left. It runs inside the bar's
        // handling of the release, so the bar has to cope with losing crumbs while it emits the
        // signal.
        while (widget->count() > index + 1)
            widget->popBack();
    });
    // Taken before the click, because the rectangles change as soon as crumbs are popped.
    const QPoint onCrumb2 = widget->breadcrumbRect(2).center();
    mouse(widget.get(), QEvent::MouseButtonPress, onCrumb2, Qt::LeftButton, Qt::LeftButton);
    mouse(widget.get(), QEvent::MouseButtonRelease, onCrumb2, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(widget->count(), 3);
    // The remaining 50 + 60 + 70 and two separators make 188, which fits in 300, so popping must
    // lay the bar out anew. Crumb 2 is then 70 wide, no longer 25.
    QVERIFY(!widget->isElided(2));
    QCOMPARE(widget->breadcrumbRect(2).width(), 70);
}

void tst_BreadcrumbWidget::hitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expected");
    // At width 300: crumb 0 [0, 50), separator, crumbs 1 and 2 collapsed at [54, 79) and
    // [83, 108), crumb 3 [112, 192), crumb 4 [196, 286).
    QTest::newRow("left edge") << QPoint(0, 0) << 0;
    QTest::newRow("last pixel of the first crumb") << QPoint(49, 10) << 0;
    // Crumb 0 ends at 50 and crumb 1 starts at 54; the four pixels between them lead to crumb 1.
    QTest::newRow("separator belongs to the right") << QPoint(51, 10) << 1;
    QTest::newRow("collapsed crumb") << QPoint(90, 10) << 2;
    QTest::newRow("separator before the last") << QPoint(193, 19) << 4;
    QTest::newRow("last crumb") << QPoint(285, 5) << 4;
    // The crumbs end at 286 although the bar is 300 wide, and the empty rest gives -1.
    QTest::newRow("right of the last crumb") << QPoint(286, 5) << -1;
    // The bar is 20 high, so row 19 is the last one inside.
    QTest::newRow("below the bar") << QPoint(60, 20) << -1;
    QTest::newRow("above the bar") << QPoint(60, -1) << -1;
}

void tst_BreadcrumbWidget::hitTest()
{
    QFETCH(QPoint, point);
    QFETCH(int, expected);
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70, 80, 90}, 300);
    QCOMPARE(widget->breadcrumbAt(point), expected);
}

void tst_BreadcrumbWidget::clicks_data()
{
    QTest::addColumn<int>("pressOn");
    // A value of -1 stands for a point to the right of all crumbs.
    QTest::addColumn<int>("releaseOn");
    QTest::addColumn<int>("button");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("middle crumb") << 1 << 1 << int(Qt::LeftButton) << QList<int>{1};
    QTest::newRow("first crumb") << 0 << 0 << int(Qt::LeftButton) << QList<int>{0};
    QTest::newRow("last crumb") << 2 << 2 << int(Qt::LeftButton) << QList<int>{2};
    QTest::newRow("pressed on one, released on another") << 0 << 1 << int(Qt::LeftButton) << QList<int>{};
    QTest::newRow("released off every crumb") << 1 << -1 << int(Qt::LeftButton) << QList<int>{};
    QTest::newRow("right button") << 1 << 1 << int(Qt::RightButton) << QList<int>{};
}

void tst_BreadcrumbWidget::clicks()
{
    QFETCH(int, pressOn);
    QFETCH(int, releaseOn);
    QFETCH(int, button);
    QFETCH(QList<int>, expected);
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70}, 300);
    QSignalSpy clicked(widget.get(), &BreadcrumbWidget::breadcrumbClicked);
    // The crumbs end at 50 + 60 + 70 + 2 * 4 = 188, so x = 290 is inside the bar but on none of
    // them.
    const auto at = [&widget](int index) {
        return index < 0 ? QPoint(290, 10) : widget->breadcrumbRect(index).center();
    };
    const auto mouseButton = Qt::MouseButton(button);
    mouse(widget.get(), QEvent::MouseButtonPress, at(pressOn), mouseButton, mouseButton);
    // The move comes with the button still held, so the bar learns of the new crumb before the
    // release, as it would with a real mouse.
    mouse(widget.get(), QEvent::MouseMove, at(releaseOn), Qt::NoButton, mouseButton);
    mouse(widget.get(), QEvent::MouseButtonRelease, at(releaseOn), mouseButton, Qt::NoButton);
    QList<int> emitted;
    for (const QList<QVariant> &arguments : qAsConst(clicked))
        emitted.append(arguments.at(0).toInt());
    // Comparing the whole list catches a second click signal as well as a wrong index.
    QCOMPARE(emitted, expected);
}

void tst_BreadcrumbWidget::pressWhileAnotherButtonHeld()
{
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70}, 300);
    QSignalSpy clicked(widget.get(), &BreadcrumbWidget::breadcrumbClicked);
    const QPoint onCrumb1 = widget->breadcrumbRect(1).center();
    mouse(widget.get(), QEvent::MouseButtonPress, onCrumb1, Qt::RightButton, Qt::RightButton);
    // The left press comes while the right button is still down: ignored, so its release is
    // no click either.
    mouse(widget.get(), QEvent::MouseButtonPress, onCrumb1, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    // Crumb 1 is under the cursor for both the left press and this release, so only the ignored
    // press keeps it from being a click.
    mouse(widget.get(), QEvent::MouseButtonRelease, onCrumb1, Qt::LeftButton, Qt::RightButton);
    mouse(widget.get(), QEvent::MouseButtonRelease, onCrumb1, Qt::RightButton, Qt::NoButton);
    QCOMPARE(clicked.count(), 0);
    // The bar is back to rest: the next plain click counts.
    mouse(widget.get(), QEvent::MouseButtonPress, onCrumb1, Qt::LeftButton, Qt::LeftButton);
    mouse(widget.get(), QEvent::MouseButtonRelease, onCrumb1, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(clicked.count(), 1);
}

void tst_BreadcrumbWidget::hoverAndPressStates()
{
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70}, 300);
    // Repaints on each call, so the states are those the delegate is told to draw, not values read
    // from the bar.
    const auto states = [&] {
        paint(*widget, delegate);
        QVector<int> result;
        for (const PaintedCrumb &crumb : qAsConst(delegate.painted))
            result.append(int(crumb.state));
        return result;
    };
    const int none = QStyle::State_None;
    const int over = QStyle::State_MouseOver;
    const int active = QStyle::State_Active;
    QCOMPARE(states(), (QVector<int>{none, none, none}));
    mouse(widget.get(), QEvent::MouseMove, widget->breadcrumbRect(2).center(), Qt::NoButton, Qt::NoButton);
    QCOMPARE(states(), (QVector<int>{none, none, over}));
    mouse(widget.get(), QEvent::MouseMove, widget->breadcrumbRect(1).center(), Qt::NoButton, Qt::NoButton);
    QCOMPARE(states(), (QVector<int>{none, over, none}));
    mouse(widget.get(), QEvent::MouseButtonPress, widget->breadcrumbRect(1).center(), Qt::LeftButton,
          Qt::LeftButton);
    // The numbers are compared whole: while pressed, the crumb is marked active instead of
    // hovered, not both.
    QCOMPARE(states(), (QVector<int>{none, active, none}));
    // Pressed on 1, over 0: neither is marked.
    mouse(widget.get(), QEvent::MouseMove, widget->breadcrumbRect(0).center(), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(states(), (QVector<int>{none, none, none}));
    mouse(widget.get(), QEvent::MouseButtonRelease, widget->breadcrumbRect(0).center(), Qt::LeftButton,
          Qt::NoButton);
    // With the press over, the crumb under the cursor is marked as hovered without a further move.
    QCOMPARE(states(), (QVector<int>{over, none, none}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget.get(), &leave);
    QCOMPARE(states(), (QVector<int>{none, none, none}));
}

void tst_BreadcrumbWidget::sizeHints()
{
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70, 80}, 100);
    // The minimum collapses the middle crumbs, 50 + 25 + 25 + 80 + 12 = 192, while the hint has
    // all of them in full, 272.
    QCOMPARE(widget->minimumSizeHint(), QSize(50 + 25 + 25 + 80 + 3 * 4, 20));
    QCOMPARE(widget->sizeHint(), QSize(50 + 60 + 70 + 80 + 3 * 4, 20));
    widget->popBack();
    // The crumb of 70 is now the last and counts in full, so the minimum becomes 50 + 25 + 70 + 8
    // = 153.
    QCOMPARE(widget->minimumSizeHint(), QSize(50 + 25 + 70 + 2 * 4, 20));
    QCOMPARE(widget->sizeHint(), QSize(50 + 60 + 70 + 2 * 4, 20));
    widget->popBack();
    widget->popBack();
    // A lone crumb has no separator and nothing to collapse, so both hints agree.
    QCOMPARE(widget->minimumSizeHint(), QSize(50, 20));
    QCOMPARE(widget->sizeHint(), QSize(50, 20));
    widget->clear();
    QCOMPARE(widget->count(), 0);
    QCOMPARE(widget->minimumSizeHint(), QSize(0, 0));
    QCOMPARE(widget->sizeHint(), QSize(0, 0));
    // Popping an empty bar is allowed and must not take its count or its width below zero.
    widget->popBack();
    QCOMPARE(widget->count(), 0);
    QCOMPARE(widget->sizeHint(), QSize(0, 0));
    QCOMPARE(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(widget->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void tst_BreadcrumbWidget::sizeHintAfterDelegateChange()
{
    // Crumbs keep their sizes, separators follow the delegate: a wider separator installed
    // between adding and popping must not leave the hint short.
    RecordingDelegate narrow;
    RecordingDelegate wide;
    wide.separator = QSize(14, 20);
    auto widget = bar(narrow, {50, 60, 70}, 400);
    widget->setDelegate(&wide);
    // Two separators of 14 give 208, although the crumbs were added while separators were 4 wide.
    QCOMPARE(widget->sizeHint().width(), 50 + 60 + 70 + 2 * 14);
    widget->popBack();
    widget->popBack();
    // Each pop takes off one crumb and one separator. A total summed with 4 but reduced by 14
    // would end at 30 instead of 50.
    QCOMPARE(widget->sizeHint().width(), 50);
    QCOMPARE(widget->breadcrumbSize(0), QSize(50, 20));
}

void tst_BreadcrumbWidget::measuresIconWithoutDelegate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withIcon");
    QTest::newRow("text") << "Folder" << false;
    QTest::newRow("text and icon") << "Folder" << true;
    // Without a text there is no gap beside the icon either, so the crumb is as wide as the icon.
    QTest::newRow("icon only") << "" << true;
}

void tst_BreadcrumbWidget::measuresIconWithoutDelegate()
{
    QFETCH(QString, text);
    QFETCH(bool, withIcon);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    BreadcrumbWidget widget;
    widget.addBreadcrumb(text, withIcon ? QIcon(picture) : QIcon(), QVariant());
    const QFontMetrics metrics = widget.fontMetrics();
    // The expected width is the text's advance, then the scaled icon of 16, with a scaled gap of 2
    // between them if there is a text.
    int expected = metrics.horizontalAdvance(text);
    if (withIcon)
        expected += (text.isEmpty() ? 0 : int(dpiScaled(2))) + int(dpiScaled(16));
    QCOMPARE(widget.breadcrumbSize(0), QSize(expected, metrics.lineSpacing()));
    // The built-in painting fills the crumb with the button colour and leaves separators empty.
    widget.addBreadcrumb("Next");
    QPalette palette = widget.palette();
    // Different colours for buttons and window tell a painted crumb from the background that shows
    // through a separator.
    palette.setColor(QPalette::Button, Qt::green);
    palette.setColor(QPalette::Window, Qt::blue);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
    widget.resize(400, 30);
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    const int crumbEnd = widget.breadcrumbSize(0).width();
    // Row 29 is the bottom row of the bar, so the crumb's fill has to reach the full height. One
    // pixel past the first crumb lies in the separator; a whole separator width past it is the
    // first pixel of the second crumb.
    QCOMPARE(image.pixelColor(crumbEnd + 1, 29), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(crumbEnd + BreadcrumbWidget::DefaultSeparatorWidth, 29), QColor(Qt::green));
}

void tst_BreadcrumbWidget::dragEnter_data()
{
    QTest::addColumn<bool>("withDelegate");
    QTest::addColumn<bool>("acceptDrops");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted format") << true << true << Format << true;
    QTest::newRow("no delegate") << false << true << Format << false;
    QTest::newRow("drops not enabled") << true << false << Format << false;
    QTest::newRow("other format") << true << true << "text/plain" << false;
    QTest::newRow("format differs in case") << true << true << "Application/x-test-crumbs" << false;
}

void tst_BreadcrumbWidget::dragEnter()
{
    QFETCH(bool, withDelegate);
    QFETCH(bool, acceptDrops);
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70}, 300);
    // Removed after the crumbs were added: without a delegate there is no list of accepted types,
    // so the drag is refused.
    if (!withDelegate)
        widget->setDelegate(nullptr);
    widget->setAcceptDrops(acceptDrops);
    std::unique_ptr<QMimeData> data(mimeData(format));
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    deliverDrag(widget.get(), &event);
    QCOMPARE(event.isAccepted(), accepted);
}

void tst_BreadcrumbWidget::dragMove_data()
{
    QTest::addColumn<int>("crumb");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("reportedIndex");
    QTest::newRow("first crumb") << 0 << true << 0;
    QTest::newRow("middle crumb") << 1 << true << 1;
    // Refused there, yet the delegate still hears of it.
    QTest::newRow("last crumb") << 2 << false << 2;
    // Here -1 means that the delegate is not told anything, as opposed to the last crumb, which is
    // refused but reported.
    QTest::newRow("off every crumb") << -1 << false << -1;
}

void tst_BreadcrumbWidget::dragMove()
{
    QFETCH(int, crumb);
    QFETCH(bool, accepted);
    QFETCH(int, reportedIndex);
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70}, 300);
    widget->setAcceptDrops(true);
    std::unique_ptr<QMimeData> data(mimeData(Format));
    const QPoint pos = crumb < 0 ? QPoint(290, 10) : widget->breadcrumbRect(crumb).center();
    QDragMoveEvent event(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Refused to begin with, so an accepted event at the end can only be due to its delivery.
    event.ignore();
    deliverDrag(widget.get(), &event);
    QCOMPARE(event.isAccepted(), accepted);
    if (reportedIndex < 0)
        QVERIFY(delegate.hovers.isEmpty());
    else
        QCOMPARE(delegate.hovers, (QVector<QPair<int, int>>{{reportedIndex, 2}}));
}

void tst_BreadcrumbWidget::dragLeaveAndDrop()
{
    RecordingDelegate delegate;
    auto widget = bar(delegate, {50, 60, 70}, 300);
    widget->setAcceptDrops(true);
    // No drag enter was sent before, and the delegate must hear of the leave all the same.
    QDragLeaveEvent leave;
    deliverDrag(widget.get(), &leave);
    QCOMPARE(delegate.leaves, 1);
    // A drop on the bar does nothing: it stays refused, whatever came before, and it ends the
    // drag's rest, for no drag leave follows a drop.
    std::unique_ptr<QMimeData> data(mimeData(Format));
    QDropEvent drop(widget->breadcrumbRect(1).center(), Qt::MoveAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
    // Accepted on purpose beforehand, so that the check below fails if the drop passes through
    // untouched.
    drop.accept();
    deliverDrag(widget.get(), &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(delegate.leaves, 2);
}

void tst_BreadcrumbWidget::destroyedDelegateLeavesBar()
{
    auto delegate = std::make_unique<RecordingDelegate>();
    BreadcrumbWidget widget;
    widget.setDelegate(delegate.get());
    widget.addBreadcrumb("50");
    widget.addBreadcrumb("60");
    delegate.reset();
    // The delegate's destruction must clear the bar's pointer; otherwise the rendering below would
    // call a deleted object.
    QCOMPARE(widget.delegate(), nullptr);
    widget.resize(200, 20);
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    // The other way round: a bar destroyed first is forgotten by the delegate.
    RecordingDelegate survivor;
    {
        // The bar goes at the end of this block and survivor at the end of the test. If the
        // delegate still knew the bar, its destructor would reach a deleted widget.
        BreadcrumbWidget shortLived;
        shortLived.setDelegate(&survivor);
    }
}

QTEST_MAIN(tst_BreadcrumbWidget)
#include "tst_breadcrumbwidget.moc"
