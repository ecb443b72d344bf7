/*
 * Checks the interaction logic of a plan scene: dragging, duplicating, band selection, arrow keys
 * and snapping. RecordingScene overrides the scene's hooks and writes each call as a line of text,
 * so a test sends mouse or key events straight to the scene and compares the log, order included.
 * Its public fields choose what the hooks answer and have to be set before the events that lead to
 * them. No view or window is involved. A drag is sent as press, move and release, and the states
 * in the log show how far it got.
 */
#include "gui_kit/planscene.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QtTest>

namespace {

// Records every hook the scene calls; a press starts a move when moving is set.
class RecordingScene : public PlanScene
{
public:
    RecordingScene() { setSceneRect(0, 0, 1000, 1000); }

    QStringList log;
    bool moving = false;
    // What duplicateSelection returns: true lets the scene go on to place the copies, false ends
    // the action.
    bool duplicates = false;
    // The bounds of what moves and the area it may move in. These defaults leave at least 100
    // units of room on each side, so the short drags in most tests are never clamped.
    QRectF bounds{100, 100, 50, 50};
    QRectF limits{0, 0, 1000, 1000};

    using PlanScene::constrainMoveStep;

protected:
    // Logs the numbers, so "state 0>7" is the change from idle to moving.
    void interactionStateChanged(int oldState, int newState) override
    {
        log << QStringLiteral("state %1>%2").arg(oldState).arg(newState);
    }
    void mousePressed(QGraphicsSceneMouseEvent *event, int) override
    {
        // With moving unset the press is left unhandled, and the scene begins a band selection
        // instead.
        if (moving) {
            event->accept();
            startMove(event);
        }
    }
    void mouseReleased(QGraphicsSceneMouseEvent *) override { log << QStringLiteral("released"); }
    void selectInRect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers, int phase) override
    {
        // Normalized first, because a rectangle dragged up or to the left has negative sizes and
        // would otherwise count as empty.
        log << QStringLiteral("select %1 %2 %3").arg(QRectF(anchor, current).normalized().isEmpty() ? "empty" : "rect").arg(phase).arg(int(modifiers));
    }
    bool nudge(const QPointF &delta, Qt::KeyboardModifiers) override
    {
        log << QStringLiteral("nudge %1,%2").arg(delta.x()).arg(delta.y());
        return true;
    }
    bool duplicateSelection(Qt::KeyboardModifiers) override
    {
        log << QStringLiteral("duplicate");
        return duplicates;
    }
    QRectF beginMove() override
    {
        log << QStringLiteral("begin");
        return bounds;
    }
    // Leaves the step as it came and accepts it, so the log shows exactly what the scene worked
    // out from the mouse positions.
    bool moveStep(QPointF &delta, Qt::KeyboardModifiers) override
    {
        log << QStringLiteral("step %1,%2").arg(delta.x()).arg(delta.y());
        return true;
    }
    QRectF moveLimits(const QPointF &, const QRectF &) const override { return limits; }
    bool commitMove(const QPointF &delta, int serial, bool final) override
    {
        log << QStringLiteral("commit %1,%2 serial %3 %4").arg(delta.x()).arg(delta.y()).arg(serial).arg(final ? "final" : "not final");
        return true;
    }
    void moveFinished() override { log << QStringLiteral("finished"); }
};

void mouse(QGraphicsScene &scene, QEvent::Type type, Qt::MouseButton button, const QPointF &pos,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    // Follows Qt's convention: a move is caused by no button but lists those held down, and a
    // release no longer lists the released one.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : button);
    event.setScenePos(pos);
    // Screen and scene positions are the same, so a drag distance in pixels equals one in scene
    // units.
    event.setScreenPos(pos.toPoint());
    event.setModifiers(modifiers);
    QCoreApplication::sendEvent(&scene, &event);
}

void key(QGraphicsScene &scene, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, k, modifiers);
    QCoreApplication::sendEvent(&scene, &event);
}

// Keeps just the lines with the given prefix, in order, for tests where the other hooks do not
// matter.
QStringList only(const QStringList &log, const QString &prefix)
{
    QStringList out;
    for (const QString &line : log)
        if (line.startsWith(prefix))
            out << line;
    return out;
}

} // namespace

class tst_PlanScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrowSteps_data();
    void arrowSteps();
    void arrowsWaitForTheInteraction();
    void heldDragCommitsOnTheTimer();
    void shortDragOnlyReleases();
    void altLocksTheAxis();
    void ctrlDragDuplicatesAndCommitsOnce();
    void ctrlDCommitsTheOffset();
    void escapeCancelsTheBand();
    void liveSelectionKeepsThePressModifiers();
    void constrainedStepLandsOnTheClamp();
    void interactionStateRequests();
    void snapping();
};

