/*
 * Shows a plan scene and keeps its scale and position in step with a shared transform controller.
 * Zoom requests go to the controller, whose signals come back to set the transform; user scrolling
 * goes the other way, gathered by a zero-interval timer and reported as a new centre. Two flags
 * break the loop: m_centring marks scrolling the view causes itself, which is not reported, and
 * m_reportingCentre marks a centre this view has just sent, which it must not apply again. The
 * minimap is a child placed over a corner and refreshed with each scroll.
 */
#include "gui_kit/planview.h"

#include "gui_kit/actiontooltip.h"
#include "gui_kit/cursorposition.h"
#include "gui_kit/graphicssceneenterevent.h"
#include "gui_kit/planminimap.h"
#include "gui_kit/planscene.h"
#include "gui_kit/plantransformcontroller.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QMenu>
#include <QPinchGesture>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// The order is shared with m_corners and with the texts set in retranslate, so all three must
// change together.
constexpr int cornerValues[4] = {PlanView::TopLeft, PlanView::TopRight, PlanView::BottomLeft, PlanView::BottomRight};

// Drops the fraction, so a fit computed as 191.9 percent becomes 191 and does not outgrow the area
// it was computed for.
uint toZoom(double value)
{
    // Clamped before the conversion: a huge or negative value must not wrap; the controller
    // clamps again to its own range.
    if (std::isnan(value) || value <= 0)
        return 0;
    return value >= double(UINT_MAX) ? UINT_MAX : static_cast<uint>(value);
}
}

PlanView::PlanView(QWidget *parent)
    : QGraphicsView(parent)
    , m_autoScroll(this)
    , m_centreTimer(new QTimer(this))
{
    // Turns a distance in viewport pixels into one in scene units. Subtracting the mapped origin
    // removes the scroll position: at a view scale of 2, a scroll of 10 pixels becomes 5 units.
    connect(&m_autoScroll, &AutoScrollController::scrolled, this, [this](const QPoint &d) {
        if (m_scene) {
            ViewAutoScrollEvent event(mapToScene(d) - mapToScene(QPoint(0, 0)));
            QApplication::sendEvent(m_scene, &event);
        }
    });
    m_centreTimer->setSingleShot(true);
    // Fires once control is back in the event loop, so several scrolls in one go give a single
    // report of the final centre.
    m_centreTimer->setInterval(0);
    connect(m_centreTimer, &QTimer::timeout, this, &PlanView::reportCentre);

    m_zoomToFit = new QAction(QIcon(QStringLiteral(":/icons/zoom_fit.svg")), QString(), this);
    m_zoomToFit->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_F));
    connect(m_zoomToFit, &QAction::triggered, this, &PlanView::zoomToFit);
    m_cornerGroup = new QActionGroup(this);
    m_cornerGroup->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        m_corners[i] = new QAction(this);
        m_corners[i]->setCheckable(true);
        m_cornerGroup->addAction(m_corners[i]);
        const int corner = cornerValues[i];
        connect(m_corners[i], &QAction::triggered, this, [this, corner] { setCorner(corner); });
    }
    // setChecked does not emit triggered, so setCorner is not run from here.
    m_corners[3]->setChecked(true);
    m_showMinimap = new QAction(QIcon(QStringLiteral(":/icons/minimap.svg")), QString(), this);
    m_showMinimap->setCheckable(true);
    connect(m_showMinimap, &QAction::toggled, this, [this](bool on) {
        // Taken before the minimap is hidden, since afterwards it would no longer count as visible
        // and the area to repaint would be lost.
        const QRect was = m_minimap && m_minimap->isVisible() ? m_minimap->geometry() : QRect();
        if (m_minimap)
            m_minimap->setVisible(on);
        positionMinimap();
        // The canvas repaints what the minimap covered, edge lines included, whichever way it
        // was hidden.
        if (!was.isEmpty())
            viewport()->update(QRect(viewport()->mapFrom(this, was.topLeft()), was.size()).adjusted(-1, -1, 1, 1));
    });
    // Reaches the actions through their parent, the view, so it has to come after all of them are
    // created.
    for (QAction *action : findChildren<QAction *>())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_zoomToFit);
    auto *selectAll = new QShortcut(QKeySequence::SelectAll, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(selectAll, &QShortcut::activated, this, [this] {
        if (m_scene)
            m_scene->selectAll();
    });
    retranslate();

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);
    setResizeAnchor(AnchorViewCenter);
    grabGesture(Qt::PinchGesture);
}

