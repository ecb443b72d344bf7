/*
 * Pins down the zoom and centre logic of PlanTransformController and the combo box that
 * PlanZoomLevelAction puts into a toolbar. The controller holds the zoom as a whole percentage,
 * keeps it within a range and reports changes through two overloads of zoomLevelChanged. The tests
 * change it by actions, direct calls or typed text and count the signals, so that a change is
 * reported once and a call without effect not at all. The combo box both follows the controller
 * and writes to it, so the last tests make sure that neither direction sets off the other.
 */
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/planzoomlevelaction.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest>

class tst_PlanTransformController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void zoomOutDisabledAtTheMinimum();
    void presets_data();
    void presets();
    void clampsAndEmitsOnce();
    void centreIgnoresTinyMoves();
    void comboBoxListsPresetsLargestFirst();
    void typedZoomIsSetAndShown();
    void emptyFieldChangesNothing();
    void comboBoxDoesNotFeedBack();
};

void tst_PlanTransformController::steps_data()
{
    QTest::addColumn<uint>("from");
    QTest::addColumn<bool>("in");
    QTest::addColumn<uint>("expected");
    // The expected values fit a step of five percent of the current zoom: 100 moves by 5, and 21
    // by 1.05, which counts as 1.
    QTest::newRow("in from 100") << 100u << true << 105u;
    QTest::newRow("in from 20: at least one percent") << 20u << true << 21u;
    QTest::newRow("out from 100") << 100u << false << 95u;
    QTest::newRow("out from 21") << 21u << false << 20u;
}

void tst_PlanTransformController::steps()
{
    QFETCH(uint, from);
    QFETCH(bool, in);
    QFETCH(uint, expected);
    PlanTransformController controller;
    controller.setZoomLevel(from);
    // The signal is overloaded, so qOverload has to pick the variant that carries the operation.
    // The spy is created after the starting zoom is set and therefore counts the step alone.
    QSignalSpy spy(&controller,
                   qOverload<uint, PlanTransformController::ZoomOperation>(&PlanTransformController::zoomLevelChanged));
    (in ? controller.zoomInAction() : controller.zoomOutAction())->trigger();
    QCOMPARE(controller.zoomLevel(), expected);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).value<PlanTransformController::ZoomOperation>(), PlanTransformController::ZoomStep);
}

void tst_PlanTransformController::zoomOutDisabledAtTheMinimum()
{
    PlanTransformController controller;
    controller.setZoomLevel(20);
    QVERIFY(!controller.zoomOutAction()->isEnabled());
    QSignalSpy spy(&controller, qOverload<uint>(&PlanTransformController::zoomLevelChanged));
    // Called directly because a disabled action would not trigger; the method has to respect the
    // minimum by itself and stay silent.
    controller.zoomOut();
    QCOMPARE(controller.zoomLevel(), 20u);
    QCOMPARE(spy.count(), 0);
    controller.setZoomLevel(400);
    QVERIFY(!controller.zoomInAction()->isEnabled());
    QVERIFY(controller.zoomOutAction()->isEnabled());
}

void tst_PlanTransformController::presets_data()
{
    QTest::addColumn<uint>("from");
    QTest::addColumn<bool>("in");
    QTest::addColumn<uint>("expected");
    QTest::addColumn<int>("operation");
    // The last column is the ZoomOperation expected with the signal, as an int; -1 stands for no
    // signal at all. With presets set, 110 goes to the neighbours 125 and 100 instead of moving by
    // five percent.
    QTest::newRow("in to the next preset") << 110u << true << 125u << 2;
    QTest::newRow("out to the previous preset") << 110u << false << 100u << 3;
    QTest::newRow("in at the largest preset: nothing") << 1600u << true << 1600u << -1;
    QTest::newRow("out at the smallest preset: nothing") << 10u << false << 10u << -1;
}

void tst_PlanTransformController::presets()
{
    QFETCH(uint, from);
    QFETCH(bool, in);
    QFETCH(uint, expected);
    QFETCH(int, operation);
    PlanTransformController controller;
    // The range has to be widened before the zoom is set: within the default range of 20 to 400,
    // the starting values 1600 and 10 would be clamped and the edge rows would test something
    // else.
    controller.setZoomRange(10, 1600);
    controller.setZoomPresets({10, 25, 50, 75, 100, 125, 150, 200, 400, 800, 1600});
    controller.setZoomLevel(from);
    QSignalSpy spy(&controller,
                   qOverload<uint, PlanTransformController::ZoomOperation>(&PlanTransformController::zoomLevelChanged));
    in ? controller.zoomIn() : controller.zoomOut();
    QCOMPARE(controller.zoomLevel(), expected);
    QCOMPARE(spy.count(), operation < 0 ? 0 : 1);
    if (operation >= 0)
        QCOMPARE(int(spy.at(0).at(1).value<PlanTransformController::ZoomOperation>()), operation);
}

