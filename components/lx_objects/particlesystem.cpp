/*
 * Reads, writes and copies the settings of a particle element. The stream is a fixed sequence
 * without field names, so load() and save() must handle the fields in the same order. The image
 * travels as its header and a byte array, and is rebuilt from both on loading. Copying lists the
 * members by hand because the pixels need their own copy.
 */
#include "lx_objects/particlesystem.h"

#include "lx_objects/imagecopy.h"
#include "lx_objects/rgbdatastream.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <algorithm>
#include <cstring>

namespace {

// No count is stored: the array's size alone decides how many floats are read, so changing it
// changes the format.
template <size_t N>
void readFloats(InStream &in, std::array<float, N> &values)
{
    for (float &value : values)
        in >> value;
}

template <size_t N>
void writeFloats(OutStream &out, const std::array<float, N> &values)
{
    for (float value : values)
        out << value;
}

void readImage(InStream &in, ParticleSystem::ImageField &image)
{
    QByteArray bytes;
    in >> image.width >> image.height >> image.format >> bytes;
    // The sides are checked before the image is allocated from them; 0 and 4096 pass, -1 and 4097
    // do not.
    if (image.width < 0 || image.height < 0 || image.width > ParticleSystem::MaxImageSide
        || image.height > ParticleSystem::MaxImageSide)
        in.throwReadError();
    image.pixels = Image(image.width, image.height, int(image.format));
    // The header stays as read, but the bytes are dropped, so a later save writes the same header
    // with an empty byte array.
    if (image.pixels.isNull())
        return;
    // The stored array may be longer or shorter than the image; taking the smaller length keeps
    // the copy within both buffers.
    const int length = std::min(bytes.size(), image.pixels.byteCount());
    std::memcpy(image.pixels.data(), bytes.constData(), size_t(length));
}

void writeImage(OutStream &out, const ParticleSystem::ImageField &image)
{
    QByteArray bytes;
    if (!image.pixels.isNull())
        bytes = QByteArray(reinterpret_cast<const char *>(image.pixels.data()), image.pixels.byteCount());
    out << image.width << image.height << image.format << bytes;
}

} // namespace

// The members first take their defaults, then the assignment replaces them, so the copying rules
// live in one place.
ParticleSystem::ParticleSystem(const ParticleSystem &other)
{
    *this = other;
}

ParticleSystem &ParticleSystem::operator=(const ParticleSystem &other)
{
    if (this == &other)
        return *this;
    // A member added to the struct must be added here too, or copies would silently keep its old
    // value.
    value1 = other.value1;
    value2 = other.value2;
    value3 = other.value3;
    value4 = other.value4;
    value5 = other.value5;
    image = other.image;
    // The assignment before this brings over the header as well; the pixels are then replaced by a
    // copy of their own.
    image.pixels = copyImage(other.image.pixels);
    colour1 = other.colour1;
    point1 = other.point1;
    point2 = other.point2;
    floatsA = other.floatsA;
    point3 = other.point3;
    floatsB = other.floatsB;
    floatsC = other.floatsC;
    colour2 = other.colour2;
    colour3 = other.colour3;
    flag = other.flag;
    value29 = other.value29;
    floatsD = other.floatsD;
    return *this;
}

void ParticleSystem::load(InStream &in)
{
    in >> value1 >> value2 >> value3 >> value4 >> value5;
    readImage(in, image);
    readRGBData(in, colour1);
    in >> point1 >> point2;
    readFloats(in, floatsA);
    in >> point3;
    readFloats(in, floatsB);
    readFloats(in, floatsC);
    readRGBData(in, colour2);
    readRGBData(in, colour3);
    // Streams before version 90 have no flag, and an object loaded a second time must not keep its
    // earlier one.
    flag = false;
    if (in.version() >= 90)
        in >> flag;
    in >> value29;
    readFloats(in, floatsD);
}

void ParticleSystem::save(OutStream &out) const
{
    out << value1 << value2 << value3 << value4 << value5;
    writeImage(out, image);
    writeRGBData(out, colour1);
    out << point1 << point2;
    writeFloats(out, floatsA);
    out << point3;
    writeFloats(out, floatsB);
    writeFloats(out, floatsC);
    writeRGBData(out, colour2);
    writeRGBData(out, colour3);
    // The flag is written unconditionally, since saving uses only the current form.
    out << flag << value29;
    writeFloats(out, floatsD);
}
