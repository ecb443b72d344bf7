#pragma once

#include "model/typedarraychange.h"

#include <QGraphicsScene>
#include <QRectF>

#include <map>

namespace Vesk {
class PanoramaContentInstance;
}

// The minimap's picture of one panorama: its canvas as the scene rectangle and its content as
// black rectangles, kept from the stored content and its change sets. GUI thread only.
class PanoramaMinimapScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit PanoramaMinimapScene(QObject *parent = nullptr);

    qint32 panoramaId() const { return m_panoramaId; }
    void setPanorama(qint32 panoramaId);
    void refreshSceneRect();
    void onContentArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);
    const std::map<qint32, QRectF> &contentRects() const { return m_contentRects; }

protected:
    void drawBackground(QPainter *painter, const QRectF &exposed) override;

private:
    qint32 m_panoramaId = -1;
    std::map<qint32, QRectF> m_contentRects;
};
