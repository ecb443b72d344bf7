#pragma once

#include "values/image.h"

#include <QSize>
#include <QString>
#include <QUuid>

class InStream;
class OutStream;

// The output mask of a content target or an adjustment: kind 0 none, kind 1 a mask with two
// parameters, kind 2 an image mask; kinds 1 and 2 keep a one-byte-per-pixel image of the
// owner's size. Copies own their image (the pixels are not shared between copies).
struct OutputMask
{
    static constexpr quint32 TypeCode = 402;
    // The owner's size, which the reader takes from this stream context slot.
    static constexpr int SizeContextSlot = 2;
    // The largest side of a mask the reader makes without pixels from the stream.
    static constexpr int MaxSide = 4096;

    quint8 maskKind = 0;
    bool maskFlag = false;
    quint8 maskParamA = 0;
    quint8 maskParamB = 0;
    QUuid maskImageUuid;
    QString maskImageName;
    Image image;

    OutputMask() = default;
    OutputMask(const OutputMask &other);
    OutputMask &operator=(const OutputMask &other);
    OutputMask(OutputMask &&) = default;
    OutputMask &operator=(OutputMask &&) = default;

    bool hasImage() const { return maskKind == 1 || maskKind == 2; }

    // Kind 1 with the parameters, no image name, a null uuid and an image of the size filled
    // with 255. False (and nothing changed) for a size beyond MaxSide or one that cannot be
    // allocated.
    bool reset(const QSize &size, quint8 a, quint8 b);
};

// The mask's fields between the tags 402; the image takes the size in context slot 2. Pixels
// the stream cannot hold make the stream damaged.
void readOutputMask(InStream &in, OutputMask &mask);
// The image is written in ownerSize; an image of another size is written as a 255-filled one,
// so the stored bytes always match what the reader expects.
void writeOutputMask(OutStream &out, const OutputMask &mask, const QSize &ownerSize);

// The mask between its tags, after setting context slot 2 to the owner's size.
void readOwnedOutputMask(InStream &in, OutputMask &mask, const QSize &ownerSize);
void writeOwnedOutputMask(OutStream &out, const OutputMask &mask, const QSize &ownerSize);
