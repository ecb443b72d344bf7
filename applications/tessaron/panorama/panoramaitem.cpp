/*
 * Draws one content instance and keeps its ids, rectangle and colours. The first load sets
 * everything from the instance; later updates leave the content type as it is. The fill depends on
 * the type alone, while the outline also needs the panorama's background from the open show
 * database. Each paint works both colours out anew, so a changed background shows at the next
 * repaint.
 */
#include "panorama/panoramaitem.h"

#include "lx_objects/contenttarget.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/showdatabaselayout.h"
#include "panorama/showdatabaseopen.h"

#include "archive/archive.h"
#include "archive/objectaccess.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

QPen outlinePen(const QColor &colour)
{
    QPen pen(colour, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

PanoramaItem::PanoramaItem()
{
    setFlags(ItemIsSelectable);
    // Without this an unset key would read as false and paint() would leave out the body.
    setData(DrawBodyKey, true);
}

PanoramaItem::~PanoramaItem() = default;

QRectF PanoramaItem::boundingRect() const
{
    return QRectF(m_rect);
}

void PanoramaItem::takeIds(const Vesk::PanoramaContentInstance &instance)
{
    m_instanceId = qint32(instance.objectId());
    m_panoramaId = qint32(instance.panoramaId());
    m_projectIndex = DraftelProjectStore::instance()->projectIndex(instance.projectUuid());
}

void PanoramaItem::setFromContentInstance(const Vesk::PanoramaContentInstance &instance)
{
    // The ids come first because setContentType() looks up the outline colour with m_panoramaId.
    takeIds(instance);
    setZValue(instance.stackingOrder());
    setRect(QRect(instance.position(), QSize(instance.width(), instance.height())));
    setContentType(instance.contentKind());
}

void PanoramaItem::updateFromContentInstance(const Vesk::PanoramaContentInstance &instance)
{
    // Must come before the rectangle changes, or the scene would keep looking for the item at its
    // old bounds.
    prepareGeometryChange();
    takeIds(instance);
    if (m_rect.width() != instance.width() || m_rect.height() != instance.height())
        m_rect.setSize(QSize(instance.width(), instance.height()));
    if (m_rect.topLeft() != instance.position())
        m_rect.moveTopLeft(instance.position());
    setZValue(instance.stackingOrder());
}

void PanoramaItem::setRect(const QRect &rect)
{
    prepareGeometryChange();
    m_rect = rect;
    update();
}

void PanoramaItem::setContentType(quint8 type)
{
    m_contentType = type;
    m_colour = typeColour(type);
    m_pen = outlinePen(outlineColour(type, m_panoramaId));
    update();
}

QColor PanoramaItem::typeColour(quint8 type)
{
    if (type == Vesk::PanoramaContentInstance::PixelMatrixKind)
        return QColor::fromRgba(0xff000000u);
    // fromRgba() keeps the alpha, which the plain QRgb constructor drops; paint() needs alpha 0 to
    // leave such an item unfilled.
    return QColor::fromRgba(contentTargetColour(type));
}

QColor PanoramaItem::outlineColour(quint8 type, qint32 panoramaId)
{
    const QColor c = typeColour(type);
    if (panoramaId == -1 || !showDatabaseOpen())
        return c;
    const Archive::ObjectPtr<Vesk::Panorama> panorama =
        Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(panoramaId), 0);
    if (!panorama.isValid())
        return c;
    if (!panorama->backgroundImageResource().isNull())
        return Qt::white;
    const QColor b = QColor::fromRgba(panorama->backgroundColour());
    // Background hues above 310 are measured across the wrap at 360: 350 against a type hue of 10
    // gives 10 + 10 = 20, not 340.
    const int dh = 360 - b.hue() >= 50 ? c.hue() - b.hue() : (360 - b.hue()) + c.hue();
    const int ds = c.saturation() - b.saturation();
    const int dv = c.value() - b.value();
    // Squared distance in hue, saturation and value: differences of 20, 20 and 10 give 900, too
    // close, so the outline turns white.
    if (dh * dh + ds * ds + dv * dv < 1000 || b.value() < 60)
        return Qt::white;
    return c;
}

void PanoramaItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const bool selected = option->state & QStyle::State_Selected;
    QColor fill = typeColour(m_contentType);
    fill.setAlpha(fill.alpha() == 0 ? 0 : FillAlpha);
    m_colour = fill;
    m_pen = outlinePen(selected ? fill : outlineColour(m_contentType, m_panoramaId));
    painter->setPen(m_pen);
    painter->setBrush(QBrush(m_colour));
    // The flag hides only the body; the selection outline below is drawn regardless.
    if (data(DrawBodyKey).toBool())
        painter->drawRect(m_rect);
    if (selected) {
        QPen dotted(Qt::darkGray, SelectedOutlineWidth, Qt::DotLine);
        dotted.setCosmetic(true);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(m_rect);
    }
}
