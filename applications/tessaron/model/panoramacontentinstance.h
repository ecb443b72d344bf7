#pragma once

#include "archive/objectbase.h"

#include <QPoint>
#include <QUuid>

namespace Vesk {

// One piece of an imported project's output placed on a panorama: a content target of a
// composition (kinds 0 to 7) or a pixel matrix (kind 252), with its place, its size on the
// panorama, the content's own size when it was placed, and its stacking order (larger in front).
class PanoramaContentInstance : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 363;
    static constexpr quint8 PixelMatrixKind = 252;
    static constexpr quint8 NoContentKind = 254;

    PanoramaContentInstance();
    ~PanoramaContentInstance() override;

    // Files of version 151 and older hold no project uuid.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    PanoramaContentInstance *clone() const override;

    Archive::ObjectId panoramaId() const { return m_panoramaId; }
    void setPanoramaId(Archive::ObjectId id) { m_panoramaId = id; }
    Archive::ObjectId projectId() const { return m_projectId; }
    void setProjectId(Archive::ObjectId id) { m_projectId = id; }
    quint32 compositionId() const { return m_compositionId; }
    void setCompositionId(quint32 id) { m_compositionId = id; }
    quint32 pixelMatrixId() const { return m_pixelMatrixId; }
    void setPixelMatrixId(quint32 id) { m_pixelMatrixId = id; }
    const QUuid &projectUuid() const { return m_projectUuid; }
    void setProjectUuid(const QUuid &uuid) { m_projectUuid = uuid; }
    quint8 contentKind() const { return m_contentKind; }
    void setContentKind(quint8 kind) { m_contentKind = kind; }
    const QPoint &position() const { return m_position; }
    void setPosition(const QPoint &position) { m_position = position; }
    quint16 width() const { return m_width; }
    quint16 height() const { return m_height; }
    void setSize(quint16 width, quint16 height)
    {
        m_width = width;
        m_height = height;
    }
    quint16 sourceWidth() const { return m_sourceWidth; }
    quint16 sourceHeight() const { return m_sourceHeight; }
    void setSourceSize(quint16 width, quint16 height)
    {
        m_sourceWidth = width;
        m_sourceHeight = height;
    }
    qint32 stackingOrder() const { return m_stackingOrder; }
    void setStackingOrder(qint32 order) { m_stackingOrder = order; }

private:
    Archive::ObjectId m_panoramaId = Archive::NoObject;
    Archive::ObjectId m_projectId = Archive::NoObject;
    quint32 m_compositionId = quint32(-1);
    quint32 m_pixelMatrixId = quint32(-1);
    QUuid m_projectUuid;
    quint8 m_contentKind = NoContentKind;
    QPoint m_position;
    quint16 m_width = 0;
    quint16 m_height = 0;
    quint16 m_sourceWidth = 0;
    quint16 m_sourceHeight = 0;
    qint32 m_stackingOrder = 0;
};

} // namespace Vesk