PlanView::~PlanView()
{
    m_autoScroll.stop(AutoScrollController::Both);
}

QAction *PlanView::cornerAction(int corner) const
{
    for (int i = 0; i < 4; ++i)
        if (cornerValues[i] == corner)
            return m_corners[i];
    return nullptr;
}

void PlanView::retranslate()
{
    m_zoomToFit->setText(tr("Zoom To Fit"));
    setActionToolTip(m_zoomToFit, QKeySequence(), tr("Zoom To Fit"));
    m_showMinimap->setText(tr("Show Minimap"));
    m_corners[0]->setText(tr("Top left"));
    m_corners[1]->setText(tr("Top right"));
    m_corners[2]->setText(tr("Bottom left"));
    m_corners[3]->setText(tr("Bottom right"));
    if (m_controller)
        m_controller->retranslate();
    if (m_minimap)
        m_minimap->retranslate();
}

void PlanView::sendEnter()
{
    if (!m_scene)
        return;
    // Asks for the cursor position instead of taking it from an event, because setScene calls this
    // too, with no event at hand.
    GraphicsSceneEnterEvent enter(this, mapToScene(viewport()->mapFromGlobal(CursorPosition::instance()->pos())));
    QApplication::sendEvent(m_scene, &enter);
}

void PlanView::setScene(PlanScene *scene)
{
    if (scene == m_scene)
        return;
    // A report still pending would give the controller a centre that belongs to the outgoing
    // scene.
    m_centreTimer->stop();
    if (m_scene) {
        for (const auto &connection : qAsConst(m_sceneConnections))
            disconnect(connection);
        m_sceneConnections.clear();
        // Swapping scenes under a resting pointer produces no Enter or Leave from Qt. The old
        // scene gets its leave here, while it is still m_scene, and the new one its enter below,
        // once scale and centre are set and the mapped position is right.
        if (underMouse()) {
            GraphicsSceneLeaveEvent leave(this);
            QApplication::sendEvent(m_scene, &leave);
        }
    }
    m_scene = scene;
    QGraphicsView::setScene(scene);
    if (scene) {
        // Without an anchor the new transform does not scroll to hold a point under the mouse or
        // at the centre; the controller's centre is applied after it.
        setTransformationAnchor(NoAnchor);
        updateSceneRect(scene->sceneRect());
        setTransform(QTransform::fromScale(scaleFor(m_controller ? m_controller->zoomLevel() : 100u),
                                           scaleFor(m_controller ? m_controller->zoomLevel() : 100u)));
        if (m_controller)
            centreOn(m_controller->center());
        if (underMouse())
            sendEnter();
        setTransformationAnchor(AnchorUnderMouse);
        m_sceneConnections << connect(scene, &QGraphicsScene::sceneRectChanged, this, &PlanView::updateSceneRect);
    } else {
        resetTransform();
        setTransformationAnchor(NoAnchor);
    }
    if (m_minimap) {
        if (m_minimap->flags() & PlanMinimap::ShowPlanScene)
            m_minimap->setScene(scene);
        m_minimap->setVisibleRect(shownSceneRect());
    }
    // Scrolling while the scene was put in was the view's own, not the user's: nothing to report.
    m_centreTimer->stop();
}

