/*
 * Holds one zoom percentage and one centre point and signals when either changes. Setting a level,
 * stepping, presets and the return to 100 percent all meet in applyZoom, which clamps to the
 * range, stores, updates the actions and then emits; a request that changes nothing ends there
 * silently. The centre takes its own path and is not clamped.
 */
#include "gui_kit/plantransformcontroller.h"

#include "gui_kit/actiontooltip.h"

#include <QAction>
#include <QIcon>
#include <algorithm>
#include <cmath>

PlanTransformController::PlanTransformController(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PlanTransformController::ZoomOperation>();
    m_zoomIn = new QAction(QIcon(QStringLiteral(":/icons/zoom_in.svg")), QString(), this);
    m_zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL + Qt::Key_Equal)});
    m_zoomOut = new QAction(QIcon(QStringLiteral(":/icons/zoom_out.svg")), QString(), this);
    m_zoomOut->setShortcuts(QKeySequence::ZoomOut);
    m_zoomActual = new QAction(QIcon(QStringLiteral(":/icons/zoom_actual.svg")), QString(), this);
    m_zoomActual->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_0));
    m_scrollDrag = new QAction(this);
    m_scrollDrag->setCheckable(true);
    // With this context a shortcut fires only while the focus is in a widget the action was added
    // to, or in one of its children.
    for (QAction *action : {m_zoomIn, m_zoomOut, m_zoomActual, m_scrollDrag})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_zoomIn, &QAction::triggered, this, &PlanTransformController::zoomIn);
    connect(m_zoomOut, &QAction::triggered, this, &PlanTransformController::zoomOut);
    connect(m_zoomActual, &QAction::triggered, this, &PlanTransformController::zoomActual);
    retranslate();
    updateActions();
}

void PlanTransformController::retranslate()
{
    const std::pair<QAction *, QString> texts[] = {
        {m_zoomIn, tr("Zoom In")}, {m_zoomOut, tr("Zoom Out")}, {m_zoomActual, tr("Zoom Actual")}};
    for (const auto &entry : texts) {
        entry.first->setText(entry.second);
        entry.first->setToolTip(QString());
        setActionToolTip(entry.first, QKeySequence(), entry.second);
    }
    m_scrollDrag->setText(tr("Scroll Drag"));
}

void PlanTransformController::setZoomRange(uint minimum, uint maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    applyZoom(m_zoom, ZoomSet);
    // Needed besides the call in applyZoom: at zoom 100, raising the maximum from 100 to 400
    // leaves the zoom alone, yet Zoom In must become enabled.
    updateActions();
}

void PlanTransformController::setCenter(const QPointF &center)
{
    // The tolerance keeps rounding noise from passing back and forth between the controller and
    // its followers.
    if (std::abs(center.x() - m_center.x()) <= 1e-12 && std::abs(center.y() - m_center.y()) <= 1e-12)
        return;
    m_center = center;
    Q_EMIT centerChanged(m_center);
}

void PlanTransformController::setZoomLevel(uint percent)
{
    applyZoom(percent, ZoomSet);
}

void PlanTransformController::zoomBy(int steps)
{
    if (steps == 0)
        return;
    // Steps compound: two steps of 5 percent from 100 give 110.25, so 110. Rounding can swallow a
    // small step (30 at 1 percent is 30.3), hence the minimum move of one percent below.
    const double target = std::round(m_zoom * std::pow(1.0 + m_step / 100.0, steps));
    const double difference = target - m_zoom;
    applyZoom(m_zoom + (steps > 0 ? std::max(difference, 1.0) : std::min(difference, -1.0)), ZoomStep);
}

void PlanTransformController::zoomIn()
{
    if (m_presets.empty()) {
        zoomBy(1);
        return;
    }
    // Strictly above the current zoom: with presets 50, 100 and 200, both 100 and 120 go to 200.
    // Past the last preset nothing happens.
    const auto next = m_presets.upper_bound(m_zoom);
    if (next != m_presets.end())
        applyZoom(*next, ZoomPresetUp);
}

void PlanTransformController::zoomOut()
{
    if (m_presets.empty()) {
        zoomBy(-1);
        return;
    }
    // The first preset not below the zoom; its predecessor is the target, so 100 goes to 50 and
    // 120 to 100.
    const auto below = m_presets.lower_bound(m_zoom);
    if (below != m_presets.begin())
        applyZoom(*std::prev(below), ZoomPresetDown);
}

void PlanTransformController::zoomActual()
{
    applyZoom(100, ZoomActual);
}

// Every path computes in floating point and clamps before the value becomes an unsigned percent,
// so a negative or huge result can never wrap around.
void PlanTransformController::applyZoom(double value, ZoomOperation operation)
{
    // Without this test NaN, which fails every comparison, would come out of the clamp as the
    // maximum.
    if (std::isnan(value))
        return;
    const double clamped = std::max<double>(m_minimum, std::min<double>(m_maximum, value));
    const uint zoom = static_cast<uint>(clamped);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    updateActions();
    Q_EMIT zoomLevelChanged(m_zoom);
    Q_EMIT zoomLevelChanged(m_zoom, operation);
}

void PlanTransformController::updateActions()
{
    m_zoomIn->setEnabled(m_zoom < m_maximum);
    m_zoomOut->setEnabled(m_zoom > m_minimum);
}
