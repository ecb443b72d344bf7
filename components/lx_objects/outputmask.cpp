/*
 * Makes, copies and streams output masks whose pixels are stored without a size or length of their
 * own. The reader takes the size from the stream context, which readOwnedOutputMask() sets first,
 * and the writer emits an image of the owner's size, so both must be given the same size or the
 * following fields are read from the wrong place. The kind is stored early because it decides
 * which fields and whether pixels follow.
 */
#include "lx_objects/outputmask.h"

#include "lx_objects/imagecopy.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <cstring>

namespace {

Image filledMask(const QSize &size)
{
    // Null stands for an empty size as well as a failed allocation; reset() tells them apart by
    // looking at the size again.
    if (!size.isValid() || size.isEmpty())
        return Image();
    Image image(size.width(), size.height(), Image::FormatGrayscale8);
    if (!image.isNull())
        std::memset(image.data(), 255, size_t(image.byteCount()));
    return image;
}

bool hasSize(const Image &image, const QSize &size)
{
    return !image.isNull() && image.width() == size.width() && image.height() == size.height();
}

} // namespace

OutputMask::OutputMask(const OutputMask &other)
    : maskKind(other.maskKind),
      maskFlag(other.maskFlag),
      maskParamA(other.maskParamA),
      maskParamB(other.maskParamB),
      maskImageUuid(other.maskImageUuid),
      maskImageName(other.maskImageName),
      image(copyImage(other.image))
{
}

OutputMask &OutputMask::operator=(const OutputMask &other)
{
    // The temporary makes the deep copy and the defaulted move assignment takes it over, so this
    // operator does not call itself.
    if (this != &other)
        *this = OutputMask(other);
    return *this;
}

bool OutputMask::reset(const QSize &size, quint8 a, quint8 b)
{
    if (size.width() > MaxSide || size.height() > MaxSide)
        return false;
    Image filled = filledMask(size);
    // Only a size that needs pixels makes null a failure; an empty size succeeds with a null
    // image. The members are untouched until this test has passed.
    if (filled.isNull() && size.isValid() && !size.isEmpty())
        return false;
    // maskFlag is not part of the reset and keeps its value.
    maskKind = 1;
    maskParamA = a;
    maskParamB = b;
    maskImageName.clear();
    maskImageUuid = QUuid();
    image = filled;
    return true;
}

void readOutputMask(InStream &in, OutputMask &mask)
{
    in >> mask.maskKind >> mask.maskFlag;
    // Fields the stored kind does not carry are cleared, so a reused mask keeps nothing from its
    // former contents.
    mask.maskParamA = 0;
    mask.maskParamB = 0;
    mask.maskImageUuid = QUuid();
    mask.maskImageName.clear();
    mask.image = Image();
    if (mask.maskKind == 1) {
        in >> mask.maskParamA >> mask.maskParamB;
    } else if (mask.maskKind == 2) {
        if (in.version() >= 178)
            in >> mask.maskImageUuid;
        in >> mask.maskImageName;
    }
    if (!mask.hasImage())
        return;
    // Without a usable size no pixels are read, which matches the writer: it emits none for an
    // empty owner size.
    const QSize size = in.contextValue(OutputMask::SizeContextSlot).toSize();
    if (!size.isValid() || size.isEmpty())
        return;
    // The pixels must be in the stream before anything is allocated for them.
    const qint64 stride = Image::alignedStride(size.width(), Image::FormatGrayscale8);
    if (stride <= 0)
        in.throwReadError();
    in.checkCount(quint64(stride) * quint64(size.height()));
    Image image(size.width(), size.height(), Image::FormatGrayscale8);
    if (image.isNull())
        in.throwReadError();
    const qint64 length = image.byteCount();
    if (in.readRaw(reinterpret_cast<char *>(image.data()), length) != length)
        in.throwReadError();
    // The image is handed over only after a full read, so a short one leaves the mask without
    // pixels.
    mask.image = image;
}

void writeOutputMask(OutStream &out, const OutputMask &mask, const QSize &ownerSize)
{
    out << mask.maskKind << mask.maskFlag;
    if (mask.maskKind == 1)
        out << mask.maskParamA << mask.maskParamB;
    else if (mask.maskKind == 2)
        out << mask.maskImageUuid << mask.maskImageName;
    if (!mask.hasImage())
        return;
    // A null image also fails hasSize(), so a mask of kind 1 or 2 that lost its pixels is written
    // filled with 255.
    const Image image = hasSize(mask.image, ownerSize) ? mask.image : filledMask(ownerSize);
    if (!image.isNull())
        out.writeRaw(reinterpret_cast<const char *>(image.data()), image.byteCount());
}

void readOwnedOutputMask(InStream &in, OutputMask &mask, const QSize &ownerSize)
{
    in.setContextValue(OutputMask::SizeContextSlot, ownerSize);
    in.readOpeningTag(OutputMask::TypeCode);
    readOutputMask(in, mask);
    in.readClosingTag(OutputMask::TypeCode);
}

void writeOwnedOutputMask(OutStream &out, const OutputMask &mask, const QSize &ownerSize)
{
    out.writeOpeningTag(OutputMask::TypeCode, true);
    writeOutputMask(out, mask, ownerSize);
    out.writeClosingTag(OutputMask::TypeCode);
}