void PlanView::setTransformController(PlanTransformController *controller)
{
    // Null is not cut short even when there is no controller, so passing it always drops the
    // connections and returns a shown scene to scale 1.
    if (controller && controller == m_controller)
        return;
    m_centreTimer->stop();
    for (const auto &connection : qAsConst(m_controllerConnections))
        disconnect(connection);
    m_controllerConnections.clear();
    m_controller = controller;
    if (m_scene) {
        const double scale = controller ? scaleFor(controller->zoomLevel()) : 1.0;
        setTransform(QTransform::fromScale(scale, scale));
    }
    if (controller) {
        // The signal is overloaded, so the form must be named. Connecting one form only also
        // avoids applying each zoom twice, as the controller emits both.
        m_controllerConnections
            << connect(controller,
                       qOverload<uint, PlanTransformController::ZoomOperation>(&PlanTransformController::zoomLevelChanged),
                       this, [this](uint zoom) { applyZoom(zoom); })
            << connect(controller, &PlanTransformController::centerChanged, this, [this](const QPointF &p) {
                   if (!m_scene)
                       return;
                   // The controller's centre is now the newer one, so a pending report is dropped.
                   // If this view sent the centre, centring on it again would only add another
                   // whole-pixel rounding.
                   m_centreTimer->stop();
                   if (!m_reportingCentre)
                       centreOn(p);
               })
            << connect(controller->scrollDragAction(), &QAction::toggled, this, &PlanView::setScrollDrag);
        setScrollDrag(controller->scrollDragAction()->isChecked());
    }
    if (m_minimap)
        m_minimap->setController(controller);
}

void PlanView::setMinimap(PlanMinimap *minimap)
{
    if (minimap == m_minimap)
        return;
    // The view owns its minimap: the previous one is deleted here and the new one becomes a child
    // below.
    delete m_minimap.data();
    m_minimap = minimap;
    if (!minimap)
        return;
    minimap->setAutoFillBackground(true);
    minimap->setFrameStyle(QFrame::Panel | QFrame::Plain);
    minimap->setController(m_controller);
    minimap->setParent(this);
    minimap->installEventFilter(this);
    if (m_scene && (minimap->flags() & PlanMinimap::ShowPlanScene))
        minimap->setScene(m_scene);
    // Has to follow setParent, which hides the widget.
    minimap->setVisible(m_showMinimap->isChecked());
    positionMinimap();
}

void PlanView::setSceneMargin(int mode, double amount)
{
    if (mode == m_marginMode && amount == m_marginAmount)
        return;
    m_marginMode = mode;
    m_marginAmount = amount;
    if (m_scene)
        updateSceneRect(m_scene->sceneRect());
}

void PlanView::updateSceneRect(const QRectF &r)
{
    // For a scene rectangle of 100 by 50 at the origin, mode 1 with amount 10 gives (-10, -10,
    // 120, 70). Mode 2 with amount 3 gives (-100, -50, 300, 150), one plan size free on each side.
    // Other modes set no rectangle.
    const double m = m_marginAmount;
    if (m_marginMode == 1)
        setSceneRect(r.x() - m, r.y() - m, r.width() + 2 * m, r.height() + 2 * m);
    else if (m_marginMode == 2)
        setSceneRect(r.x() - r.width(), r.y() - r.height(), m * r.width(), m * r.height());
    if (m_minimap)
        m_minimap->setVisibleRect(shownSceneRect());
}

QRectF PlanView::shownSceneRect() const
{
    return QRectF(mapToScene(QPoint(0, 0)), mapToScene(QPoint(viewport()->width(), viewport()->height())));
}

void PlanView::applyZoom(uint zoom)
{
    if (!m_scene)
        return;
    // The centre stays; the whole-pixel scrolling of the new scale is no move to report.
    const bool was = m_centring;
    m_centring = true;
    setTransformationAnchor(AnchorViewCenter);
    setTransform(QTransform::fromScale(scaleFor(zoom), scaleFor(zoom)));
    setTransformationAnchor(AnchorUnderMouse);
    m_centring = was;
}

void PlanView::centreOn(const QPointF &point)
{
    const bool was = m_centring;
    m_centring = true;
    centerOn(point);
    m_centring = was;
}

