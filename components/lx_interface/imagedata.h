#pragma once

#include <QByteArray>

#include <memory>

class InStream;
class OutStream;

// An encoded image file of a theme with its MD5 digest. Themes share images: SharedImageData.
struct ImageData
{
    static constexpr quint32 TypeCode = 158;
    static constexpr quint32 SharedTypeCode = 159;

    QByteArray data;
    QByteArray md5;
    qint32 setting1 = 0;

    // Replaces the data and its digest.
    void setData(const QByteArray &bytes);

    bool operator==(const ImageData &o) const { return data == o.data && md5 == o.md5 && setting1 == o.setting1; }
};

using SharedImageData = std::shared_ptr<ImageData>;

namespace ImageDataStreaming {
// Both tags with the image inside; a digest stored empty is computed from the data.
void read(InStream &in, SharedImageData &image);
void write(OutStream &out, const SharedImageData &image);
} // namespace ImageDataStreaming
