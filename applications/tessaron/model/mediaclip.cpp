/*
 * Writes a clip in the newest layout and reads older ones by the stream's version. load() has to
 * consume the fields it drops too, or whatever is read next would start at the wrong place.
 */
#include "model/mediaclip.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace {

constexpr quint16 FirstVersionWithOldId = 15;
constexpr quint16 FirstVersionWithResource = 62;
constexpr quint16 FirstVersionWithoutTrailer = 108;
constexpr quint16 FirstVersionWithTrailerIntegers = 12;
constexpr quint16 FirstVersionWithTrailerText = 100;

} // namespace

MediaClip::MediaClip() = default;
MediaClip::~MediaClip() = default;

quint32 MediaClip::typeId() const
{
    return TypeCode;
}

MediaClip *MediaClip::clone() const
{
    return new MediaClip(*this);
}

void MediaClip::save(OutStream &stream)
{
    stream << m_name << m_number << m_resourceUuid << m_path;
}

void MediaClip::load(InStream &stream)
{
    const quint16 version = stream.version();
    stream >> m_name >> m_number;
    // Cleared first because layouts below version 62 do not fill these two, and the object may
    // hold earlier values.
    m_resourceUuid = QUuid();
    m_path.clear();
    // A string stands here below version 15, a number from 15 to 61, and the uuid with the path
    // from 62 on.
    if (version < FirstVersionWithOldId) {
        QString dropped;
        stream >> dropped;
    } else if (version < FirstVersionWithResource) {
        quint32 oldId = 0;
        stream >> oldId;
    } else {
        stream >> m_resourceUuid >> m_path;
    }
    // Version 50, for example, ends with two doubles and two integers but no text, which is there
    // from 100 to 107.
    if (version < FirstVersionWithoutTrailer) {
        double first = 0;
        double second = 0;
        stream >> first >> second;
        if (version >= FirstVersionWithTrailerIntegers) {
            quint32 a = 0;
            quint32 b = 0;
            stream >> a >> b;
        }
        if (version >= FirstVersionWithTrailerText) {
            QString text;
            stream >> text;
        }
    }
}

void MediaClip::setName(const QString &name)
{
    m_name = name;
    m_name.replace(QLatin1Char('\n'), QLatin1Char(' '));
}
