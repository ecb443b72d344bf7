/*
 * Streams the override page's layout as a flat run of fields. The stream has no field names, so
 * load() must read in the order save() writes, skipping by version what older files lack. save()
 * writes every field without a version test.
 */
#include "model/overrideproperties.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

namespace {

// Spacing is read from version 170, the background from 171.
constexpr quint16 LastVersionWithoutSpacing = 169;
constexpr quint16 LastVersionWithoutBackground = 170;
constexpr quint16 FirstVersionWithSort = 187;
constexpr quint16 LastVersionWithoutTextColour = 195;

} // namespace

OverrideProperties::OverrideProperties() = default;
OverrideProperties::~OverrideProperties() = default;

quint32 OverrideProperties::typeId() const
{
    return TypeCode;
}

OverrideProperties *OverrideProperties::clone() const
{
    return new OverrideProperties(*this);
}

void OverrideProperties::save(OutStream &stream)
{
    stream << m_rowCount << m_columnCount << m_gridSpacing << m_fontSize << m_footerFontSize << m_masterStatusVisible
           << m_backgroundColour << m_backgroundImageResource << m_backgroundImagePath << m_backgroundTextColour
           << quint8(m_playlistSort);
}

void OverrideProperties::load(InStream &stream)
{
    // Version 190, for example, has spacing, background and sort but no text colour, which becomes
    // 0xff000000.
    const quint16 version = stream.version();
    const OverrideProperties defaults;
    stream >> m_rowCount >> m_columnCount;
    // Set before the version test, so loading into a used object leaves no old value behind.
    m_gridSpacing = defaults.m_gridSpacing;
    if (version > LastVersionWithoutSpacing)
        stream >> m_gridSpacing;
    stream >> m_fontSize >> m_footerFontSize >> m_masterStatusVisible;
    m_backgroundColour = defaults.m_backgroundColour;
    m_backgroundImageResource = QUuid();
    m_backgroundImagePath.clear();
    if (version > LastVersionWithoutBackground)
        stream >> m_backgroundColour >> m_backgroundImageResource >> m_backgroundImagePath;
    m_backgroundTextColour = defaults.m_backgroundTextColour;
    if (version > LastVersionWithoutTextColour)
        stream >> m_backgroundTextColour;
    m_playlistSort = Alphabetical;
    // The sort follows the text colour in the stream, although its version threshold is lower.
    if (version >= FirstVersionWithSort) {
        quint8 sort = 0;
        stream >> sort;
        m_playlistSort = PlaylistSort(sort);
    }
}

} // namespace Vesk
