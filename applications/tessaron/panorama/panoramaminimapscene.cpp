/*
 * Paints the content of one panorama as plain rectangles, without a graphics item for each.
 * setPanorama fills a map from content id to rectangle out of the stored content,
 * onContentArrayChange adjusts it, and both invalidate the scene so that drawBackground paints the
 * map again. The id -1 means no panorama, which gives an empty map and nothing painted.
 */
#include "panorama/panoramaminimapscene.h"

#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/showdatabaselayout.h"
#include "panorama/showdatabaseopen.h"

#include "archive/archive.h"
#include "archive/objectaccess.h"

#include <QPainter>

namespace {

QRectF contentRect(const Vesk::PanoramaContentInstance &instance)
{
    return QRectF(instance.position(), QSizeF(instance.width(), instance.height()));
}

} // namespace

PanoramaMinimapScene::PanoramaMinimapScene(QObject *parent) : QGraphicsScene(parent) {}

void PanoramaMinimapScene::setPanorama(qint32 panoramaId)
{
    // The same id returns before the canvas is read again, so a new panorama size reaches the
    // scene only through a direct call of refreshSceneRect.
    if (panoramaId == m_panoramaId)
        return;
    m_panoramaId = panoramaId;
    refreshSceneRect();
    m_contentRects.clear();
    if (panoramaId != -1 && showDatabaseOpen()) {
        Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0);
        while (it.next()) {
            const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance = it.current();
            if (instance.isValid() && qint32(instance->panoramaId()) == panoramaId)
                m_contentRects[qint32(instance->objectId())] = contentRect(*instance);
        }
    }
    invalidate();
}

void PanoramaMinimapScene::refreshSceneRect()
{
    if (m_panoramaId == -1) {
        setSceneRect(QRectF());
        return;
    }
    if (!showDatabaseOpen())
        return;
    const Archive::ObjectPtr<Vesk::Panorama> panorama =
        Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(m_panoramaId), 0);
    if (panorama.isValid())
        setSceneRect(QRectF(QPointF(0, 0), QSizeF(panorama->size())));
}

void PanoramaMinimapScene::onContentArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    for (const auto &added : change.added) {
        if (qint32(added->panoramaId()) == m_panoramaId)
            m_contentRects.emplace(qint32(added->objectId()), contentRect(*added));
    }
    // An id missing from the map is no error: erase then changes nothing, so content of other
    // panoramas needs no test here.
    for (const auto &removed : change.removed)
        m_contentRects.erase(qint32(removed->objectId()));
    for (const auto &changed : change.changed) {
        const auto found = m_contentRects.find(qint32(changed.second->objectId()));
        if (found != m_contentRects.end() && qint32(changed.second->panoramaId()) == m_panoramaId)
            found->second = contentRect(*changed.second);
    }
    invalidate();
}

void PanoramaMinimapScene::drawBackground(QPainter *painter, const QRectF &)
{
    if (m_panoramaId == -1)
        return;
    // The painter also serves the rest of the scene's drawing, so its antialiasing hint is put
    // back afterwards.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::black);
    for (const auto &entry : m_contentRects)
        painter->drawRect(entry.second.toRect());
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}
