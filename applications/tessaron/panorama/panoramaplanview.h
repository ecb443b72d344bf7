#pragma once

#include "gui_kit/planview.h"
#include "media/view/previewrenderer.h"
#include "model/typedarraychange.h"
#include "panorama/panoramapreviewmode.h"

#include <QPainterPath>

class PanoramaMinimapScene;

namespace Vesk {
class Panorama;
class PanoramaContentInstance;
} // namespace Vesk

// The plan view of the panorama tab: the current panorama's scene, a minimap of its content,
// and the live media preview painted as the canvas background. It owns the preview's renderer
// (five frame slots, itself the target), which a preview controller feeds from its decoding
// thread; all painting and every operation here belong to the GUI thread. The frame lies over
// the canvas as the preview mode says (PanoramaPreviewMode); a clip the player cannot decode
// leaves the canvas grey with "Unable to preview media".
class PanoramaPlanView : public PlanView
{
    Q_OBJECT

public:
    static constexpr int FrameSlots = 5;

    explicit PanoramaPlanView(QWidget *parent = nullptr);
    ~PanoramaPlanView() override;

    MediaWidgets::BasicPreviewRenderer *renderer() { return &m_renderer; }
    PanoramaMinimapScene *minimapScene() const { return m_minimapScene; }
    qint32 panoramaId() const { return m_panoramaId; }
    int previewMode() const { return m_previewMode; }

    void setScene(PlanScene *scene) override;
    void setPanorama(qint32 panoramaId);
    void setPreviewMode(int mode);
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change);
    void onContentArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);

protected:
    bool event(QEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &exposed) override;

private:
    const QPainterPath &itemPath();
    void applyDrawBody();
    void repaintBackground();
    void refreshMinimap();

    // First: event() hands every event to it, the child events of the construction too.
    MediaWidgets::BasicPreviewRenderer m_renderer;
    QPainterPath m_itemPath;
    int m_previewMode = PanoramaPreviewMode::Dual;
    qint32 m_panoramaId = -1;
    PanoramaMinimapScene *m_minimapScene;
};