void tst_PlanTransformController::clampsAndEmitsOnce()
{
    PlanTransformController controller;
    QSignalSpy plain(&controller, qOverload<uint>(&PlanTransformController::zoomLevelChanged));
    QSignalSpy withOperation(
        &controller, qOverload<uint, PlanTransformController::ZoomOperation>(&PlanTransformController::zoomLevelChanged));
    controller.setZoomLevel(5000);
    QCOMPARE(controller.zoomLevel(), 400u);
    QCOMPARE(plain.count(), 1);
    QCOMPARE(withOperation.count(), 1);
    QCOMPARE(withOperation.at(0).at(1).value<PlanTransformController::ZoomOperation>(),
             PlanTransformController::ZoomSet);
    // Clamps to 400 again, which is already the current zoom, so no second signal may follow.
    controller.setZoomLevel(5000);
    QCOMPARE(plain.count(), 1);
    // A narrower range pulls the zoom in with it.
    controller.setZoomRange(20, 200);
    QCOMPARE(controller.zoomLevel(), 200u);
    QVERIFY(!controller.zoomInAction()->isEnabled());
}

void tst_PlanTransformController::centreIgnoresTinyMoves()
{
    PlanTransformController controller;
    controller.setCenter(QPointF(10, 20));
    QSignalSpy spy(&controller, &PlanTransformController::centerChanged);
    // Doubles near 10 lie about 1.8e-15 apart, so this point really differs from the first one. It
    // must still count as the same centre, or rounding noise would cause needless updates.
    controller.setCenter(QPointF(10 + 1e-13, 20 - 1e-13));
    QCOMPARE(spy.count(), 0);
    controller.setCenter(QPointF(10.5, 20));
    QCOMPARE(spy.count(), 1);
}

// The combo box is looked up among the bar's children once the action has been added; the result
// is null if there is none. Callers declare controller, action and bar in this order, so that the
// bar goes first on destruction and the controller last.
static QComboBox *zoomBox(QToolBar &bar, PlanZoomLevelAction &action)
{
    bar.addAction(&action);
    return bar.findChild<QComboBox *>(QStringLiteral("zoomComboBox"));
}

void tst_PlanTransformController::comboBoxListsPresetsLargestFirst()
{
    PlanTransformController controller;
    controller.setZoomPresets({25, 100, 200});
    controller.setZoomLevel(100);
    PlanZoomLevelAction action(&controller);
    QToolBar bar;
    QComboBox *box = zoomBox(bar, action);
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QStringLiteral("200"));
    QCOMPARE(box->itemText(2), QStringLiteral("25"));
    QCOMPARE(box->currentText(), QStringLiteral("100"));
    QVERIFY(box->isEditable());
    // An editable QComboBox gets a completer by default, which could turn a typed 2 into 200
    // before the user has finished.
    QVERIFY(!box->completer());
}

void tst_PlanTransformController::typedZoomIsSetAndShown()
{
    PlanTransformController controller;
    controller.setZoomPresets({25, 100, 200});
    PlanZoomLevelAction action(&controller);
    QToolBar bar;
    QComboBox *box = zoomBox(bar, action);
    box->lineEdit()->setText(QStringLiteral("150"));
    // setText() does not emit editingFinished, so the test emits it in place of the Return key.
    Q_EMIT box->lineEdit()->editingFinished();
    QCOMPARE(controller.zoomLevel(), 150u);
    QCOMPARE(box->lineEdit()->text(), QStringLiteral("150"));
    // 150 is not a preset; it is shown in the field without being added to the list.
    QCOMPARE(box->count(), 3);
}

void tst_PlanTransformController::emptyFieldChangesNothing()
{
    PlanTransformController controller;
    controller.setZoomLevel(120);
    PlanZoomLevelAction action(&controller);
    QToolBar bar;
    QComboBox *box = zoomBox(bar, action);
    QSignalSpy spy(&controller, qOverload<uint>(&PlanTransformController::zoomLevelChanged));
    box->lineEdit()->clear();
    Q_EMIT box->lineEdit()->editingFinished();
    // Also tries the slot directly. An empty text converted to a number gives 0, which clamping
    // would raise to 20; the zoom has to stay at 120 instead.
    action.onZoomChange(QString());
    QCOMPARE(controller.zoomLevel(), 120u);
    QCOMPARE(spy.count(), 0);
}

void tst_PlanTransformController::comboBoxDoesNotFeedBack()
{
    PlanTransformController controller;
    PlanZoomLevelAction action(&controller);
    QToolBar bar;
    QComboBox *box = zoomBox(bar, action);
    QSignalSpy edited(box, &QComboBox::editTextChanged);
    QSignalSpy zoom(&controller, qOverload<uint>(&PlanTransformController::zoomLevelChanged));
    controller.setZoomLevel(130);
    QCOMPARE(box->lineEdit()->text(), QStringLiteral("130"));
    // The new zoom is written into the field without editTextChanged, and the controller reports
    // one change only. Otherwise the box would send the value it has just received back to the
    // controller.
    QCOMPARE(edited.count(), 0);
    QCOMPARE(zoom.count(), 1);
}

QTEST_MAIN(tst_PlanTransformController)
#include "tst_plantransformcontroller.moc"
