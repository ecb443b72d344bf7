/*
 * Exercises the issue list from the row delegate up to the popover action, and checks painting,
 * geometry, visibility and the edit request a row leads to. Test data goes into a NamingTracker
 * with setIssues, and publishNow comes before a test expects the tracker's model, the list or the
 * action to show it. Tests that send mouse input first wait for the window to be exposed, since
 * the row rectangles they click come from the laid-out view. Edit requests travel as posted events
 * to the application object, so RequestCatcher filters them there and flushes the queue when a
 * test asks for them.
 */
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/themeinstallation.h"
#include "model/issuesmodel.h"
#include "shellwidgets/issuesaction.h"
#include "shellwidgets/issuesdelegate.h"
#include "shellwidgets/issueslistview.h"
#include "shellwidgets/issueswidgetbase.h"
#include "shellwidgets/objecteditrequestevent.h"

#include "issuetesthelpers.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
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

// Takes the edit requests posted to the application, as "array id".
class RequestCatcher : public QObject
{
public:
    // Requests an earlier test posted (a double-click opens its row) are delivered first.
    RequestCatcher()
    {
        // This flush has to come before the filter is installed. In the other order the leftover
        // requests would land in m_requests and be counted for the current test.
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), ObjectEditRequestEvent::eventType());
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~RequestCatcher() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Requests are posted rather than sent, so they wait in the queue until this flush delivers
    // them through eventFilter. Only this event type is flushed, and the list keeps growing over
    // repeated calls.
    QStringList requests()
    {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), ObjectEditRequestEvent::eventType());
        return m_requests;
    }

protected:
    // Returning true ends delivery, so the application object itself does not receive the request
    // and nothing is opened during a test. Other events pass through untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == ObjectEditRequestEvent::eventType()) {
            // The type check above is what makes this cast valid, as QEvent has no run-time cast
            // of its own.
            auto *request = static_cast<ObjectEditRequestEvent *>(event);
            m_requests << QStringLiteral("%1 %2").arg(request->arrayId()).arg(request->singleObjectId());
            return true;
        }
        return false;
    }

private:
    QStringList m_requests;
};

// One issue row whose navigation tag is given as it stands in the model.
class TagModel : public QStandardItemModel
{
public:
    explicit TagModel(const QVariant &tag)
    {
        // appendRow hands the item to the model, which deletes it.
        auto *item = new QStandardItem(QStringLiteral("x"));
        item->setData(tag, Vesk::IssuesModel::TargetTagRole);
        appendRow(item);
    }
};

// Rows of the image holding a dark pixel.
QList<int> inkedRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // qGray runs from 0 to 255, so the limit of 128 leaves out the pale edge pixels of
            // antialiased text.
            if (qGray(image.pixel(x, y)) < 128) {
                rows << y;
                // Leaving the row at its first dark pixel lists it once. The result is ascending,
                // so first() and last() are the top and bottom of the ink.
                break;
            }
        }
    }
    return rows;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is no test itself: it fills the
// table over which its namesake is run, once per row.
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
    void openIssuePostsAnEditRequest_data();
    void openIssuePostsAnEditRequest();
    void doubleClickOpensTheTarget();
    void sizeHintIsRowsPlusSpacing();
    void emptyListHasNoHeight();
    void sizeIsKeptWhileShown();
    void lastResolvedHidesTheContent();
};

void tst_IssuesList::initTestCase()
{
    installTheme(); // the action's icon is a theme picture
}

void tst_IssuesList::rowIsTwentyPixelsTaller_data()
{
    QTest::addColumn<QString>("text");
    // Two texts of different height show that the extra is a constant and not a share of the text
    // height.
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
    // The plain Qt delegate gets the same option and index, so font and style cancel out. If it
    // gives 50 x 17, this one must give 50 x 37: same width, 20 more in height.
    QCOMPARE(delegate.sizeHint(option, index), base.sizeHint(option, index) + QSize(0, 20));
}