void PlanView::reportCentre()
{
    if (!m_controller)
        return;
    // setCenter emits at once, and the connected slot sees this flag and leaves the scroll
    // position alone.
    m_reportingCentre = true;
    m_controller->setCenter(mapToScene(viewport()->rect().center()));
    m_reportingCentre = false;
}

void PlanView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    positionMinimap();
    if (!m_centring && !m_centreTimer->isActive())
        m_centreTimer->start();
}

// Scrolls so that scene point q lies under viewport point p again after a zoom. The wanted top
// left corner is q less p's share of the visible size: with 400 units visible across 800 pixels,
// p.x 200 and q.x 500 give a left edge of 400. At the ends of the scroll range the bars clamp, and
// q stays off p.
void PlanView::zoomAbout(const QPoint &p, const QPointF &q)
{
    m_reportingCentre = m_centring = true;
    const QPointF origin = mapToScene(QPoint(0, 0));
    const double visibleWidth = mapToScene(QPoint(viewport()->width() - 1, 0)).x() - origin.x();
    const double visibleHeight = mapToScene(QPoint(0, viewport()->height() - 1)).y() - origin.y();
    const double w = std::max(1, viewport()->width());
    const double h = std::max(1, viewport()->height());
    const QPointF topLeft(q.x() - p.x() * visibleWidth / w, q.y() - p.y() * visibleHeight / h);
    ensureVisible(QRectF(topLeft, QSizeF(visibleWidth, visibleHeight)), 0, 0);
    // What ensureVisible's whole-pixel scrolling left over, put right on the scroll bars.
    const QPointF error = q - mapToScene(p);
    // The error is in scene units and the bars count pixels, so it is scaled: 1.5 units at a scale
    // of 2 move the bar by 3.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(error.x() * transform().m11()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(error.y() * transform().m22()));
    if (m_controller)
        m_controller->setCenter(mapToScene(viewport()->rect().center()));
    m_reportingCentre = m_centring = false;
}

void PlanView::wheelEvent(QWheelEvent *event)
{
    // Stays ignored when a Ctrl-wheel cannot zoom, without a controller or during scroll-drag, so
    // that a parent widget may take it.
    event->ignore();
    if (!(event->modifiers() & Qt::ControlModifier)) {
        const bool sideways = event->modifiers() & Qt::ShiftModifier;
        const QPoint angle = sideways ? QPoint(event->angleDelta().y(), event->angleDelta().x()) : event->angleDelta();
        const QPoint pixels = sideways ? QPoint(event->pixelDelta().y(), event->pixelDelta().x()) : event->pixelDelta();
        // Shift has done its work by swapping the axes. Left in the copy, it would make Qt's
        // scroll bars move by whole pages.
        const Qt::KeyboardModifiers modifiers = sideways ? event->modifiers() & ~Qt::ShiftModifier : event->modifiers();
        QWheelEvent copy(event->position(), event->globalPosition(), pixels, angle, event->buttons(), modifiers,
                         event->phase(), event->inverted(), event->source());
        QGraphicsView::wheelEvent(&copy);
        event->accept();
        return;
    }
    if (!m_controller || dragMode() == ScrollHandDrag)
        return;
    const QPoint p = event->position().toPoint();
    // Must be read before the zoom changes the transform; zoomAbout then brings this point back
    // under the mouse.
    const QPointF q = mapToScene(p);
    // One wheel notch is 120, so a delta of 240 makes two steps.
    m_controller->zoomBy(event->angleDelta().y() / 120);
    zoomAbout(p, q);
    event->accept();
}

bool PlanView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestureEvent = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestureEvent->gesture(Qt::PinchGesture))) {
            pinchChanged(pinch->state(), pinch->changeFlags() & QPinchGesture::ScaleFactorChanged,
                         pinch->totalScaleFactor(), pinch->centerPoint());
            gestureEvent->accept();
            return true;
        }
    }
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return QGraphicsView::event(event);
}

