/*
 * Checks how a minimap widget, its miniature view, its zoom slider and a shared zoom controller
 * keep in step. Scene geometry goes in and the miniature's size and painted frame come out; slider
 * moves, clicks and wheel turns go in and the controller's zoom and centre come out. Zoom also
 * runs the other way, from the controller to the sliders, and must not echo back. The tests that
 * click or grab pixels first wait for the window to be exposed, so the view has its real size.
 */
#include "gui_kit/planminimap.h"
#include "gui_kit/planminimapview.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/strellslider.h"

#include <QGraphicsScene>
#include <QWheelEvent>
#include <QtTest>

class tst_PlanMinimap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void miniatureSize_data();
    void miniatureSize();
    void sliderDrivesTheController();
    void zoomMovesTheSliderWithoutFeedback();
    void rightClickAndPlainWheelDoNothing();
    void frameIsClippedToTheScene();
    void destroyedControllerCountsAsNone();
};

void tst_PlanMinimap::miniatureSize_data()
{
    QTest::addColumn<QRectF>("sceneRect");
    QTest::addColumn<QSize>("expected");
    // The longer side becomes 200 px and the other keeps the proportion: 1000 by 500 is scaled by
    // 0.2 to 200 by 100.
    QTest::newRow("wide") << QRectF(0, 0, 1000, 500) << QSize(200, 100);
    QTest::newRow("tall") << QRectF(0, 0, 500, 1000) << QSize(100, 200);
    QTest::newRow("empty") << QRectF() << QSize(0, 0);
}

void tst_PlanMinimap::miniatureSize()
{
    QFETCH(QRectF, sceneRect);
    QFETCH(QSize, expected);
    QGraphicsScene scene;
    scene.setSceneRect(sceneRect);
    PlanMinimap minimap;
    // Without a scene there is nothing to show, so the hint is empty, as it is for an empty scene.
    QCOMPARE(minimap.miniature()->sizeHint(), QSize(0, 0));
    minimap.setScene(&scene);
    QCOMPARE(minimap.miniature()->sizeHint(), expected);
    // The size follows the plan's proportions.
    if (!sceneRect.isEmpty()) {
        // The scene is changed behind the minimap's back; the hint has to follow without another
        // setScene.
        scene.setSceneRect(0, 0, 400, 400);
        QCOMPARE(minimap.miniature()->sizeHint(), QSize(200, 200));
    }
}

void tst_PlanMinimap::sliderDrivesTheController()
{
    PlanTransformController controller;
    PlanMinimap first;
    PlanMinimap second;
    first.setController(&controller);
    second.setController(&controller);
    QCOMPARE(first.slider()->minimum(), 20);
    QCOMPARE(first.slider()->maximum(), 400);
    QCOMPARE(first.slider()->value(), 100);
    // The value travels from the first slider to the controller and from there to the second
    // slider, as the minimaps share nothing else.
    first.slider()->setValue(250);
    QCOMPARE(controller.zoomLevel(), 250u);
    QCOMPARE(second.slider()->value(), 250);
}

void tst_PlanMinimap::zoomMovesTheSliderWithoutFeedback()
{
    PlanTransformController controller;
    PlanMinimap minimap;
    minimap.setController(&controller);
    QSignalSpy sliderChanges(minimap.slider(), &QSlider::valueChanged);
    // The signal is overloaded, so the uint version has to be picked explicitly.
    QSignalSpy zoomChanges(&controller, qOverload<uint>(&PlanTransformController::zoomLevelChanged));
    controller.zoomBy(2);
    QCOMPARE(minimap.slider()->value(), int(controller.zoomLevel()));
    // The slider shows the new zoom but stays silent. If it emitted valueChanged, its value would
    // be sent to the controller again.
    QCOMPARE(sliderChanges.count(), 0);
    QCOMPARE(zoomChanges.count(), 1);
}

void tst_PlanMinimap::rightClickAndPlainWheelDoNothing()
{
    QGraphicsScene scene(0, 0, 1000, 500);
    PlanTransformController controller;
    PlanMinimap minimap;
    minimap.setScene(&scene);
    minimap.setController(&controller);
    minimap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&minimap));
    QWidget *viewport = minimap.miniature()->viewport();
    QSignalSpy centre(&controller, &PlanTransformController::centerChanged);
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(centre.count(), 0);
    // Two wheel steps of 120 without Ctrl, which must change neither zoom nor centre.
    QWheelEvent plain(QPointF(50, 50), QPointF(viewport->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &plain);
    QCOMPARE(controller.zoomLevel(), 100u);
    QCOMPARE(centre.count(), 0);
    QWheelEvent withCtrl(QPointF(50, 50), QPointF(viewport->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, 240),
                         Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &withCtrl);
    QVERIFY(controller.zoomLevel() > 100u);
    // Zooming with Ctrl over a point off the middle also moves the centre, and does so in a single
    // change.
    QCOMPARE(centre.count(), 1);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(centre.count(), 2);
    // At 200 px for 1000 scene units, 10 px from the left is about 50 units, well under 100.
    QVERIFY(controller.center().x() < 100);
}

void tst_PlanMinimap::frameIsClippedToTheScene()
{
    QGraphicsScene scene(0, 0, 1000, 500);
    PlanMinimap minimap;
    minimap.setScene(&scene);
    minimap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&minimap));
    // Reaches past the scene on all four sides, so the intersection is the whole scene.
    minimap.setVisibleRect(QRectF(-500, -300, 2500, 1200));
    QCOMPARE(minimap.visibleRect(), QRectF(0, 0, 1000, 500));
    PlanMinimapView *view = minimap.miniature();
    const QImage image = view->viewport()->grab().toImage();
    // Starts empty and grows into the smallest rectangle around the pure red pixels, which is the
    // frame as painted.
    QRect red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 0, 0))
                red |= QRect(x, y, 1, 1);
    QVERIFY(!red.isEmpty());
    const QRect expected = view->mapFromScene(scene.sceneRect()).boundingRect();
    // One pixel of difference per edge is allowed for rounding between scene and view coordinates.
    QVERIFY2(qAbs(red.left() - expected.left()) <= 1 && qAbs(red.top() - expected.top()) <= 1
                 && qAbs(red.right() - expected.right()) <= 1 && qAbs(red.bottom() - expected.bottom()) <= 1,
             qPrintable(QStringLiteral("red frame %1,%2 %3x%4")
                            .arg(red.x())
                            .arg(red.y())
                            .arg(red.width())
                            .arg(red.height())));
    // Inside the viewport, not at its edge: the frame follows the scene, not the shown area.
    QVERIFY(red.width() < image.width());
}

void tst_PlanMinimap::destroyedControllerCountsAsNone()
{
    QGraphicsScene scene(0, 0, 1000, 500);
    PlanMinimap minimap;
    minimap.setScene(&scene);
    // Has no parent and is not on the stack, so it can be deleted while the minimap is still using
    // it.
    auto *controller = new PlanTransformController;
    minimap.setController(controller);
    delete controller;
    QCOMPARE(minimap.controller(), nullptr);
    minimap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&minimap));
    // There is no controller left to move; the click must not reach the deleted object.
    QTest::mouseClick(minimap.miniature()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    minimap.setController(nullptr);
    // Without a controller the slider has no zoom range to offer.
    QCOMPARE(minimap.slider()->maximum(), 0);
}

QTEST_MAIN(tst_PlanMinimap)
#include "tst_planminimap.moc"
