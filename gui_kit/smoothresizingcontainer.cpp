/*
 * Animates the size hint of a frame, not its size: each step writes currentSizeHint and calls
 * updateGeometry, the parent's layout then resizes the frame, and resizeEvent fits the contained
 * widget into it. updateTarget decides where the hint should go and whether to animate or jump. It
 * runs when a widget is set, when the widget requests a new layout, and around showing.
 */
#include "gui_kit/smoothresizingcontainer.h"

#include <QEvent>
#include <QPropertyAnimation>

#include <cstdlib>

namespace {

// Changes up to this many pixels are taken at once: animating them would only look jittery.
constexpr int jumpLimit = 5;

} // namespace

SmoothResizingContainer::SmoothResizingContainer(QWidget *parent)
    : QFrame(parent), animation(new QPropertyAnimation(this, "currentSizeHint", this))
{
    animation->setEasingCurve(QEasingCurve::Linear);
    connect(animation, &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
}

SmoothResizingContainer::~SmoothResizingContainer()
{
    // The widget is deleted with the container's QWidget part, after this part is gone.
    disconnect(destroyedConnection);
}

void SmoothResizingContainer::setWidget(QWidget *widget)
{
    if (widget == contained)
        return;
    if (contained)
        forgetWidget();
    if (!widget)
        return;
    contained = widget;
    widget->setParent(this);
    // The widget may be deleted from elsewhere; forgetting it then keeps layoutWidget and
    // updateTarget from using a dead pointer.
    destroyedConnection = connect(widget, &QObject::destroyed, this, [this] { forgetWidget(); });
    widget->show();
    updateTarget(true);
}

void SmoothResizingContainer::forgetWidget()
{
    disconnect(destroyedConnection);
    contained = nullptr;
    updateGeometry();
}

void SmoothResizingContainer::setFillContainer(bool fill)
{
    fillContainer = fill;
    layoutWidget();
}

void SmoothResizingContainer::setCurrentSizeHint(const QSize &size)
{
    if (size == currentSizeHint)
        return;
    currentSizeHint = size;
    updateGeometry();
}

QSize SmoothResizingContainer::sizeHint() const
{
    return currentSizeHint;
}

void SmoothResizingContainer::setVisible(bool visible)
{
    // Shown at its final size, not growing from whatever it had when hidden.
    if (visible && isHidden())
        updateTarget(false);
    QFrame::setVisible(visible);
}

bool SmoothResizingContainer::event(QEvent *event)
{
    // The frame has no layout of its own here, so a change of the contained widget's hint arrives
    // as this request.
    if (event->type() == QEvent::LayoutRequest)
        updateTarget(true);
    return QFrame::event(event);
}

void SmoothResizingContainer::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Covers the case where an ancestor is shown and the frame appears with it, without a
    // setVisible call of its own.
    updateTarget(false);
}

void SmoothResizingContainer::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutWidget();
}

void SmoothResizingContainer::layoutWidget()
{
    if (!contained)
        return;
    QSize size = contained->sizeHint();
    // The widget fills the container but is not squeezed below its minimum hint; what sticks out
    // is clipped. With hint 100 and minimum 60, a container 40 high gives 60 and one 200 high
    // gives 200.
    if (fillContainer)
        size = size.expandedTo(this->size()).boundedTo(this->size().expandedTo(contained->minimumSizeHint()));
    contained->resize(size);
}

void SmoothResizingContainer::updateTarget(bool animate)
{
    QSize target(0, 0);
    if (contained) {
        // Asks whether the widget itself is hidden, whatever the container's state; a hidden
        // widget makes the target 0x0.
        if (contained->isVisibleTo(this))
            target = contained->sizeHint();
        layoutWidget();
    }
    // Repeated layout requests with the same target must not restart a running animation.
    if (target == targetSize)
        return;
    // The larger of the two changes counts: from 200x100 to 203x104 it is 4, which is taken at
    // once.
    const int change = std::max(std::abs(target.width() - targetSize.width()),
                                std::abs(target.height() - targetSize.height()));
    targetSize = target;
    animation->stop();
    if (isVisible() && animate && change > jumpLimit) {
        animation->setDuration(duration);
        // Starts from the hint reached so far, so a new target in mid-animation causes no jump.
        animation->setStartValue(currentSizeHint);
        animation->setEndValue(target);
        animation->start();
    } else if (currentSizeHint != target) {
        currentSizeHint = target;
        updateGeometry();
    }
}
