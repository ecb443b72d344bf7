#include "dragevents.h"
#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/orvikbreadcrumbdelegate.h"
#include "gui_kit/screenscaling.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The resting drag runs on the real one-second timer. The waits are bounded signal spies, and
// where an order in time matters it is set by marker timers on the same event loop, which fire
// in the order of their deadlines: no test depends on how fast the machine is.
class tst_OrvikBreadcrumbDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installs();
    void metrics();
    void restOnMiddleCrumbClicksOnce();
    void movingRestartsTheRest();
    void lastCrumbOrLeavingClicksNothing_data();
    void lastCrumbOrLeavingClicksNothing();
    void sameCrumbKeepsTheRest();
    void barDestroyedWhileResting();
    void linkColours_data();
    void linkColours();
};

namespace {

const char *const Format = "application/x-test-crumbs";
const int Bound = 10000;

struct Fixture
{
    Fixture()
    {
        delegate.acceptedMimeTypes << Format;
        delegate.install(&bar);
        bar.resize(600, 24);
        for (const char *name : {"Media", "Videos", "Outdoor", "Facade"})
            bar.addBreadcrumb(name);
        data.setData(Format, "x");
    }

    void dragOver(int crumb)
    {
        QDragMoveEvent event(bar.breadcrumbRect(crumb).center(), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
        deliverDrag(&bar, &event);
    }

    void leave()
    {
        QDragLeaveEvent event;
        deliverDrag(&bar, &event);
    }

    OrvikBreadcrumbDelegate delegate;
    BreadcrumbWidget bar;
    QMimeData data;
};

// Runs the event loop until a marker started now times out after ms.
bool runFor(int ms)
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&marker, &QTimer::timeout);
    marker.start(ms);
    return fired.wait(Bound);
}

} // namespace

void tst_OrvikBreadcrumbDelegate::installs()
{
    Fixture f;
    QCOMPARE(f.bar.delegate(), &f.delegate);
    QVERIFY(f.bar.acceptDrops());
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &f.data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(&f.bar, &enter);
    QVERIFY(enter.isAccepted());
}

void tst_OrvikBreadcrumbDelegate::metrics()
{
    Fixture f;
    const QFontMetrics metrics = f.bar.fontMetrics();
    QCOMPARE(f.bar.breadcrumbSize(1), QSize(metrics.horizontalAdvance("Videos"), metrics.height()));
    QCOMPARE(f.delegate.separatorSize(&f.bar), QSize(int(dpiScaled(14)), metrics.height()));
    QCOMPARE(f.bar.breadcrumbRect(1).left(),
             metrics.horizontalAdvance("Media") + int(dpiScaled(14)));
}

void tst_OrvikBreadcrumbDelegate::restOnMiddleCrumbClicksOnce()
{
    Fixture f;
    QSignalSpy clicked(&f.bar, &BreadcrumbWidget::breadcrumbClicked);
    f.dragOver(1);
    QVERIFY(f.delegate.isResting());
    QVERIFY(clicked.wait(Bound));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    // Single shot and forgotten: nothing more is coming, and the crumb is not held over.
    QVERIFY(!f.delegate.isResting());
    QCOMPARE(f.delegate.hoverIndex(), -1);
    // Still over the same crumb, the next move starts a new rest.
    f.dragOver(1);
    QVERIFY(f.delegate.isResting());
}

void tst_OrvikBreadcrumbDelegate::movingRestartsTheRest()
{
    Fixture f;
    QSignalSpy clicked(&f.bar, &BreadcrumbWidget::breadcrumbClicked);
    f.dragOver(1);
    QVERIFY(runFor(600));
    QCOMPARE(clicked.count(), 0);
    f.dragOver(2);
    // 1300 ms after the first rest began: a rest that had kept running would have fired.
    QVERIFY(runFor(700));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(clicked.wait(Bound));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
}

void tst_OrvikBreadcrumbDelegate::lastCrumbOrLeavingClicksNothing_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("hoverIndex");
    QTest::newRow("rest moves on to the last crumb") << "last" << 3;
    QTest::newRow("drag leaves the bar") << "leave" << -1;
    QTest::newRow("drop on the bar") << "drop" << -1;
}

