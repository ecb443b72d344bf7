/*
 * Handles a slider's mouse input and painting itself, to add a default value that is marked by a
 * line, attracts the handle and is restored by a double click. Positions are pixels of the
 * handle's leading edge along the slider: geometry() gets the range from the style,
 * defaultPixelPosition() maps the default into it and valueAt() maps a position back to a value.
 * The default's position is cached, with -1 for unknown, and dropped on a resize or a change of
 * range, orientation or default. A press records the control hit, which moves and the release then
 * go by.
 */
#include "gui_kit/strellslider.h"

#include "gui_kit/screenscaling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <climits>

// INT_MIN marks the absence of a default, so it cannot itself be one.
StrellSlider::StrellSlider(QWidget *parent) : QSlider(parent), defaultValue_(INT_MIN) {}

void StrellSlider::setDefaultValue(int value)
{
    defaultValue_ = value;
    defaultPosition = -1;
    applyStatusTip();
    update();
}

int StrellSlider::defaultValue() const
{
    return defaultValue_;
}

bool StrellSlider::hasDefaultValue() const
{
    return defaultValue_ != INT_MIN;
}

void StrellSlider::applyStatusTip()
{
    setStatusTip(hasDefaultValue() ? tr("Double-click handle for default value. Hold Alt to disable snapping "
                                        "to default value.")
                                   : QString());
}

StrellSlider::Geometry StrellSlider::geometry() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Geometry result;
    result.groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    result.handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int length = horizontal ? result.handle.width() : result.handle.height();
    result.sliderMin = horizontal ? result.groove.left() : result.groove.top();
    // The last position at which the whole handle still fits. A groove from 0 to 99 and a handle
    // 11 long give 99 - 11 + 1 = 89, as QRect's right() and bottom() are the last pixel inside.
    const int sliderMax = (horizontal ? result.groove.right() : result.groove.bottom()) - length + 1;
    result.span = sliderMax - result.sliderMin;
    result.upsideDown = option.upsideDown;
    return result;
}

int StrellSlider::along(const QPoint &point) const
{
    return orientation() == Qt::Horizontal ? point.x() : point.y();
}

int StrellSlider::defaultPixelPosition()
{
    // A default outside the range has no position, so it gets neither line nor snapping; an empty
    // range would make the division below fail.
    if (defaultPosition == -1 && hasDefaultValue() && minimum() <= defaultValue_ && defaultValue_ <= maximum()
        && minimum() < maximum()) {
        const Geometry g = geometry();
        // Computed in 64 bits, since the difference of two ints can overflow one. For range 0 to
        // 200, default 50 and span 100 the offset is 25, or 75 from the start when upside down.
        const int offset = int(qint64(defaultValue_ - qint64(minimum())) * g.span / (qint64(maximum()) - minimum()));
        defaultPosition = g.upsideDown ? g.sliderMin + g.span - offset : g.sliderMin + offset;
    }
    return defaultPosition;
}

// Takes the position of the handle's leading edge, not the pointer's; callers subtract the offset
// within the handle first.
int StrellSlider::valueAt(int position, bool snap)
{
    const int known = defaultPixelPosition();
    if (snap && known != -1) {
        const int gap = int(dpiScaled(5));
        // Both bounds are exclusive: with a gap of 5 and the default at 25, positions 21 to 29
        // snap.
        if (known - gap < position && position < known + gap)
            return defaultValue_;
    }
    const Geometry g = geometry();
    return QStyle::sliderValueFromPosition(minimum(), maximum(), position - g.sliderMin, g.span, g.upsideDown);
}

void StrellSlider::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        applyStatusTip();
    QSlider::changeEvent(event);
}

void StrellSlider::resizeEvent(QResizeEvent *event)
{
    if (hasDefaultValue())
        defaultPosition = -1;
    QSlider::resizeEvent(event);
}

void StrellSlider::sliderChange(SliderChange change)
{
    if (hasDefaultValue() && (change == SliderRangeChange || change == SliderOrientationChange))
        defaultPosition = -1;
    QSlider::sliderChange(change);
}