void PlanView::pinchChanged(Qt::GestureState state, bool scaleChanged, qreal totalScale, const QPointF &globalCentre)
{
    if (!m_controller)
        return;
    // The total scale counts from the start of the gesture, so each update multiplies the zoom of
    // that moment, not the current one: a start at 80 and a total of 1.5 give 120. Using the
    // current zoom would apply the earlier growth again.
    if (state == Qt::GestureStarted)
        m_pinchStartZoom = m_controller->zoomLevel();
    if (state != Qt::GestureUpdated || !scaleChanged)
        return;
    QPoint p;
    QPointF q;
    // A null centre means no point to hold; the zoom then keeps the view centre, as applyZoom
    // does.
    if (!globalCentre.isNull()) {
        p = viewport()->mapFromGlobal(globalCentre.toPoint());
        q = mapToScene(p);
    }
    m_controller->setZoomLevel(toZoom(m_pinchStartZoom * totalScale));
    if (!q.isNull())
        zoomAbout(p, q);
}

void PlanView::zoomToFit()
{
    // The latest request wins: a fit cancels a waiting rectangle, and zoomToRect cancels a waiting
    // fit.
    m_rectPending = false;
    // The view's own flag: the viewport gets its first size during the view's first resize.
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        m_fitPending = true;
        return;
    }
    if (!m_scene)
        return;
    setTransformationAnchor(NoAnchor);
    const QRectF r = m_scene->fitRect();
    QRectF area = QRectF(viewport()->rect()).adjusted(m_fitMargin, m_fitMargin, -m_fitMargin, -m_fitMargin);
    // Space is kept for scroll bars not shown yet, as the new zoom may bring them up. A viewport
    // of 800 by 600 with margin 10 and bars of 16 leaves 764 by 564; a plan of 400 by 100 is then
    // bound by its width and, at unit scale 1, gets 191 percent.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (!verticalScrollBar()->isVisible())
        area.setRight(area.right() - extent);
    if (!horizontalScrollBar()->isVisible())
        area.setBottom(area.bottom() - extent);
    if (m_controller) {
        // An empty plan or an area too small to show anything only centres.
        if (!r.isEmpty() && area.width() > 0 && area.height() > 0) {
            const double zoom = r.width() / r.height() < area.width() / area.height()
                                    ? area.height() / r.height() * 100 / m_unitScale
                                    : area.width() / r.width() * 100 / m_unitScale;
            m_controller->setZoomLevel(toZoom(zoom));
        }
        m_controller->setCenter(r.center());
        // setCenter emits nothing when the controller already has this centre, though the view may
        // have been scrolled away, so the view is centred directly too.
        centreOn(r.center());
    } else {
        centreOn(r.center());
    }
    setTransformationAnchor(AnchorUnderMouse);
    m_fitPending = false;
}

void PlanView::zoomToRect(const QRectF &rect)
{
    if (!m_controller)
        return;
    m_fitPending = false;
    // The view's own flag: the viewport gets its first size during the view's first resize.
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        m_pendingRect = rect;
        m_rectPending = true;
        return;
    }
    const uint hundreds = m_controller->maximumZoom() / 100;
    // With a maximum under 100 the whole division gives 0, and the factor below would be infinite.
    if (hundreds == 0) {
        m_rectPending = false;
        return;
    }
    setTransformationAnchor(NoAnchor);
    QRectF r = rect.normalized();
    // At unit scale 1 and a maximum of 400, f is 0.25, so an 800 pixel viewport widens narrower
    // rectangles to 200 units. This keeps a tiny or empty rectangle from asking for a huge zoom.
    const double f = m_unitScale / hundreds;
    const QPointF centre = r.center();
    if (viewport()->width() * f > r.width())
        r.setWidth(viewport()->width() * f);
    if (viewport()->height() * f > r.height())
        r.setHeight(viewport()->height() * f);
    // Widening keeps the left and top edges, so the centre has to be restored.
    r.moveCenter(centre);
    // Used to work out the scale, which is read back from the transform. If the resulting
    // percentage is the one the controller already has, no signal follows, and only the applyZoom
    // call below replaces this fitted scale with the exact one.
    fitInView(r, Qt::KeepAspectRatio);
    m_controller->setZoomLevel(toZoom(transform().m11() * 100 / m_unitScale));
    // The controller may have clamped: the view follows its zoom, centred on the rectangle.
    applyZoom(m_controller->zoomLevel());
    centreOn(centre);
    m_controller->setCenter(centre);
    setTransformationAnchor(AnchorUnderMouse);
    m_rectPending = false;
}

