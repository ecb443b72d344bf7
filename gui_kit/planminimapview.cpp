/*
 * Shows a scene scaled to a small fixed view and turns mouse input on it into calls to the zoom
 * controller. The size hint takes its proportions from the scene rectangle, and the resize that
 * follows fits the scene into the view. The view does not move its own red frame: a click only
 * sets the controller's centre, and the frame changes when setVisibleRect is called. Without a
 * controller, mouse input is consumed and has no effect.
 */
#include "gui_kit/planminimapview.h"

#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/screenscaling.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

PlanMinimapView::PlanMinimapView(QWidget *parent)
    : QGraphicsView(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Plain);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The view no longer saves the painter around its drawing calls, so drawForeground has to put
    // back the pen and brush it changes.
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize PlanMinimapView::sizeHint() const
{
    return minimumSizeHint();
}

QSize PlanMinimapView::minimumSizeHint() const
{
    if (!scene())
        return QSize(0, 0);
    const QRectF r = scene()->sceneRect();
    if (r.isEmpty())
        return QSize(0, 0);
    // The longer side gets the full length and the other follows in proportion. If dpiScaled
    // returned 200, a plan of 4000 by 1000 would give 200 by 50. The empty check above keeps the
    // divisor from being zero.
    const double length = dpiScaled(200);
    if (r.height() > r.width())
        return QSize(int(r.width() * length / r.height()), int(length));
    return QSize(int(length), int(r.height() * length / r.width()));
}

void PlanMinimapView::centreAt(const QPoint &viewportPos)
{
    if (m_controller)
        m_controller->setCenter(mapToScene(viewportPos));
}

void PlanMinimapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        centreAt(event->pos());
    event->accept();
}

void PlanMinimapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a quick pair as a double click, so it has to be handled like
    // a press or that click would be lost.
    if (event->button() == Qt::LeftButton)
        centreAt(event->pos());
    event->accept();
}

void PlanMinimapView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        centreAt(event->pos());
    event->accept();
}

void PlanMinimapView::wheelEvent(QWheelEvent *event)
{
    // Consumed either way: the miniature never scrolls.
    event->accept();
    if (!(event->modifiers() & Qt::ControlModifier) || !m_controller)
        return;
    // One wheel notch is 120 units, so a delta of 240 zooms by 2 and -120 by -1. The point under
    // the pointer then becomes the centre.
    m_controller->zoomBy(event->angleDelta().y() / 120);
    centreAt(event->position().toPoint());
}

void PlanMinimapView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // The size hint already has the scene's proportions. Ignoring the ratio here lets the scene
    // fill the view despite the hint's rounding to whole pixels.
    if (scene())
        fitInView(scene()->sceneRect(), Qt::IgnoreAspectRatio);
}

void PlanMinimapView::contextMenuEvent(QContextMenuEvent *event)
{
    // Left to the minimap frame, where the plan view offers its corner menu.
    event->ignore();
}

void PlanMinimapView::drawForeground(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect)
    if (m_visibleRect.isEmpty())
        return;
    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    // The painter works in scene coordinates, where a width of 1 would shrink away with the plan.
    // A cosmetic pen stays one pixel wide at any scale.
    QPen red(QColor(255, 0, 0), 1);
    red.setCosmetic(true);
    painter->setPen(red);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_visibleRect);
    painter->setPen(pen);
    painter->setBrush(brush);
}