void tst_IssuesList::titleOnTopTextsBelow()
{
    NamingTracker tracker;
    tracker.setIssues(5, 1, issues({QStringLiteral("Not assigned to a panorama")}));
    tracker.publishNow();
    const QModelIndex index = tracker.model()->index(0);
    QImage image(300, 60, QImage::Format_RGB32);
    const auto render = [&](const QModelIndex &row) {
        // The image is shared by both renderings, so it has to be wiped or the first one's ink
        // would count in the second.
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
    // The title owns pixel rows 0 to 19 and the issue texts start at 20. Ink must therefore begin
    // above that border and, with a text present, reach to or past it.
    QVERIFY(rows.first() < 20);
    QVERIFY(rows.last() >= 20);
    // Without texts only the title line is inked.
    tracker.setIssues(5, 1, issues({}));
    QStandardItemModel titleOnly;
    auto *item = new QStandardItem;
    // Only the name is set, so there is no display text to draw under the title.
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
    option.palette.setBrush(QPalette::Highlight, QBrush(Qt::red));
    // Focus must be removed by the delegate, while hover must turn the palette's highlight into
    // the row background. Red is used so that the brush can be told from a default one.
    option.state = QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Enabled;
    delegate.initStyleOption(&option, model.index(0, 0));
    QVERIFY(!(option.state & QStyle::State_HasFocus));
    QCOMPARE(option.backgroundBrush.color(), QColor(Qt::red));
    // The option is reused, so both the state and the brush left by the first call are reset.
    // Otherwise the old red brush would still be there for the last check.
    option.state = QStyle::State_Enabled;
    option.backgroundBrush = QBrush();
    delegate.initStyleOption(&option, model.index(0, 0));
    QCOMPARE(option.backgroundBrush.style(), Qt::NoBrush);
}

void tst_IssuesList::listShowsContentOnlyWithIssues()
{
    NamingTracker tracker;
    IssuesWidgetBase list(&tracker);
    // A child of a hidden window is never visible, so the window must be up before a hidden view
    // says anything about the issues.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QListView *view = list.listView();
    QVERIFY(!view->isVisible());
    QCOMPARE(view->model(), tracker.model());
    QCOMPARE(view->spacing(), 2);
    QCOMPARE(view->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(dynamic_cast<IssuesDelegate *>(view->itemDelegate()));
    tracker.setIssues(6, 2, issues({QStringLiteral("A schedule item has no playlist set.")}));
    tracker.publishNow();
    // No event loop is run here between publishing and checking, so the view has to follow the
    // model at once.
    QVERIFY(view->isVisible());
    tracker.setIssues(6, 2, issues({}));
    tracker.publishNow();
    QVERIFY(!view->isVisible());
}

void tst_IssuesList::doubleClickReportsTheRow()
{
    NamingTracker tracker;
    tracker.setIssues(5, 1, issues({QStringLiteral("one")}));
    tracker.setIssues(5, 4, issues({QStringLiteral("two")}));
    tracker.publishNow();
    // The list is created after publishing, so it has to pick up rows that are already in the
    // model.
    IssuesWidgetBase list(&tracker);
    list.resize(300, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy spy(&list, &IssuesWidgetBase::activated);
    QListView *view = list.listView();
    // visualRect is in viewport coordinates, hence the clicks go to the viewport and not to the
    // view.
    const QPoint centre = view->visualRect(tracker.model()->index(1)).center();
    // A double-click counts on the row its first press hit.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 1);
}

void tst_IssuesList::actionFollowsTheTracker()
{
    // The guarded pointers live outside the block, so they can show that the objects died with the
    // tracker: a QPointer turns null when its object is deleted.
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
        // Without issues the action is hidden; the first published issue brings it up.
        QVERIFY(!action->isVisible());
        tracker.setIssues(3, 0, issues({QStringLiteral("Source media not found")}));
        tracker.publishNow();
        QVERIFY(action->isVisible());
    }
    QVERIFY(!action);
    QVERIFY(!contents);
}

void tst_IssuesList::openIssuePostsAnEditRequest_data()
{
    QTest::addColumn<QVariant>("tag");
    QTest::addColumn<QStringList>("posted");
    const auto tag = [](qint32 database, Archive::ArrayId array, Archive::ObjectId object) {
        return QVariant::fromValue(Archive::ObjectTag(database, array, object));
    };
    // The request names array and object only, so tag (0, 6, 4) is expected as "6 4".
    QTest::newRow("schedule") << tag(0, 6, 4) << QStringList{QStringLiteral("6 4")};
    QTest::newRow("media clip") << tag(0, 3, 2) << QStringList{QStringLiteral("3 2")};
    // From here on no request may be posted. The first three rows each spoil one part of the tag
    // (0, 6, 4), and the last two hold no tag at all, even where a string reads like one.
    QTest::newRow("no database") << tag(-1, 6, 4) << QStringList();
    QTest::newRow("no array") << tag(0, Archive::NoArray, 4) << QStringList();
    QTest::newRow("no object") << tag(0, 6, Archive::NoObject) << QStringList();
    QTest::newRow("no value") << QVariant() << QStringList();
    QTest::newRow("not a tag") << QVariant(QStringLiteral("0 6 4")) << QStringList();
}

void tst_IssuesList::openIssuePostsAnEditRequest()
{
    QFETCH(QVariant, tag);
    QFETCH(QStringList, posted);
    NamingTracker tracker;
    IssuesWidgetBase list(&tracker);
    TagModel model(tag);
    RequestCatcher catcher;
    // The index belongs to the tag model and not to the list's own, so openIssue has to read the
    // tag through the index it is given.
    list.openIssue(model.index(0, 0));
    QCOMPARE(catcher.requests(), posted);
}

// The row of an object that names another target opens the target.
void tst_IssuesList::doubleClickOpensTheTarget()
{
    NamingTracker tracker;
    tracker.setIssues(3, 1, issues({QStringLiteral("Source media not found")}));
    // The issue belongs to object 2 of array 7 but names (0, 6, 9) as its target, so its row must
    // request "6 9" and not "7 2".
    tracker.setIssues(7, 2, issues({QStringLiteral("A schedule item has no playlist set.")},
                                   Archive::ObjectTag(0, 6, 9)));
    tracker.publishNow();
    IssuesWidgetBase list(&tracker);
    list.resize(300, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    RequestCatcher catcher;
    QListView *view = list.listView();
    for (int row = 0; row < 2; ++row) {
        const QPoint centre = view->visualRect(tracker.model()->index(row)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    // Row 0 has no separate target and leads to its own object, "3 1". The order is that of the
    // clicks.
    QCOMPARE(catcher.requests(), (QStringList{QStringLiteral("3 1"), QStringLiteral("6 9")}));
}

void tst_IssuesList::sizeHintIsRowsPlusSpacing()
{
    NamingTracker tracker;
    // The text is repeated one, two and three times, so the rows differ in width and the hint must
    // use the widest.
    for (quint32 id = 1; id <= 3; ++id)
        tracker.setIssues(3, id, issues({QStringLiteral("Source media not found").repeated(int(id))}));
    tracker.publishNow();
    IssuesWidgetBase list(&tracker);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    IssuesListView *view = list.listView();
    int heights = 0;
    int widest = 0;
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = tracker.model()->index(row);
        heights += view->visualRect(index).height();
        widest = qMax(widest, view->sizeHintForIndex(index).width());
    }
    QVERIFY(heights > 0);
    const int extent = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    // The additions fit the spacing of 2 on each side of a row: 4 in width, and 3 x 4 = 12 in
    // height. Rows of 40 pixels would give 120 + 12 = 132. Room for the vertical scroll bar is
    // included in the width.
    QCOMPARE(view->sizeHint(), QSize(widest + 4 + extent, heights + 12));
}

void tst_IssuesList::emptyListHasNoHeight()
{
    NamingTracker tracker;
    IssuesListView view;
    view.setModel(tracker.model());
    // Asking while the model is empty matters: a view that kept this zero would fail the check
    // after the first issue.
    QCOMPARE(view.sizeHint().height(), 0);
    tracker.setIssues(3, 1, issues({QStringLiteral("Source media not found")}));
    tracker.publishNow();
    // Not cached while empty: the first rows are taken at once.
    QVERIFY(view.sizeHint().height() > 0);
}

void tst_IssuesList::sizeIsKeptWhileShown()
{
    NamingTracker tracker;
    tracker.setIssues(3, 1, issues({QStringLiteral("Source media not found")}));
    tracker.publishNow();
    IssuesWidgetBase list(&tracker);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    IssuesListView *view = list.listView();
    const QSize shown = view->sizeHint();
    tracker.setIssues(3, 2, issues({QStringLiteral("Source media not found, and a longer text besides")}));
    tracker.publishNow();
    // The second issue adds a row, yet the hint stays as it was while the list is on screen.
    // Hiding and showing it again is what lets the new height in.
    QCOMPARE(view->sizeHint(), shown);
    list.hide();
    list.show();
    QVERIFY(view->sizeHint().height() > shown.height());
    // A model set later resizes the list too; the old one no longer does.
    QStandardItemModel other;
    view->setModel(&other);
    list.hide();
    // Taken after the switch to the empty model, so the third issue, published in the old model,
    // must leave it unchanged.
    const QSize empty = view->sizeHint();
    tracker.setIssues(3, 3, issues({QStringLiteral("Third")}));
    tracker.publishNow();
    QCOMPARE(view->sizeHint(), empty);
}

void tst_IssuesList::lastResolvedHidesTheContent()
{
    NamingTracker tracker;
    tracker.setIssues(6, 2, issues({QStringLiteral("One")}));
    tracker.setIssues(6, 3, issues({QStringLiteral("Two")}));
    tracker.publishNow();
    IssuesWidgetBase list(&tracker);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The labels are collected once while visible, so the same two widgets can be checked after
    // the last issue is gone.
    const QList<QLabel *> labels = list.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    tracker.setIssues(6, 2, issues({}));
    tracker.publishNow();
    // One issue is left, so resolving the first must not hide anything yet.
    QVERIFY(list.listView()->isVisible());
    tracker.setIssues(6, 3, issues({}));
    tracker.publishNow();
    QVERIFY(!list.listView()->isVisible());
    for (QLabel *label : labels)
        QVERIFY(!label->isVisible());
}

QTEST_MAIN(tst_IssuesList)
#include "tst_issueslist.moc"