void PlanView::resizeEvent(QResizeEvent *event)
{
    // Resizing scrolls to hold the view centre, and that is not the user's doing.
    m_centring = true;
    QGraphicsView::resizeEvent(event);
    m_centring = false;
    // Run after the base class has laid out the viewport, whose size both computations need.
    if (m_fitPending)
        zoomToFit();
    else if (m_rectPending)
        zoomToRect(m_pendingRect);
    positionMinimap();
}

void PlanView::setScrollDrag(bool on)
{
    const DragMode mode = on ? ScrollHandDrag : NoDrag;
    if (mode == dragMode())
        return;
    setDragMode(mode);
    // While the hand drags the plan, mouse and key events must not reach the scene, or items would
    // react to the same drag.
    setInteractive(!on);
}

void PlanView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        // Holding Space switches scroll-drag on through the shared action, so its other users see
        // the change. Auto-repeat is skipped, and a held mouse button blocks it, so the mode does
        // not change in the middle of a drag.
        if (!event->isAutoRepeat() && QApplication::mouseButtons() == Qt::NoButton && m_controller)
            m_controller->scrollDragAction()->setChecked(true);
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void PlanView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat() && dragMode() != NoDrag && m_controller)
            m_controller->scrollDragAction()->setChecked(false);
        event->accept();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

void PlanView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton && dragMode() == NoDrag && m_scene
        && m_scene->autoScrollAllowed(event->pos()) && m_autoScroll.isInEdgeBand(event->pos()))
        m_autoScroll.start(AutoScrollController::Both);
    QGraphicsView::mouseMoveEvent(event);
}

void PlanView::mouseReleaseEvent(QMouseEvent *event)
{
    // The scene handles the release first; after that the release of whichever button ends the
    // auto-scroll.
    QGraphicsView::mouseReleaseEvent(event);
    m_autoScroll.stop(AutoScrollController::Both);
}

bool PlanView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        sendEnter();
        break;
    case QEvent::Leave:
        if (m_scene) {
            GraphicsSceneLeaveEvent leave(this);
            QApplication::sendEvent(m_scene, &leave);
        }
        break;
    case QEvent::LayoutRequest:
        positionMinimap();
        break;
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

void PlanView::positionMinimap()
{
    if (!m_minimap)
        return;
    const QSize hint = m_minimap->sizeHint();
    // A changed size sends a Resize event, which eventFilter answers by calling this method again.
    // That ends as soon as the size equals the hint, because resizing to the same size sends no
    // event.
    m_minimap->resize(hint);
    // Bit 8 of the corner means right and bit 4 bottom. In a view 1000 wide, a 200 wide minimap
    // beside a 16 pixel bar goes to x 784.
    const int x = (m_corner & 8) ? width() - hint.width() - verticalScrollBar()->width() : 0;
    const int y = (m_corner & 4) ? height() - hint.height() - horizontalScrollBar()->height() : 0;
    m_minimap->move(x, y);
    m_minimap->setVisibleRect(shownSceneRect());
}

void PlanView::setCorner(int corner)
{
    if (corner == m_corner)
        return;
    m_corner = corner;
    positionMinimap();
}

bool PlanView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_minimap) {
        if (event->type() == QEvent::Resize) {
            positionMinimap();
        } else if (event->type() == QEvent::ContextMenu) {
            QMenu menu(this);
            // The menu only lists these actions; the view owns them, so they outlive it.
            for (QAction *corner : m_corners)
                menu.addAction(corner);
            menu.addSeparator();
            menu.addAction(m_showMinimap);
            menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
