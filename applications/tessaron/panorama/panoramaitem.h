#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPen>
#include <QRect>

namespace Vesk {
class PanoramaContentInstance;
}

// One content instance on a panorama's canvas: a translucent rectangle in its content type's
// colour, a thin outline that keeps contrast with the panorama's background, and while selected
// a wide dotted outline. It has no mouse or key handling: the scene selects, moves and resizes
// it, editing its rectangle live during a gesture. The scene also keeps one free-standing item
// (panorama -1) as the preview of dragged content. Not a QObject; GUI thread only.
class PanoramaItem : public QGraphicsItem
{
public:
    // Item data key of the draw-body flag: false while a live media preview fills the canvas.
    static constexpr int DrawBodyKey = 0;
    static constexpr int FillAlpha = 100;
    static constexpr int SelectedOutlineWidth = 4;

    PanoramaItem();
    ~PanoramaItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setFromContentInstance(const Vesk::PanoramaContentInstance &instance);
    // Geometry, ids and stacking order; the content type stays.
    void updateFromContentInstance(const Vesk::PanoramaContentInstance &instance);
    void setRect(const QRect &rect);
    void setContentType(quint8 type);

    const QRect &rect() const { return m_rect; }
    quint8 contentType() const { return m_contentType; }
    qint32 instanceId() const { return m_instanceId; }
    qint32 panoramaId() const { return m_panoramaId; }
    qint32 projectIndex() const { return m_projectIndex; }
    const QColor &colour() const { return m_colour; }
    const QPen &pen() const { return m_pen; }

    // Opaque black for pixel sources (252), else the content target's colour (0 for none).
    static QColor typeColour(quint8 type);
    // White where the type colour would not stand out from the panorama: on a background image,
    // a dark background or one close to the type colour; else the type colour.
    static QColor outlineColour(quint8 type, qint32 panoramaId);

private:
    void takeIds(const Vesk::PanoramaContentInstance &instance);

    QRect m_rect;
    quint8 m_contentType = 254;
    qint32 m_instanceId = -1;
    qint32 m_panoramaId = -1;
    qint32 m_projectIndex = -1;
    QColor m_colour;
    QPen m_pen;
};