void StrellSlider::mousePressEvent(QMouseEvent *event)
{
    // There is nothing to move in an empty range, and a press while another button is held must
    // not disturb a drag under way.
    if (minimum() == maximum() || event->buttons() != event->button()) {
        event->ignore();
        return;
    }
    event->accept();
    QStyleOptionSlider option;
    initStyleOption(&option);
    const Geometry g = geometry();
    const int handleCentre = along(g.handle.center() - g.handle.topLeft());
    const int pressed = along(event->pos());
    if (event->button() & style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, &option, this)) {
        // Puts the handle's centre under the pointer, snapping unless Alt is held.
        setSliderPosition(valueAt(pressed - handleCentre, !(event->modifiers() & Qt::AltModifier)));
        triggerAction(SliderMove);
        setRepeatAction(SliderNoAction, 500, 50);
        // Lets the block at the end start a drag from the new position.
        pressedControl = QStyle::SC_SliderHandle;
        update();
    } else if (event->button() & style()->styleHint(QStyle::SH_Slider_PageSetButtons, &option, this)) {
        pressedControl = style()->hitTestComplexControl(QStyle::CC_Slider, &option, event->pos(), this);
        if (pressedControl == QStyle::SC_SliderGroove) {
            // The value only tells on which side of the handle the press fell, so it is not
            // snapped. Paging repeats after 500 ms, then every 50 ms.
            const int target = valueAt(pressed - handleCentre, false);
            if (target > value()) {
                triggerAction(SliderPageStepAdd);
                setRepeatAction(SliderPageStepAdd, 500, 50);
            } else if (target < value()) {
                triggerAction(SliderPageStepSub);
                setRepeatAction(SliderPageStepSub, 500, 50);
            }
        }
    } else {
        event->ignore();
        return;
    }
    if (pressedControl == QStyle::SC_SliderHandle) {
        setRepeatAction(SliderNoAction);
        // The handle may have just moved, so its place is asked for again. Moves subtract the
        // distance from its leading edge to the pointer, which keeps the handle from jumping when
        // the drag starts.
        const Geometry now = geometry();
        clickOffset = pressed - along(now.handle.topLeft());
        update(now.handle);
        setSliderDown(true);
    }
}

void StrellSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (pressedControl != QStyle::SC_SliderHandle) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(valueAt(along(event->pos()) - clickOffset, !(event->modifiers() & Qt::AltModifier)));
}

void StrellSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // While another button is still down, the drag goes on.
    if (pressedControl == QStyle::SC_None || event->buttons()) {
        event->ignore();
        return;
    }
    event->accept();
    const QStyle::SubControl released = pressedControl;
    // Cleared before setSliderDown, whose signals then find the press already over.
    pressedControl = QStyle::SC_None;
    setRepeatAction(SliderNoAction);
    // With tracking off, this is where the dragged position becomes the value.
    if (released == QStyle::SC_SliderHandle)
        setSliderDown(false);
    update();
}

void StrellSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hasDefaultValue()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        if (style()->hitTestComplexControl(QStyle::CC_Slider, &option, event->pos(), this)
            == QStyle::SC_SliderHandle) {
            setValue(defaultValue_);
            event->accept();
            return;
        }
    }
    // The base implementation calls mousePressEvent, so a quick second click elsewhere still acts
    // as a press.
    QWidget::mouseDoubleClickEvent(event);
}

void StrellSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    if (hasDefaultValue() && defaultPixelPosition() != -1) {
        const Geometry g = geometry();
        // Half the handle is added, so the line runs through the handle's centre when it stands at
        // the default: 25 + 5 = 30 for a handle 11 long.
        const int line = defaultPosition + along(g.handle.center() - g.handle.topLeft());
        painter.setPen(palette().color(QPalette::WindowText));
        if (orientation() == Qt::Horizontal)
            painter.drawLine(line, 0, line, height() - 1);
        else
            painter.drawLine(0, line, width() - 1, line);
    }
    // Drawn after the line, so that groove and handle lie over it.
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
