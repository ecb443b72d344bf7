/*
 * Checks three widgets whose size hint follows their content: a list view, a stacked widget and a
 * container that animates towards the hint of the widget inside it. The contents have fixed sizes
 * set by the tests, so the expected hints can be added up exactly and do not depend on fonts. For
 * the container, a changed hint travels as a layout request, which the tests deliver by hand; they
 * then move the animation's clock themselves instead of waiting.
 */
#include "gui_kit/shrinkwrappedlistview.h"
#include "gui_kit/shrinkwrappedstackedwidget.h"
#include "gui_kit/smoothresizingcontainer.h"

#include <QPropertyAnimation>
#include <QStandardItemModel>
#include <QtTest>

class tst_SizeFollowingContainers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listHeightFollowsRows_data();
    void listHeightFollowsRows();
    void listWidthFollowsWidestRow();
    void verticalOnlyKeepsStandardWidth();
    void stackFollowsCurrentPage();
    void uniformWidthCoversAllPages();
    void containerFollowsWidget_data();
    void containerFollowsWidget();
    void hiddenWidgetShrinksContainerToNothing();
    void deletedWidgetLeavesLastHint();
    void containerShownAtFinalSize();
    void widgetFillsContainer();
};

namespace {

// A widget whose size hint the test sets; a change asks the parent to lay out again, as a real
// widget's would.
class HintWidget : public QWidget
{
public:
    explicit HintWidget(QSize hint, QWidget *parent = nullptr) : QWidget(parent), hint(hint) {}
    void setHint(QSize size)
    {
        // The new size is stored before updateGeometry, since whoever reacts to it asks for
        // sizeHint again.
        hint = size;
        updateGeometry();
    }
    QSize sizeHint() const override { return hint; }
    // Half the hint, so that minimum and preferred size can be told apart: 100 x 80 gives 50 x 40.
    QSize minimumSizeHint() const override { return hint / 2; }

private:
    QSize hint;
};

// The explicit size hint makes a row 20 pixels high under any font. The model takes ownership of
// the item.
void appendRow(QStandardItemModel &model, const QString &text, int width = 50)
{
    auto *item = new QStandardItem(text);
    item->setSizeHint(QSize(width, 20));
    model.appendRow(item);
}

// A list with a plain one-pixel frame and rows of 20 pixels.
void prepare(ShrinkWrappedListView &view, QStandardItemModel &model, int rows)
{
    view.setFrameStyle(QFrame::Box | QFrame::Plain);
    view.setLineWidth(1);
    view.setSpacing(0);
    for (int row = 0; row < rows; ++row)
        appendRow(model, QString("Row %1").arg(row));
    view.setModel(&model);
}

// Delivers the waiting layout requests of all objects and nothing else. Timers do not run, so an
// animation started by a request stays at its beginning until the test moves it.
void runLayoutRequests()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

// Rows of 20 pixels plus one frame pixel above and below: three rows give 3 * 20 + 2 = 62, and an
// empty list keeps the 2 of the frame.
void tst_SizeFollowingContainers::listHeightFollowsRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    QTest::newRow("empty") << 0 << 2;
    QTest::newRow("three rows") << 3 << 62;
    QTest::newRow("four rows") << 4 << 82;
}

void tst_SizeFollowingContainers::listHeightFollowsRows()
{
    QFETCH(int, rows);
    QFETCH(int, height);
    // Declared before the view, so it is destroyed after the view that shows it.
    QStandardItemModel model;
    ShrinkWrappedListView view;
    prepare(view, model, rows);
    QCOMPARE(view.frameWidth(), 1);
    QCOMPARE(view.sizeHint().height(), height);
    // The cached hint follows the model.
    appendRow(model, "Added");
    QCOMPARE(view.sizeHint().height(), height + 20);
    model.removeRow(0);
    QCOMPARE(view.sizeHint().height(), height);
}

// The width is the widest row, room for a vertical scroll bar and the 2 pixels of the frame.
// Changing an item's size hint reaches the view as a data change, which must renew the cached
// hint.
void tst_SizeFollowingContainers::listWidthFollowsWidestRow()
{
    QStandardItemModel model;
    ShrinkWrappedListView view;
    prepare(view, model, 2);
    const int scrollBar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    QCOMPARE(view.sizeHint().width(), 50 + scrollBar + 2);
    model.item(1)->setSizeHint(QSize(120, 20));
    QCOMPARE(view.sizeHint().width(), 120 + scrollBar + 2);
}

void tst_SizeFollowingContainers::verticalOnlyKeepsStandardWidth()
{
    QStandardItemModel model;
    ShrinkWrappedListView view;
    prepare(view, model, 3);
    view.setShrinkWrapOrientations(ShrinkWrappedListView::Vertical);
    // The qualified call goes past the view's own override and gets the width a plain scroll area
    // would ask for. Even a row of 900 pixels must not alter it.
    const int standard = view.QAbstractScrollArea::sizeHint().width();
    QCOMPARE(view.sizeHint().width(), standard);
    model.item(0)->setSizeHint(QSize(900, 20));
    QCOMPARE(view.sizeHint().width(), standard);
    QCOMPARE(view.sizeHint().height(), 62);
}

