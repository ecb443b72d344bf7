/*
 * Tests the issues list from the item delegate up to the popover action that holds it. Row height,
 * painting and option set-up are checked on the delegate directly, with small hand-made models
 * where a plain row is enough. The list widget and the action are driven by a NamingTracker:
 * setIssues hands over the texts, and publishNow must follow before the model, the view or the
 * action is checked. The tests share no tracker or widget, just the theme installed before the
 * first of them.
 */
#include "app/issuesaction.h"
#include "app/issuesdelegate.h"
#include "app/issueswidgetbase.h"
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/themeinstallation.h"
#include "model/issuesmodel.h"

#include "issuetesthelpers.h"

#include <QAction>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QtTest>

using IssueTest::NamingTracker;
using IssueTest::issues;

namespace {

// Exposes the option set-up for inspection.
class OpenDelegate : public IssuesDelegate
{
public:
    using IssuesDelegate::initStyleOption;
};

// Rows of the image holding a dark pixel.
QList<int> inkedRows(const QImage &image)
{
    // Rows come out in ascending order and once each, because the inner loop stops at the first
    // dark pixel. So first() is the topmost inked row and last() the lowest. The faint edges of
    // antialiased black text, grey 128 and above, do not count.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

} // namespace

// Qt Test calls initTestCase before the other slots and runs a slot once for each row its _data
// partner adds.
class tst_IssuesList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rowIsTwentyPixelsTaller_data();
    void rowIsTwentyPixelsTaller();
    void titleOnTopTextsBelow();
    void optionDropsFocusAndHighlightsHover();
    void listShowsContentOnlyWithIssues();
    void doubleClickReportsTheRow();
    void actionFollowsTheTracker();
};

void tst_IssuesList::initTestCase()
{
    installTheme(); // the action's icon is a theme picture
}

void tst_IssuesList::rowIsTwentyPixelsTaller_data()
{
    // One line and three lines together show that the extra height is a constant, not something
    // added per line.
    QTest::addColumn<QString>("text");
    QTest::newRow("one line") << QStringLiteral("Source media not found");
    QTest::newRow("three lines") << QStringLiteral("A\nB\nC");
}

void tst_IssuesList::rowIsTwentyPixelsTaller()
{
    QFETCH(QString, text);
    QStandardItemModel model;
    model.appendRow(new QStandardItem(text));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 100);
    const QModelIndex index = model.index(0, 0);
    IssuesDelegate delegate;
    QStyledItemDelegate base;
    // Measured against the stock delegate, so the font and style of the machine do not matter. If
    // the base asks for 80 x 17, the issues delegate must ask for 80 x 37, with the width
    // unchanged.
    QCOMPARE(delegate.sizeHint(option, index), base.sizeHint(option, index) + QSize(0, 20));
}

void tst_IssuesList::titleOnTopTextsBelow()
{
    NamingTracker tracker;
    tracker.setIssues(5, 1, issues({QStringLiteral("Not assigned to a panorama")}));
    tracker.publishNow();
    const QModelIndex index = tracker.model()->index(0);
    QImage image(300, 60, QImage::Format_RGB32);
    // Filling with white first removes the ink of the previous call, since both renderings share
    // one image. The painter is local to the lambda, so painting has ended before the pixels are
    // read.
    const auto render = [&](const QModelIndex &row) {
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.palette.setColor(QPalette::Text, Qt::black);
        option.palette.setColor(QPalette::WindowText, Qt::black);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        IssuesDelegate().paint(&painter, option, row);
    };
    render(index);
    const QList<int> rows = inkedRows(image);
    QVERIFY(!rows.isEmpty());
    // Image rows 0 to 19 belong to the title and the texts start at row 20 or lower. Both checks
    // are needed: ink in one of the two parts alone would satisfy just one of them.
    QVERIFY(rows.first() < 20);
    QVERIFY(rows.last() >= 20);
    // Without texts only the title line is inked.
    tracker.setIssues(5, 1, issues({}));
    // The item carries a name and no other role, so whatever the delegate asks for beyond the
    // title comes back as an invalid variant.
    QStandardItemModel titleOnly;
    auto *item = new QStandardItem;
    item->setData(QStringLiteral("Facade"), Vesk::IssuesModel::NameRole);
    titleOnly.appendRow(item);
    render(titleOnly.index(0, 0));
    const QList<int> titleRows = inkedRows(image);
    QVERIFY(!titleRows.isEmpty());
    QVERIFY(titleRows.last() < 20);
}

