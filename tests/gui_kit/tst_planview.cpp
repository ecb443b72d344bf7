/*
 * Drives a PlanView with synthetic wheel, mouse, key and context menu events and checks what
 * arrives at its transform controller, its scene and its minimap. Input to the view changes the
 * zoom level in the controller, and the view then takes its transform from there, so most checks
 * read the controller rather than the view. A scene subclass records what the view passes on.
 * Tests that depend on the viewport's size show the view and wait for its exposure first, because
 * the layout is not settled before that.
 */
#include "gui_kit/graphicssceneenterevent.h"
#include "gui_kit/planminimap.h"
#include "gui_kit/planminimapview.h"
#include "gui_kit/planscene.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/planview.h"

#include <QAction>
#include <QGraphicsSceneWheelEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QtTest>

namespace {
// Notes the auto scroll distances and wheel modifiers that reach the scene, so that tests can
// check what the view made of the original input.
class RecordingScene : public PlanScene
{
public:
    QList<QPointF> autoScrolls;
    QList<Qt::KeyboardModifiers> wheelModifiers;

protected:
    bool event(QEvent *event) override
    {
        // The type check has to come before the cast, since other kinds of event pass through here
        // too. The event is then handed on, so recording changes nothing in the scene's behaviour.
        if (event->type() == ViewAutoScrollEvent::eventType())
            autoScrolls << static_cast<ViewAutoScrollEvent *>(event)->distance;
        return PlanScene::event(event);
    }
    void wheelEvent(QGraphicsSceneWheelEvent *event) override
    {
        wheelModifiers << event->modifiers();
        // An ignored wheel event makes QGraphicsView go on to scroll; accepting it here would stop
        // the sideways scrolling that the Shift test checks.
        event->ignore();
    }
};

// Makes pinchChanged() callable from the tests, which saves them from synthesising touch gestures.
class TestView : public PlanView
{
public:
    using PlanView::pinchChanged;
};

// The angle is in eighths of a degree, so 120 is one notch of a common mouse wheel. sendEvent()
// delivers synchronously, so the accepted flag can be read as soon as it returns.
void sendWheel(QWidget *viewport, const QPoint &pos, const QPoint &angle, Qt::KeyboardModifiers modifiers,
               bool *accepted = nullptr)
{
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(viewport, &event);
    if (accepted)
        *accepted = event.isAccepted();
}
}

class tst_PlanView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void ctrlWheel();
    void shiftWheelScrollsSideways();
    void zoomToFitWaitsForTheFirstResize();
    void zoomToRectStaysWithinTheMaximum();
    void middleButtonRectangleZooms();
    void spaceHandScrolls();
    void minimapCorners_data();
    void minimapCorners();
    void minimapMenuOpensOnTheMinimapOnly();
    void pinch();
    void autoScrollReachesTheSceneInSceneUnits();
    void sceneLessViewIgnoresZoom();
    void destroyedControllerCountsAsNone();

private:
    PlanMinimap *showWithMinimap();

    // Created by init() and deleted by cleanup() around each test and each data row. A test that
    // deletes one of them itself has to set the pointer to null, as
    // destroyedControllerCountsAsNone() does.
    RecordingScene *m_scene = nullptr;
    PlanTransformController *m_controller = nullptr;
    TestView *m_view = nullptr;
};

void tst_PlanView::init()
{
    m_scene = new RecordingScene;
    m_scene->setSceneRect(0, 0, 4000, 3000);
    m_controller = new PlanTransformController;
    m_view = new TestView;
    m_view->setTransformController(m_controller);
    m_view->setScene(m_scene);
}

void tst_PlanView::cleanup()
{
    // The view goes first because it refers to both of the others.
    delete m_view;
    delete m_controller;
    delete m_scene;
}