// An empty stack asks for nothing. The first page added becomes the current one, so the larger
// second page has no say until it is selected.
void tst_SizeFollowingContainers::stackFollowsCurrentPage()
{
    ShrinkWrappedStackedWidget stack;
    QCOMPARE(stack.sizeHint(), QSize(0, 0));
    stack.addWidget(new HintWidget(QSize(40, 30)));
    stack.addWidget(new HintWidget(QSize(200, 100)));
    QCOMPARE(stack.sizeHint(), QSize(40, 30));
    QCOMPARE(stack.minimumSizeHint(), QSize(20, 15));
    stack.setCurrentIndex(1);
    QCOMPARE(stack.sizeHint(), QSize(200, 100));
}

// In the uniform direction the largest page counts, in the other one the current page: 200 x 30
// takes its width from the second page and its height from the first.
void tst_SizeFollowingContainers::uniformWidthCoversAllPages()
{
    ShrinkWrappedStackedWidget stack;
    stack.addWidget(new HintWidget(QSize(40, 30)));
    stack.addWidget(new HintWidget(QSize(200, 100)));
    stack.setUniformOrientations(ShrinkWrappedStackedWidget::Horizontal);
    QCOMPARE(stack.sizeHint(), QSize(200, 30));
    stack.setCurrentIndex(1);
    QCOMPARE(stack.sizeHint(), QSize(200, 100));
}

// Changes of up to 5 pixels are taken over at once, larger ones are animated. Shrinking follows
// the same path as growing.
void tst_SizeFollowingContainers::containerFollowsWidget_data()
{
    QTest::addColumn<int>("growth");
    QTest::addColumn<bool>("animates");
    QTest::newRow("4 pixels jump") << 4 << false;
    QTest::newRow("5 pixels jump") << 5 << false;
    QTest::newRow("6 pixels animate") << 6 << true;
    QTest::newRow("shrinking 40 pixels animates") << -40 << true;
}

void tst_SizeFollowingContainers::containerFollowsWidget()
{
    QFETCH(int, growth);
    QFETCH(bool, animates);
    SmoothResizingContainer container;
    auto *widget = new HintWidget(QSize(100, 80));
    container.setWidget(widget);
    // The container has to be visible before the hint changes, because Qt posts no layout request
    // to a hidden parent.
    container.show();
    QCOMPARE(container.sizeHint(), QSize(100, 80));

    const QSize grown(100, 80 + growth);
    widget->setHint(grown);
    runLayoutRequests();
    QPropertyAnimation *animation = container.resizeAnimation();
    QCOMPARE(animation->state() == QAbstractAnimation::Running, animates);
    if (animates) {
        QCOMPARE(animation->duration(), 200);
        QCOMPARE(container.sizeHint(), QSize(100, 80));
        // Setting the time by hand gives the halfway size without waiting: growth by 6 passes
        // through 83, shrinking by 40 through 60.
        animation->setCurrentTime(100);
        QCOMPARE(container.sizeHint(), QSize(100, 80 + growth / 2));
        animation->setCurrentTime(200);
    }
    QCOMPARE(container.sizeHint(), grown);
}

// A hidden widget counts as 0 x 0, and the container closes up through the animation, not in one
// jump.
void tst_SizeFollowingContainers::hiddenWidgetShrinksContainerToNothing()
{
    SmoothResizingContainer container;
    auto *widget = new HintWidget(QSize(100, 80));
    container.setWidget(widget);
    container.show();
    widget->hide();
    runLayoutRequests();
    QPropertyAnimation *animation = container.resizeAnimation();
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->endValue().toSize(), QSize(0, 0));
    animation->setCurrentTime(animation->duration());
    QCOMPARE(container.sizeHint(), QSize(0, 0));
}

// The container notices the deletion at once, but its hint stays at 100 x 80 until a layout
// request arrives. That request is allocated with new because the event queue deletes posted
// events.
void tst_SizeFollowingContainers::deletedWidgetLeavesLastHint()
{
    SmoothResizingContainer container;
    auto *widget = new HintWidget(QSize(100, 80));
    container.setWidget(widget);
    container.show();
    delete widget;
    QCOMPARE(container.widget(), nullptr);
    QCOMPARE(container.sizeHint(), QSize(100, 80));
    // The next update heads for nothing.
    QCoreApplication::postEvent(&container, new QEvent(QEvent::LayoutRequest));
    runLayoutRequests();
    QCOMPARE(container.resizeAnimation()->endValue().toSize(), QSize(0, 0));
}

// A change made while the container is hidden is not animated when it appears: the hint is at 300
// x 200 straight away and the animation is stopped.
void tst_SizeFollowingContainers::containerShownAtFinalSize()
{
    SmoothResizingContainer container;
    auto *widget = new HintWidget(QSize(100, 80));
    container.setWidget(widget);
    container.show();
    container.hide();
    widget->setHint(QSize(300, 200));
    container.setVisible(true);
    QCOMPARE(container.resizeAnimation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(container.sizeHint(), QSize(300, 200));
}

void tst_SizeFollowingContainers::widgetFillsContainer()
{
    SmoothResizingContainer container;
    auto *widget = new HintWidget(QSize(100, 80));
    container.setWidget(widget);
    container.show();
    container.resize(300, 200);
    QCOMPARE(widget->size(), QSize(300, 200));
    // Never below its own minimum (50 x 40).
    container.resize(30, 20);
    QCOMPARE(widget->size(), QSize(50, 40));
    // Without filling, the widget goes back to its own hint of 100 x 80, although the container is
    // still 30 x 20.
    container.setFillContainer(false);
    QCOMPARE(widget->size(), QSize(100, 80));
}

QTEST_MAIN(tst_SizeFollowingContainers)
#include "tst_sizefollowingcontainers.moc"