void tst_PlanScene::arrowSteps_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    // With a grid shown, an arrow key moves by the grid spacing, here 10; Shift or a missing grid
    // reduces that to one unit.
    QTest::newRow("grid step") << int(PlanScene::GridLines) << int(Qt::NoModifier) << "nudge 10,0";
    QTest::newRow("Shift: one unit") << int(PlanScene::GridLines) << int(Qt::ShiftModifier) << "nudge 1,0";
    QTest::newRow("no grid: one unit") << int(PlanScene::NoGrid) << int(Qt::NoModifier) << "nudge 1,0";
    QTest::newRow("no grid with Shift") << int(PlanScene::NoGrid) << int(Qt::ShiftModifier) << "nudge 1,0";
}

void tst_PlanScene::arrowSteps()
{
    QFETCH(int, style);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    RecordingScene scene;
    scene.setGridStyle(style);
    scene.setGridSpacing(10);
    key(scene, Qt::Key_Right, Qt::KeyboardModifiers(modifiers));
    // Compares the whole log, so the nudge must also happen without any change of state.
    QCOMPARE(scene.log, QStringList{expected});
}

void tst_PlanScene::arrowsWaitForTheInteraction()
{
    RecordingScene scene;
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {10, 10});
    // A press that no item handled starts a band, and until that ends arrow keys must not move the
    // selection.
    QCOMPARE(scene.interactionState(), int(PlanScene::BandPressed));
    key(scene, Qt::Key_Left);
    QVERIFY(only(scene.log, "nudge").isEmpty());
}

// A drag held still commits what it moved after 250 ms (not final); the release commits the
// rest (final), both under one serial, which then grows.
void tst_PlanScene::heldDragCommitsOnTheTimer()
{
    RecordingScene scene;
    scene.moving = true;
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {0, 0});
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {20, 0});
    // Keeps the event loop running while it waits, which the commit timer needs in order to fire.
    QTRY_COMPARE_WITH_TIMEOUT(only(scene.log, "commit"), QStringList{"commit 20,0 serial 0 not final"}, 5000);
    // After the first commit at 20,0 the move to 30,5 leaves 10,5 for the final one, so nothing is
    // committed twice.
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {30, 5});
    mouse(scene, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, {30, 5});
    QCOMPARE(only(scene.log, "commit"),
             (QStringList{"commit 20,0 serial 0 not final", "commit 10,5 serial 0 final"}));
    // Idle is entered last, after the final commit.
    QCOMPARE(scene.log.last(), QStringLiteral("state 7>0"));
    QCOMPARE(scene.moveSerial(), 1);
}

void tst_PlanScene::shortDragOnlyReleases()
{
    RecordingScene scene;
    scene.moving = true;
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {0, 0});
    // One pixel short of Qt's drag distance, so the press counts as a click.
    const qreal small = QApplication::startDragDistance() - 1;
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {small, 0});
    mouse(scene, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, {small, 0});
    // Moving is entered at the press already, but without begin, step or commit nothing is moved.
    // The plain release hook is then called, after the return to idle.
    QCOMPARE(scene.log, (QStringList{"state 0>7", "state 7>0", "released"}));
}

void tst_PlanScene::altLocksTheAxis()
{
    RecordingScene scene;
    scene.moving = true;
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {0, 0});
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {20, 5}, Qt::AltModifier);
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {25, 40}, Qt::AltModifier);
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {30, 40});
    // The first move is wider than high, so Alt locks it to x and drops the 5. The second goes on
    // from 20 to 25 in x, and y stays locked although it is now larger. Without Alt the third
    // takes x from 25 to 30 and catches up on the whole 40 in y.
    QCOMPARE(only(scene.log, "step"), (QStringList{"step 20,0", "step 5,0", "step 5,40"}));
}

// Duplicates commit once, at the release, final; the serial stays.
void tst_PlanScene::ctrlDragDuplicatesAndCommitsOnce()
{
    RecordingScene scene;
    scene.moving = true;
    scene.duplicates = true;
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {0, 0}, Qt::ControlModifier);
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {20, 0}, Qt::ControlModifier);
    // The first move past the drag distance makes the copies and switches to the duplicate state.
    QCOMPARE(scene.interactionState(), int(PlanScene::DuplicateMoving));
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {30, 0}, Qt::ControlModifier);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, {30, 0}, Qt::ControlModifier);
    // Both moves, 20 and then 10, arrive as one commit of 30.
    QCOMPARE(only(scene.log, "commit"), QStringList{"commit 30,0 serial 0 final"});
    QCOMPARE(scene.moveSerial(), 0);
}