// Null when the view could not be shown.
PlanMinimap *tst_PlanView::showWithMinimap()
{
    // The view needs its size before the minimap is placed, since the right and bottom corners are
    // worked out from it. QVERIFY cannot be used in a function that returns a value, so failure is
    // reported as null and the callers check it.
    m_view->resize(800, 600);
    auto *minimap = new PlanMinimap;
    m_view->setMinimap(minimap);
    m_view->showMinimapAction()->setChecked(true);
    m_view->show();
    return QTest::qWaitForWindowExposed(m_view) ? minimap : nullptr;
}

void tst_PlanView::ctrlWheel()
{
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    QWidget *viewport = m_view->viewport();
    const QPoint cursor(200, 150);
    bool accepted = false;
    sendWheel(viewport, cursor, QPoint(0, 60), Qt::ControlModifier, &accepted);
    QVERIFY(accepted);
    // Half a notch is consumed but does not change the zoom yet.
    QCOMPARE(m_controller->zoomLevel(), 100u);
    const QPointF under = m_view->mapToScene(cursor);
    sendWheel(viewport, cursor, QPoint(0, 240), Qt::ControlModifier, &accepted);
    QVERIFY(accepted);
    // 240 is two whole notches, and adding the earlier 60 would not make a third. Two steps lead
    // from 100 over 105 to 110.
    QCOMPARE(m_controller->zoomLevel(), 110u);
    QCOMPARE(m_view->transform().m11(), 1.1);
    const QPointF after = m_view->mapToScene(cursor);
    // The scene point under the cursor has to stay there. Scroll bars move by whole pixels, and at
    // 110 % one pixel is about 0.9 scene units, hence the tolerance of 1.
    QVERIFY2(qAbs(after.x() - under.x()) <= 1 && qAbs(after.y() - under.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2 became %3,%4").arg(under.x()).arg(under.y()).arg(after.x()).arg(after.y())));
}

void tst_PlanView::shiftWheelScrollsSideways()
{
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    const int h = m_view->horizontalScrollBar()->value();
    const int v = m_view->verticalScrollBar()->value();
    bool accepted = false;
    sendWheel(m_view->viewport(), QPoint(100, 100), QPoint(0, -120), Qt::ShiftModifier, &accepted);
    QVERIFY(accepted);
    QVERIFY(m_view->horizontalScrollBar()->value() > h);
    QCOMPARE(m_view->verticalScrollBar()->value(), v);
    QCOMPARE(m_scene->wheelModifiers.size(), 1);
    // The view turns the movement sideways itself and passes the event on without Shift, so that
    // the modifier has no second effect further down.
    QCOMPARE(m_scene->wheelModifiers.at(0), Qt::NoModifier);
}

void tst_PlanView::zoomToFitWaitsForTheFirstResize()
{
    m_scene->setSceneRect(0, 0, 1000, 500);
    // A low minimum keeps the fit from being clamped, which would leave the scene larger than the
    // viewport.
    m_controller->setZoomRange(1, 400);
    m_view->zoomToFit();
    // Before the first resize the viewport has no meaningful size, so the request is only
    // remembered and the zoom stays at 100.
    QCOMPARE(m_controller->zoomLevel(), 100u);
    m_view->resize(640, 480);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    QVERIFY(m_controller->zoomLevel() != 100u);
    const int extent = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    const QRect shown = m_view->mapFromScene(m_scene->fitRect()).boundingRect();
    const QRect viewport = m_view->viewport()->rect();
    // A visible scroll bar has already made the viewport smaller; for a hidden one its width must
    // still be left free. With a viewport 640 wide, no bar and an extent of 16, the right edge may
    // reach 639 - 5 - 16 + 1 = 619, where the 1 allows for rounding.
    const int rightSpare = m_view->verticalScrollBar()->isVisible() ? 0 : extent;
    const int bottomSpare = m_view->horizontalScrollBar()->isVisible() ? 0 : extent;
    QVERIFY2(shown.left() >= 5 && shown.top() >= 5 && shown.right() <= viewport.right() - 5 - rightSpare + 1
                 && shown.bottom() <= viewport.bottom() - 5 - bottomSpare + 1,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
}

void tst_PlanView::zoomToRectStaysWithinTheMaximum()
{
    // Without scroll bars the viewport has the full 800 x 600, which gives the numbers below a
    // fixed base.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    QCOMPARE(m_view->viewport()->size(), QSize(800, 600));
    // Filling 600 pixels with 10 units would take 6000 %, far beyond the maximum of 400. At 400 %
    // the viewport shows 800 / 4 = 200 by 600 / 4 = 150 units.
    m_view->zoomToRect(QRectF(1000, 1000, 10, 10));
    QVERIFY(m_controller->zoomLevel() <= 400u);
    // Widened to 200 x 150 about its centre: nearly the whole viewport at almost 400 %.
    QVERIFY(m_controller->zoomLevel() >= 390u);
    const QPointF centre = m_view->mapToScene(m_view->viewport()->rect().center());
    QVERIFY(qAbs(centre.x() - 1005) <= 1 && qAbs(centre.y() - 1005) <= 1);
    QCOMPARE(m_controller->center().x(), 1005.0);

    // A maximum below 100 has no whole hundreds to divide by: nothing happens.
    m_controller->setZoomRange(20, 90);
    // Read after the new range has pulled the zoom down to 90, so the comparison covers
    // zoomToRect() alone.
    const uint before = m_controller->zoomLevel();
    m_view->zoomToRect(QRectF(0, 0, 10, 10));
    QCOMPARE(m_controller->zoomLevel(), before);
}

void tst_PlanView::middleButtonRectangleZooms()
{
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    QWidget *viewport = m_view->viewport();
    QTest::mousePress(viewport, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
    // Built by hand so that the move carries the middle button as held down; the view has to see a
    // drag, not a plain move.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 250), Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QCOMPARE(m_scene->interactionState(), int(PlanScene::ZoomRectDragging));
    QTest::mouseRelease(viewport, Qt::MiddleButton, Qt::NoModifier, QPoint(300, 250));
    QCOMPARE(m_scene->interactionState(), int(PlanScene::Idle));
    // The rectangle measures 200 x 150 pixels in a view of 800 x 600, which asks for nearly four
    // times the initial 100 %.
    QVERIFY(m_controller->zoomLevel() > 300u);
}

void tst_PlanView::spaceHandScrolls()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    // The last argument marks the event as auto-repeat. A repeat without a real press before it is
    // accepted but must not start hand scrolling.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(" "), true);
    QApplication::sendEvent(m_view, &repeat);
    QCOMPARE(m_view->dragMode(), QGraphicsView::NoDrag);
    QVERIFY(repeat.isAccepted());
    QTest::keyPress(m_view, Qt::Key_Space);
    QCOMPARE(m_view->dragMode(), QGraphicsView::ScrollHandDrag);
    QVERIFY(!m_view->isInteractive());
    QVERIFY(m_controller->scrollDragAction()->isChecked());
    // While a key is held, auto-repeat can deliver releases as well; such a release must not end
    // the drag mode before the key really goes up.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(" "), true);
    QApplication::sendEvent(m_view, &repeatRelease);
    QCOMPARE(m_view->dragMode(), QGraphicsView::ScrollHandDrag);
    QTest::keyRelease(m_view, Qt::Key_Space);
    QCOMPARE(m_view->dragMode(), QGraphicsView::NoDrag);
    QVERIFY(m_view->isInteractive());
}

void tst_PlanView::minimapCorners_data()
{
    QTest::addColumn<int>("corner");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("top left") << 3 << false << false;
    QTest::newRow("top right") << 9 << true << false;
    QTest::newRow("bottom left") << 6 << false << true;
    QTest::newRow("bottom right") << 12 << true << true;
}

void tst_PlanView::minimapCorners()
{
    QFETCH(int, corner);
    QFETCH(bool, right);
    QFETCH(bool, bottom);
    PlanMinimap *minimap = showWithMinimap();
    QVERIFY(minimap);
    QVERIFY(minimap->isVisible());
    QCOMPARE(minimap->parentWidget(), m_view);
    QCOMPARE(minimap->scene(), m_scene);
    m_view->cornerAction(corner)->trigger();
    QCOMPARE(m_view->minimapCorner(), corner);
    const QSize hint = minimap->sizeHint();
    QVERIFY(hint.width() > 0);
    // The minimap is a child of the view, not of its viewport, so its position is in view
    // coordinates and has to leave out the scroll bars at the right and bottom.
    const int x = right ? m_view->width() - hint.width() - m_view->verticalScrollBar()->width() : 0;
    const int y = bottom ? m_view->height() - hint.height() - m_view->horizontalScrollBar()->height() : 0;
    QCOMPARE(minimap->geometry(), QRect(QPoint(x, y), hint));
    QVERIFY(!minimap->visibleRect().isEmpty());
}

void tst_PlanView::minimapMenuOpensOnTheMinimapOnly()
{
    PlanMinimap *minimap = showWithMinimap();
    QVERIFY(minimap);
    int menus = 0;
    int entries = 0;
    auto closeMenu = [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            ++menus;
            entries = menu->actions().size();
            menu->close();
        }
    };
    // Queued before the event is sent: the menu runs its own event loop inside sendEvent(), and
    // the timer fires there to count and close it. Without it the test would hang in the open
    // menu.
    QTimer::singleShot(0, this, closeMenu);
    QWidget *miniature = minimap->miniature()->viewport();
    QContextMenuEvent onMinimap(QContextMenuEvent::Mouse, QPoint(5, 5), miniature->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(miniature, &onMinimap);
    QCOMPARE(menus, 1);
    QCOMPARE(entries, 6);
    QTimer::singleShot(0, this, closeMenu);
    QContextMenuEvent onView(QContextMenuEvent::Mouse, QPoint(5, 5), m_view->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_view->viewport(), &onView);
    // No menu opens this time, so the timer has to be run here. If one had opened, the count would
    // be 2.
    QCoreApplication::processEvents();
    QCOMPARE(menus, 1);
}

void tst_PlanView::pinch()
{
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->pinchChanged(Qt::GestureStarted, false, 1.0, QPointF());
    m_view->pinchChanged(Qt::GestureUpdated, true, 1.2, QPointF());
    QCOMPARE(m_controller->zoomLevel(), 120u);
    // The factor is relative to the zoom at the start of the gesture: 100 * 1.5 = 150. Applied to
    // the previous update it would give 120 * 1.5 = 180.
    m_view->pinchChanged(Qt::GestureUpdated, true, 1.5, QPointF());
    QCOMPARE(m_controller->zoomLevel(), 150u);
}

void tst_PlanView::autoScrollReachesTheSceneInSceneUnits()
{
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_controller->setZoomLevel(200);
    Q_EMIT m_view->autoScrollController()->scrolled(QPoint(16, 0));
    QCOMPARE(m_scene->autoScrolls.size(), 1);
    // At 200 %, 16 viewport pixels cover 16 / 2 = 8 scene units.
    QCOMPARE(m_scene->autoScrolls.at(0), QPointF(8, 0));
}

void tst_PlanView::sceneLessViewIgnoresZoom()
{
    PlanView view;
    view.setTransformController(m_controller);
    m_controller->setZoomLevel(200);
    // The controller stands at 200, but without a scene the view does not take over the zoom.
    QVERIFY(view.transform().isIdentity());
}

void tst_PlanView::destroyedControllerCountsAsNone()
{
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    // Deleted while the view still refers to it. From here on the view must report no controller,
    // leave Ctrl+wheel unaccepted and treat both zoom calls as having nothing to do.
    delete m_controller;
    m_controller = nullptr;
    QCOMPARE(m_view->transformController(), nullptr);
    bool accepted = true;
    sendWheel(m_view->viewport(), QPoint(10, 10), QPoint(0, 240), Qt::ControlModifier, &accepted);
    QVERIFY(!accepted);
    m_view->zoomToRect(QRectF(0, 0, 10, 10));
    m_view->zoomToFit();
    QCOMPARE(m_view->transform().m11(), 1.0);
}

QTEST_MAIN(tst_PlanView)
#include "tst_planview.moc"