void tst_IssuesList::optionDropsFocusAndHighlightsHover()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("x")));
    OpenDelegate delegate;
    QStyleOptionViewItem option;
    // Red serves as a marker: finding it in backgroundBrush proves that the hover colour was taken
    // from the palette's Highlight.
    option.palette.setBrush(QPalette::Highlight, QBrush(Qt::red));
    option.state = QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Enabled;
    delegate.initStyleOption(&option, model.index(0, 0));
    QVERIFY(!(option.state & QStyle::State_HasFocus));
    QCOMPARE(option.backgroundBrush.color(), QColor(Qt::red));
    option.state = QStyle::State_Enabled;
    // The option is used again and still holds the red brush from the first call, so it has to be
    // emptied or the check below would fail whatever the delegate did.
    option.backgroundBrush = QBrush();
    delegate.initStyleOption(&option, model.index(0, 0));
    QCOMPARE(option.backgroundBrush.style(), Qt::NoBrush);
}

void tst_IssuesList::listShowsContentOnlyWithIssues()
{
    NamingTracker tracker;
    IssuesWidgetBase list(&tracker);
    list.show();
    // A child widget counts as visible only while its parents are shown. Without showing the list
    // first, the check for a hidden view would pass for the wrong reason.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QListView *view = list.listView();
    QVERIFY(!view->isVisible());
    QCOMPARE(view->model(), tracker.model());
    QCOMPARE(view->spacing(), 2);
    QCOMPARE(view->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(dynamic_cast<IssuesDelegate *>(view->itemDelegate()));
    tracker.setIssues(6, 2, issues({QStringLiteral("A schedule item has no playlist set.")}));
    tracker.publishNow();
    QVERIFY(view->isVisible());
    // An empty list for the same pair of numbers withdraws the issue set above, and the view must
    // hide again once that is published.
    tracker.setIssues(6, 2, issues({}));
    tracker.publishNow();
    QVERIFY(!view->isVisible());
}

void tst_IssuesList::doubleClickReportsTheRow()
{
    NamingTracker tracker;
    // Two issues are set so that the second row can be clicked: a reported 1 cannot be confused
    // with a default of 0.
    tracker.setIssues(5, 1, issues({QStringLiteral("one")}));
    tracker.setIssues(5, 4, issues({QStringLiteral("two")}));
    tracker.publishNow();
    IssuesWidgetBase list(&tracker);
    list.resize(300, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy spy(&list, &IssuesWidgetBase::activated);
    QListView *view = list.listView();
    // visualRect answers in viewport coordinates, which is why the clicks go to the viewport and
    // not to the view itself.
    const QPoint centre = view->visualRect(tracker.model()->index(1)).center();
    // A double-click counts on the row its first press hit.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // Exactly one signal for the whole sequence: the single click before the double-click must not
    // report a row.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 1);
}

void tst_IssuesList::actionFollowsTheTracker()
{
    // Guarded pointers declared outside the block outlive the tracker and turn null when their
    // objects are deleted.
    QPointer<PopoverWidgetAction> action;
    QPointer<QWidget> contents;
    {
        NamingTracker tracker;
        action = createIssuesAction(tracker);
        contents = action->contents();
        QVERIFY(qobject_cast<IssuesWidgetBase *>(contents));
        QCOMPARE(tracker.action(), action.data());
        QCOMPARE(action->text(), QStringLiteral("Show Issues..."));
        QCOMPARE(action->toolTip(), QStringLiteral("Open the list of outstanding issues"));
        QVERIFY(!action->icon().isNull());
        QVERIFY(!action->isVisible());
        tracker.setIssues(3, 0, issues({QStringLiteral("Source media not found")}));
        tracker.publishNow();
        QVERIFY(action->isVisible());
    }
    // The end of the tracker must take the action and its contents with it, as nothing in this
    // test deletes them.
    QVERIFY(!action);
    QVERIFY(!contents);
}

QTEST_MAIN(tst_IssuesList)
#include "tst_issueslist.moc"
