/*
 * Keeps an image's bytes together with their MD5 digest, and streams both inside two nested tags.
 */
#include "lx_interface/imagedata.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <QCryptographicHash>

void ImageData::setData(const QByteArray &bytes)
{
    data = bytes;
    md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

void ImageDataStreaming::read(InStream &in, SharedImageData &image)
{
    // Filled apart and handed over only after both closing tags, so other holders of the caller's
    // previous image see no change.
    auto loaded = std::make_shared<ImageData>();
    in.readOpeningTag(ImageData::SharedTypeCode);
    in.readOpeningTag(ImageData::TypeCode);
    in >> loaded->data >> loaded->md5 >> loaded->setting1;
    in.readClosingTag(ImageData::TypeCode);
    in.readClosingTag(ImageData::SharedTypeCode);
    if (loaded->md5.isEmpty())
        loaded->md5 = QCryptographicHash::hash(loaded->data, QCryptographicHash::Md5);
    image = std::move(loaded);
}

void ImageDataStreaming::write(OutStream &out, const SharedImageData &image)
{
    // A null pointer is written as an empty image, so reading it back gives an object and not
    // null.
    static const ImageData empty;
    const ImageData &written = image ? *image : empty;
    out.writeOpeningTag(ImageData::SharedTypeCode, true);
    out.writeOpeningTag(ImageData::TypeCode, true);
    out << written.data << written.md5 << written.setting1;
    out.writeClosingTag(ImageData::TypeCode);
    out.writeClosingTag(ImageData::SharedTypeCode);
}
