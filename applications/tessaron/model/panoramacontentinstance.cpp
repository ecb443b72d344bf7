/*
 * Streams one placed content item. The field order is shared by save() and load(), and the project
 * uuid is the only field that depends on the file version.
 */
#include "model/panoramacontentinstance.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

namespace {
// Version 151 skips the uuid; version 152 reads it.
constexpr quint16 LastVersionWithoutProjectUuid = 151;
} // namespace

PanoramaContentInstance::PanoramaContentInstance() = default;
PanoramaContentInstance::~PanoramaContentInstance() = default;

quint32 PanoramaContentInstance::typeId() const
{
    return TypeCode;
}

PanoramaContentInstance *PanoramaContentInstance::clone() const
{
    return new PanoramaContentInstance(*this);
}

void PanoramaContentInstance::save(OutStream &stream)
{
    stream << m_panoramaId << m_projectId << m_compositionId << m_pixelMatrixId << m_projectUuid << m_contentKind
           << m_position << m_width << m_height << m_sourceWidth << m_sourceHeight << m_stackingOrder;
}

void PanoramaContentInstance::load(InStream &stream)
{
    stream >> m_panoramaId >> m_projectId >> m_compositionId >> m_pixelMatrixId;
    // Cleared first, so an older file loaded into a used object yields a null uuid, not the
    // previous project's.
    m_projectUuid = QUuid();
    if (stream.version() > LastVersionWithoutProjectUuid)
        stream >> m_projectUuid;
    stream >> m_contentKind >> m_position >> m_width >> m_height >> m_sourceWidth >> m_sourceHeight >> m_stackingOrder;
}

} // namespace Vesk
