/*
 * Copies pixels into a newly allocated image; a null source or failed allocation gives a null
 * image.
 */
#include "lx_objects/imagecopy.h"

#include <cstring>

Image copyImage(const Image &source)
{
    if (source.isNull())
        return Image();
    Image copy(source.width(), source.height(), source.format());
    if (!copy.isNull())
        std::memcpy(copy.data(), source.data(), size_t(source.byteCount()));
    return copy;
}
