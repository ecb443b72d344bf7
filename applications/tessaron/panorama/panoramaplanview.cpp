/*
 * Paints the live preview frame behind the panorama's items and keeps the minimap in step with the
 * stored data. A renderer update event arrives in event(), which schedules a repaint;
 * drawBackground then fetches the latest frame, clips it by mode and reports it back as shown. The
 * clip comes from a cached outline of the items: an empty path means stale, so scene, panorama and
 * content changes only empty it and the next paint that needs it rebuilds it.
 */
#include "panorama/panoramaplanview.h"

#include "gui_kit/focusmark.h"
#include "gui_kit/planminimap.h"
#include "gui_kit/planminimapview.h"
#include "gui_kit/planscene.h"
#include "panorama/panoramaitem.h"
#include "panorama/panoramaminimapscene.h"

#include <QGraphicsItem>
#include <QPainter>

PanoramaPlanView::PanoramaPlanView(QWidget *parent)
    : PlanView(parent)
    , m_renderer(FrameSlots, this)
    , m_minimapScene(new PanoramaMinimapScene(this))
{
    setMouseTracking(true);
    auto *minimap = new PlanMinimap;
    minimap->setFlag(PlanMinimap::ShowPlanScene, false);
    minimap->setScene(m_minimapScene);
    setMinimap(minimap);
    showFocusMark(this);
}

// The renderer goes with the view: whoever feeds it stops its decoding thread first.
PanoramaPlanView::~PanoramaPlanView() = default;

void PanoramaPlanView::setScene(PlanScene *scene)
{
    // The base class must take the scene first, since applyDrawBody works on scene(). Items carry
    // their own flag, so a scene last shown under another mode is brought into line here.
    PlanView::setScene(scene);
    m_itemPath = QPainterPath();
    applyDrawBody();
}

void PanoramaPlanView::setPanorama(qint32 panoramaId)
{
    if (panoramaId == m_panoramaId)
        return;
    m_panoramaId = panoramaId;
    m_minimapScene->setPanorama(panoramaId);
    m_itemPath = QPainterPath();
    refreshMinimap();
}

void PanoramaPlanView::setPreviewMode(int mode)
{
    m_previewMode = mode;
    applyDrawBody();
    repaintBackground();
}

void PanoramaPlanView::applyDrawBody()
{
    if (!scene())
        return;
    // Bodies are drawn only in mode Off; in the other modes they would cover the frame painted
    // beneath them.
    const bool drawBody = m_previewMode == PanoramaPreviewMode::Off;
    for (QGraphicsItem *item : scene()->items()) {
        if (item->data(PanoramaItem::DrawBodyKey).toBool() != drawBody) {
            item->setData(PanoramaItem::DrawBodyKey, drawBody);
            item->update();
        }
    }
}

void PanoramaPlanView::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &)
{
    // Must precede refreshMinimap, which fits the miniature to this rectangle.
    m_minimapScene->refreshSceneRect();
    refreshMinimap();
}

void PanoramaPlanView::onContentArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    m_minimapScene->onContentArrayChange(change);
    m_itemPath = QPainterPath();
    // New items are made with their bodies drawn; the preview may want them hidden.
    applyDrawBody();
}

// The minimap follows its scene's proportions; the view places it again when it resizes.
void PanoramaPlanView::refreshMinimap()
{
    PlanMinimap *map = minimap();
    if (!map)
        return;
    map->miniature()->updateGeometry();
    map->resize(map->sizeHint());
    if (!m_minimapScene->sceneRect().isEmpty())
        map->miniature()->fitInView(m_minimapScene->sceneRect(), Qt::IgnoreAspectRatio);
}

void PanoramaPlanView::repaintBackground()
{
    // Invalidating drops a cached background layer; update() only schedules the paint, so several
    // frames arriving close together can share one.
    invalidateScene(mapToScene(rect()).boundingRect(), QGraphicsScene::BackgroundLayer);
    viewport()->update();
}

// Every item of the scene, the drop preview too, where it stands in the scene.
const QPainterPath &PanoramaPlanView::itemPath()
{
    if (m_itemPath.isEmpty() && scene()) {
        QPainterPath path;
        // Under the default odd-even rule an overlap would be a hole: items spanning 0 to 100 and
        // 50 to 150 would lose 50 to 100.
        path.setFillRule(Qt::WindingFill);
        for (QGraphicsItem *item : scene()->items()) {
            // Not the rubber band or other helpers of the scene.
            if (dynamic_cast<PanoramaItem *>(item))
                path.addRect(item->sceneBoundingRect());
        }
        m_itemPath = path.simplified();
    }
    return m_itemPath;
}

bool PanoramaPlanView::event(QEvent *event)
{
    if (m_renderer.handleUpdateEvent(event)) {
        repaintBackground();
        return true;
    }
    return PlanView::event(event);
}

void PanoramaPlanView::drawBackground(QPainter *painter, const QRectF &exposed)
{
    if (m_renderer.writeIndex() == -1 || !scene()) {
        PlanView::drawBackground(painter, exposed);
        return;
    }
    static const QBrush dimming(QColor(230, 230, 230, 192), Qt::SolidPattern);
    const PreviewFrameSlot &slot = m_renderer.latestFrame();
    const bool undecodable = slot.image.isNull();
    const QRectF canvas = scene()->sceneRect();

    painter->save();
    if (m_previewMode == PanoramaPreviewMode::ItemsOnly) {
        PlanView::drawBackground(painter, exposed);
        painter->setClipPath(itemPath());
    } else {
        // Around the canvas the plan shows as ever, not whatever the viewport held.
        if (!canvas.contains(exposed)) {
            QPainterPath around;
            around.addRect(exposed);
            QPainterPath inside;
            inside.addRect(canvas);
            // Keeps the plan's own background off the canvas; the clip set next replaces this one
            // instead of narrowing it.
            painter->setClipPath(around.subtracted(inside));
            PlanView::drawBackground(painter, exposed);
        }
        painter->setClipRect(canvas);
    }
    if (undecodable)
        painter->fillRect(canvas, QColor(153, 153, 153));
    else
        painter->drawImage(canvas, MediaWidgets::BasicPreviewRenderer::frameImage(slot));
    if (m_previewMode == PanoramaPreviewMode::Dual) {
        QPainterPath outside;
        outside.addRect(canvas);
        painter->setClipPath(outside.subtracted(itemPath()));
        // Alpha 192 of 255 covers about 75 %, so black outside the items turns to roughly grey 173
        // and the frame stays faintly visible.
        painter->fillRect(canvas, dimming);
    }
    if (undecodable) {
        // The text is laid out in viewport pixels: zoom must not scale it, nor the item or canvas
        // clip cut it off.
        painter->setWorldTransform(QTransform());
        painter->setClipping(false);
        painter->setPen(Qt::black);
        painter->drawText(viewport()->rect(), Qt::AlignCenter, tr("Unable to preview media"));
    }
    painter->restore();
    m_renderer.notifyShown(slot, m_renderer.size());
}
