/*
 * Checks the controller that scrolls a scroll area while the cursor is near or beyond the edge of
 * its viewport. init() leaves both scroll bars at 1000 on a 2000 by 2000 content, so there is room
 * to move every way; the tests then place a fake cursor, start the controller and wait for
 * scrolled(). Each tick looks at the cursor again, drops a direction that has nothing to do and
 * stops when none is left.
 */
#include "fakecursor.h"
#include "gui_kit/autoscrollcontroller.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

class tst_AutoScrollController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stepGrowsOutside_data();
    void stepGrowsOutside();
    void stopsInTheMiddle();
    void dropsTheIdleDirection();
    void disabledNeverStarts();

private:
    // The cursor position is global, so it is mapped from the viewport, which needs the area shown
    // and laid out first.
    void placeCursor(const QPoint &viewportPos) { m_cursor.position = m_area->viewport()->mapToGlobal(viewportPos); }

    FakeCursor m_cursor;
    QScrollArea *m_area = nullptr;
};

void tst_AutoScrollController::init()
{
    m_area = new QScrollArea;
    auto *content = new QWidget;
    content->setFixedSize(2000, 2000);
    m_area->setWidget(content);
    m_area->resize(300, 300);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area));
    m_area->horizontalScrollBar()->setValue(1000);
    m_area->verticalScrollBar()->setValue(1000);
}

void tst_AutoScrollController::cleanup()
{
    delete m_area;
}

void tst_AutoScrollController::stepGrowsOutside_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("10 px inside the left edge") << 10 << -16;
    QTest::newRow("32 px outside") << -32 << -40;
    // From here on the step no longer grows with the distance.
    QTest::newRow("100 px outside: the maximum") << -100 << -64;
}

void tst_AutoScrollController::stepGrowsOutside()
{
    QFETCH(int, x);
    QFETCH(int, expected);
    AutoScrollController controller(m_area);
    // Halfway down, the cursor is far from the top and bottom edges.
    const int middle = m_area->viewport()->height() / 2;
    placeCursor(QPoint(x, middle));
    QVERIFY(controller.isInEdgeBand(QPoint(x, middle)));
    QSignalSpy spy(&controller, &AutoScrollController::scrolled);
    controller.start(AutoScrollController::Horizontal);
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(expected, 0));
    // The signal reports the signed step the bar really made: 10 px inside the left edge moves it
    // from 1000 to 984.
    QCOMPARE(m_area->horizontalScrollBar()->value(), 1000 + expected);
    controller.stop(AutoScrollController::Both);
    QVERIFY(!controller.isRunning());
}

void tst_AutoScrollController::stopsInTheMiddle()
{
    AutoScrollController controller(m_area);
    placeCursor(QPoint(-5, -5));
    QSignalSpy spy(&controller, &AutoScrollController::scrolled);
    controller.start(AutoScrollController::Both);
    QVERIFY(spy.wait(2000));
    const QRect r = m_area->viewport()->rect();
    placeCursor(r.center());
    QVERIFY(!controller.isInEdgeBand(r.center()));
    const int before = spy.count();
    // Nobody calls stop(): the controller must notice by itself that the cursor left the edge
    // band.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), 2000);
    // The tick that stopped it scrolled nothing.
    QCOMPARE(spy.count(), before);
    QCOMPARE(controller.activeDirections(), 0);
}

void tst_AutoScrollController::dropsTheIdleDirection()
{
    AutoScrollController controller(m_area);
    const QRect r = m_area->viewport()->rect();
    placeCursor(QPoint(r.right() - 2, r.center().y()));
    QSignalSpy spy(&controller, &AutoScrollController::scrolled);
    controller.start(AutoScrollController::Both);
    QVERIFY(spy.wait(2000));
    // The cursor is near the right edge but vertically centred, so the first tick moves 16 to the
    // right and gives up the vertical direction while the horizontal one runs on.
    QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(16, 0));
    QCOMPARE(controller.activeDirections(), int(AutoScrollController::Horizontal));
    QVERIFY(controller.isRunning());
    QCOMPARE(m_area->verticalScrollBar()->value(), 1000);
}

void tst_AutoScrollController::disabledNeverStarts()
{
    AutoScrollController controller(m_area);
    controller.setEnabled(false);
    QVERIFY(!controller.isInEdgeBand(QPoint(0, 0)));
    controller.start(AutoScrollController::Both);
    QVERIFY(!controller.isRunning());
    QCOMPARE(controller.activeDirections(), 0);
}

QTEST_MAIN(tst_AutoScrollController)
#include "tst_autoscrollcontroller.moc"
