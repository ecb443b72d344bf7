/*
 * Streams a panorama as a fixed run of fields without version tests, so save() and load() must
 * keep the same order. Loaded grid spacing passes through the setter that excludes 0.
 */
#include "model/panorama.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

Panorama::Panorama() = default;
Panorama::~Panorama() = default;

quint32 Panorama::typeId() const
{
    return TypeCode;
}

Panorama *Panorama::clone() const
{
    return new Panorama(*this);
}

void Panorama::setNewPanoramaGrid()
{
    // Replaces the member defaults of spacing 24 with 4 subdivisions.
    m_gridVisible = true;
    m_gridSpacing = 10;
    m_gridSubdivisions = 10;
    m_gridColour = 0xffa0a0a4;
}

void Panorama::save(OutStream &stream)
{
    stream << m_name << m_number << m_size << m_backgroundColour << m_backgroundImageResource
           << m_backgroundImagePath << quint8(m_backgroundScaleMode) << m_gridVisible << m_gridColour << m_gridSpacing
           << m_gridSubdivisions;
}

void Panorama::load(InStream &stream)
{
    // The member is a qint32 but the stream holds one byte, so it is read through a local of that
    // width.
    quint8 scaleMode = 0;
    quint32 spacing = 0;
    stream >> m_name >> m_number >> m_size >> m_backgroundColour >> m_backgroundImageResource >> m_backgroundImagePath
        >> scaleMode >> m_gridVisible >> m_gridColour >> spacing >> m_gridSubdivisions;
    m_backgroundScaleMode = scaleMode;
    setGridSpacing(spacing);
}

} // namespace Vesk
