/*
 * Builds the minimap frame and ties its zoom row to a zoom controller. Zoom changes run both ways:
 * the slider sets the controller's level, and the controller's signal moves the slider with its
 * signals blocked, so that no echo goes back. Scene, controller and visible rectangle are passed
 * on to the miniature, which does the drawing and the mouse handling. Scene and controller can be
 * replaced at any time, and the old connections are cut first.
 */
#include "gui_kit/planminimap.h"

#include "gui_kit/planminimapview.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/strellslider.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QToolButton>
#include <algorithm>
#include <climits>

namespace {
// The controller counts in uint, the slider in int. Larger values stop at INT_MAX instead of
// turning negative: 3000000000 becomes 2147483647.
int toSliderValue(uint value)
{
    return static_cast<int>(std::min<uint>(value, INT_MAX));
}
}

PlanMinimap::PlanMinimap(QWidget *parent)
    : QFrame(parent)
    , m_zoomOut(new QToolButton(this))
    , m_zoomIn(new QToolButton(this))
    , m_slider(new StrellSlider(this))
    , m_view(new PlanMinimapView(this))
{
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setDefaultValue(100);
    auto *layout = new QVBoxLayout(this);
    // The frame takes the size its layout asks for, so it grows and shrinks with the miniature's
    // size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_view, 1, Qt::AlignHCenter);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->addWidget(m_zoomOut);
    zoomRow->addWidget(m_slider, 1);
    zoomRow->addWidget(m_zoomIn);
    layout->addLayout(zoomRow);
    m_slider->setRange(0, 0);
    retranslate();
}

void PlanMinimap::setFlag(int flag, bool on)
{
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
}

QGraphicsScene *PlanMinimap::scene() const
{
    return m_view->scene();
}

void PlanMinimap::setScene(QGraphicsScene *scene)
{
    QGraphicsScene *old = m_view->scene();
    if (old == scene)
        return;
    // The slot connected below is a lambda and cannot be named, so everything from this signal to
    // the miniature is cut.
    if (old)
        disconnect(old, &QGraphicsScene::sceneRectChanged, m_view, nullptr);
    m_view->setScene(scene);
    // The old rectangle is in the coordinates of the old scene and means nothing in the new one.
    m_view->setVisibleRect(QRectF());
    // The miniature derives its size hint from the scene rectangle, so the layout has to ask again
    // whenever that changes.
    if (scene)
        connect(scene, &QGraphicsScene::sceneRectChanged, m_view, [view = m_view] { view->updateGeometry(); });
    m_view->updateGeometry();
}

void PlanMinimap::setController(PlanTransformController *controller)
{
    // A destroyed controller already reads as none; clearing again is harmless.
    if (controller && m_controller == controller)
        return;
    disconnect(m_sliderConnection);
    disconnect(m_zoomConnection);
    m_zoomOut->setDefaultAction(nullptr);
    m_zoomIn->setDefaultAction(nullptr);
    m_controller = controller;
    m_view->setController(controller);
    // setRange can clamp the value and setValue changes it. Neither is to be announced as if the
    // user had moved the slider.
    const QSignalBlocker blocker(m_slider);
    if (!controller) {
        m_slider->setRange(0, 0);
        return;
    }
    m_zoomOut->setDefaultAction(controller->zoomOutAction());
    m_zoomIn->setDefaultAction(controller->zoomInAction());
    m_slider->setRange(toSliderValue(controller->minimumZoom()), toSliderValue(controller->maximumZoom()));
    m_slider->setValue(toSliderValue(controller->zoomLevel()));
    // The controller is the context object, so the connection ends with it and the captured
    // pointer is not used after its destruction.
    m_sliderConnection = connect(m_slider, &QSlider::valueChanged, controller, [controller](int value) {
        controller->setZoomLevel(static_cast<uint>(std::max(0, value)));
    });
    m_zoomConnection = connect(controller, qOverload<uint>(&PlanTransformController::zoomLevelChanged), m_slider,
                               [slider = m_slider](uint zoom) {
                                   // Without the blocker the slider would send the level straight
                                   // back to the controller, and a level above INT_MAX would come
                                   // back cut down.
                                   const QSignalBlocker sliderBlocker(slider);
                                   slider->setValue(toSliderValue(zoom));
                               });
}

QRectF PlanMinimap::visibleRect() const
{
    return m_view->visibleRect();
}

void PlanMinimap::setVisibleRect(const QRectF &rect)
{
    if (rect == m_view->visibleRect() || !m_view->scene())
        return;
    // Only the part inside the plan is kept, so the frame never reaches past the miniature's
    // scene. Without a scene there is nothing to clip against, and the call is dropped above.
    m_view->setVisibleRect(rect & m_view->scene()->sceneRect());
    m_view->viewport()->update();
}

void PlanMinimap::retranslate()
{
    m_slider->setToolTip(tr("Zoom level"));
    m_slider->setAccessibleName(tr("Zoom level"));
}

void PlanMinimap::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}
