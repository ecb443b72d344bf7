#pragma once

// Image files made by hand that claim a size their few bytes do not hold: the headers that made
// the image readers allocate gigabytes. Tests and fuzz seeds share them (link ZLIB::ZLIB).

#include <QByteArray>
#include <QSize>
#include <QtEndian>

#include <zlib.h>

namespace HostileImages {

inline QByteArray big32(quint32 value)
{
    uchar word[4];
    qToBigEndian<quint32>(value, word);
    return QByteArray(reinterpret_cast<const char *>(word), 4);
}

inline QByteArray little16(quint16 value)
{
    uchar word[2];
    qToLittleEndian<quint16>(value, word);
    return QByteArray(reinterpret_cast<const char *>(word), 2);
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    return big32(quint32(data.size())) + body
        + big32(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

// A PNG of the size with an empty compressed stream: a header and no pixels. Colour type 6 is
// RGBA, 2 RGB, 0 grey.
inline QByteArray pngHeader(const QSize &size, int bitDepth = 8, int colourType = 6)
{
    const QByteArray ihdr = big32(quint32(size.width())) + big32(quint32(size.height())) + char(bitDepth)
        + char(colourType) + QByteArray(3, '\0');
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", ihdr)
        + pngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + pngChunk("IEND", QByteArray());
}

// A GIF of one frame at 0,0 whose one pixel is coded, with a black-and-white table: Qt 5 decodes
// it into the whole logical screen.
inline QByteArray gif(const QSize &screen, const QSize &frame)
{
    return QByteArray("GIF89a") + little16(quint16(screen.width())) + little16(quint16(screen.height()))
        + QByteArray::fromHex("800000" "000000" "ffffff") + ',' + little16(0) + little16(0)
        + little16(quint16(frame.width())) + little16(quint16(frame.height())) + QByteArray::fromHex("00" "02024401" "00")
        + ';';
}

// The 29-byte form: no colour table.
inline QByteArray bareGif(const QSize &screen, const QSize &frame)
{
    return QByteArray("GIF89a") + little16(quint16(screen.width())) + little16(quint16(screen.height()))
        + QByteArray::fromHex("000000") + ',' + little16(0) + little16(0) + little16(quint16(frame.width()))
        + little16(quint16(frame.height())) + QByteArray::fromHex("00" "02024401" "00") + ';';
}

} // namespace HostileImages