void tst_PlanScene::ctrlDCommitsTheOffset()
{
    RecordingScene scene;
    key(scene, Qt::Key_D, Qt::ControlModifier);
    // No copies were made, so neither a state change nor a commit follows.
    QCOMPARE(scene.log, QStringList{"duplicate"});
    scene.duplicates = true;
    scene.log.clear();
    key(scene, Qt::Key_D, Qt::ControlModifier);
    // The copies are placed 5,5 from the originals in one final commit. No begin or step is
    // logged, as nothing is dragged.
    QCOMPARE(scene.log, (QStringList{"duplicate", "state 0>8", "commit 5,5 serial 0 final", "state 8>0"}));
}

void tst_PlanScene::escapeCancelsTheBand()
{
    RecordingScene scene;
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {10, 10});
    key(scene, Qt::Key_Escape);
    // The band was pressed but not yet dragged, so there is no selection to take back.
    QCOMPARE(scene.log, (QStringList{"state 0>1", "state 1>0"}));
    scene.log.clear();
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {10, 10});
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {60, 60});
    key(scene, Qt::Key_Escape);
    // Once the band is dragged, Escape reports an empty rectangle with phase 2, so a selection
    // already shown can be undone.
    QCOMPARE(scene.log, (QStringList{"state 0>1", "state 1>2", "select empty 2 0", "state 2>0"}));
}

void tst_PlanScene::liveSelectionKeepsThePressModifiers()
{
    RecordingScene scene;
    scene.setLiveSelection(true);
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {10, 10}, Qt::ShiftModifier);
    // Sent without Shift, as is the release; the expected lines still carry the Shift of the
    // press. Phase 0 comes while dragging and phase 1 at the release.
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {60, 60});
    mouse(scene, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, {60, 60});
    const QString shift = QString::number(int(Qt::ShiftModifier));
    QCOMPARE(only(scene.log, "select"), (QStringList{"select rect 0 " + shift, "select rect 1 " + shift}));
}

// Bounds wider than the limits: both clamps of the axis apply, and the step still lands on
// the clamped total.
void tst_PlanScene::constrainedStepLandsOnTheClamp()
{
    RecordingScene scene;
    scene.moving = true;
    scene.bounds = QRectF(0, 0, 200, 10);
    scene.limits = QRectF(50, 0, 100, 1000);
    mouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, {0, 0});
    mouse(scene, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, {20, 0});
    // 20 are already moved, so 30 more would make 50. The bounds 0 to 200 must fit limits 50 to
    // 150: the left edge asks for +50, the right edge for 150 - 200 = -50, and the right one wins.
    // The step has to become -50 - 20 = -70.
    QPointF step(30, 0);
    const QPointF total = scene.constrainMoveStep(step);
    QCOMPARE(total, QPointF(-50, 0));
    QCOMPARE(step, total - QPointF(20, 0));
}

void tst_PlanScene::interactionStateRequests()
{
    RecordingScene scene;
    // Moving cannot be requested from outside, as it needs a drag behind it; the request is
    // ignored.
    scene.setInteractionState(PlanScene::Moving);
    QCOMPARE(scene.interactionState(), int(PlanScene::Idle));
    // A number outside the scene's own interactions is accepted as given and lasts until refresh
    // returns to idle.
    scene.setInteractionState(200);
    QCOMPARE(scene.interactionState(), 200);
    scene.refresh();
    QCOMPARE(scene.interactionState(), int(PlanScene::Idle));
}

void tst_PlanScene::snapping()
{
    RecordingScene scene;
    QPointF delta(3.4, -2.6);
    // Without the grid the resulting position is rounded to whole units: 13.4 becomes 13 and 7.4
    // becomes 7, which makes the delta 3,-3.
    scene.snapDelta(QPointF(10, 10), delta);
    QCOMPARE(delta, QPointF(3, -3));
    scene.setSnapToGrid(true);
    scene.setGridSpacing(10);
    delta = QPointF(4, 6);
    // It is the target that snaps, not the delta: 10 + 4 = 14 goes to 10 and 10 + 6 = 16 goes to
    // 20, leaving 0,10.
    scene.snapDelta(QPointF(10, 10), delta);
    QCOMPARE(delta, QPointF(0, 10));
    QSignalSpy subdivisions(&scene, &PlanScene::gridSubdivisionsChanged);
    scene.setGridSubdivisions(0);
    QCOMPARE(subdivisions.count(), 0); // 0 is 1, which it already was
    scene.setGridSubdivisions(4);
    QCOMPARE(subdivisions.count(), 1);
}

QTEST_MAIN(tst_PlanScene)
#include "tst_planscene.moc"