void tst_OrvikBreadcrumbDelegate::lastCrumbOrLeavingClicksNothing()
{
    QFETCH(QString, end);
    QFETCH(int, hoverIndex);
    Fixture f;
    QSignalSpy clicked(&f.bar, &BreadcrumbWidget::breadcrumbClicked);
    f.dragOver(1);
    QVERIFY(f.delegate.isResting());
    if (end == "leave") {
        f.leave();
    } else if (end == "drop") {
        QDropEvent drop(f.bar.breadcrumbRect(1).center(), Qt::CopyAction, &f.data, Qt::LeftButton,
                        Qt::NoModifier);
        deliverDrag(&f.bar, &drop);
    } else {
        f.dragOver(3);
    }
    QVERIFY(!f.delegate.isResting());
    QCOMPARE(f.delegate.hoverIndex(), hoverIndex);
    // Well past the second that the rest on crumb 1 would have taken.
    QVERIFY(runFor(1500));
    QCOMPARE(clicked.count(), 0);
}

void tst_OrvikBreadcrumbDelegate::sameCrumbKeepsTheRest()
{
    Fixture f;
    QSignalSpy clicked(&f.bar, &BreadcrumbWidget::breadcrumbClicked);
    f.dragOver(2);
    QVERIFY(runFor(600));
    // Moving within the same crumb does not start the second again: 600 + 600 ms later it fired.
    f.dragOver(2);
    QVERIFY(runFor(600));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
}

void tst_OrvikBreadcrumbDelegate::barDestroyedWhileResting()
{
    OrvikBreadcrumbDelegate delegate;
    QMimeData data;
    data.setData(Format, "x");
    delegate.acceptedMimeTypes << Format;
    {
        BreadcrumbWidget bar;
        delegate.install(&bar);
        bar.resize(300, 20);
        bar.addBreadcrumb("a");
        bar.addBreadcrumb("b");
        bar.addBreadcrumb("c");
        QDragMoveEvent event(bar.breadcrumbRect(1).center(), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
        deliverDrag(&bar, &event);
        QVERIFY(delegate.isResting());
    }
    // The rest runs out with the bar gone: it must click nothing (AddressSanitizer watches).
    QVERIFY(runFor(1500));
    QVERIFY(!delegate.isResting());
}

void tst_OrvikBreadcrumbDelegate::linkColours_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("visited");
    const int over = QStyle::State_MouseOver;
    const int pressed = QStyle::State_Active;
    QTest::newRow("first, at rest") << 0 << 0 << false;
    QTest::newRow("first, hovered") << 0 << over << true;
    QTest::newRow("middle, pressed") << 1 << pressed << true;
    QTest::newRow("middle, hovered") << 1 << over << true;
    QTest::newRow("last, at rest") << 2 << 0 << false;
    QTest::newRow("last, hovered") << 2 << over << false;
    QTest::newRow("last, pressed") << 2 << pressed << false;
}

void tst_OrvikBreadcrumbDelegate::linkColours()
{
    QFETCH(int, position);
    QFETCH(int, state);
    QFETCH(bool, visited);
    OrvikBreadcrumbDelegate delegate;
    QWidget widget;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Link, QColor(255, 0, 0));
    palette.setColor(QPalette::LinkVisited, QColor(0, 0, 255));
    widget.setPalette(palette);
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Without antialiasing every text pixel is the pen colour or untouched.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font = widget.font();
    font.setPixelSize(30);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    delegate.paintBreadcrumb(&painter, image.rect(), "IH", QIcon(), position, QStyle::State(state), &widget);
    painter.end();
    int links = 0;
    int visitedLinks = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            links += image.pixel(x, y) == qRgb(255, 0, 0);
            visitedLinks += image.pixel(x, y) == qRgb(0, 0, 255);
        }
    }
    QVERIFY(links + visitedLinks > 0);
    QCOMPARE(visitedLinks > 0, visited);
    QCOMPARE(links > 0, !visited);
}

QTEST_MAIN(tst_OrvikBreadcrumbDelegate)
#include "tst_orvikbreadcrumbdelegate.moc"
