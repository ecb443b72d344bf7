#pragma once

#include <QObject>
#include <QPointF>
#include <set>

class QAction;

// The one zoom state of a plan: the level in percent with its range, step and optional presets,
// and the scene point at the view centre. Views, the minimap and the zoom box follow its signals
// and report back to it, so that they always agree.
class PlanTransformController : public QObject
{
    Q_OBJECT

public:
    enum ZoomOperation { ZoomSet = 0, ZoomStep = 1, ZoomPresetUp = 2, ZoomPresetDown = 3, ZoomActual = 4 };
    Q_ENUM(ZoomOperation)

    explicit PlanTransformController(QObject *parent = nullptr);

    uint zoomLevel() const { return m_zoom; }
    uint minimumZoom() const { return m_minimum; }
    uint maximumZoom() const { return m_maximum; }
    uint zoomStep() const { return m_step; }
    const std::set<uint> &zoomPresets() const { return m_presets; }
    QPointF center() const { return m_center; }

    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }
    QAction *zoomActualAction() const { return m_zoomActual; }
    QAction *scrollDragAction() const { return m_scrollDrag; }

    void setZoomRange(uint minimum, uint maximum);
    void setZoomStep(uint percent) { m_step = percent; }
    void setZoomPresets(const std::set<uint> &presets) { m_presets = presets; }
    void setCenter(const QPointF &center);
    void retranslate();

public Q_SLOTS:
    void setZoomLevel(uint percent);
    void zoomBy(int steps);
    void zoomIn();
    void zoomOut();
    void zoomActual();

Q_SIGNALS:
    void zoomLevelChanged(uint percent);
    void zoomLevelChanged(uint percent, PlanTransformController::ZoomOperation operation);
    void centerChanged(const QPointF &center);

private:
    void applyZoom(double value, ZoomOperation operation);
    void updateActions();

    uint m_zoom = 100;
    uint m_minimum = 20;
    uint m_maximum = 400;
    uint m_step = 5;
    std::set<uint> m_presets;
    QPointF m_center;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_zoomActual = nullptr;
    QAction *m_scrollDrag = nullptr;
};
