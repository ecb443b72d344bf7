#pragma once

#include <QMetaType>
#include <QtGlobal>

#include <vector>

// The six-byte colour of the show model and the imported projects: red, green, blue, alpha,
// temperature level and a mask of the components that are defined (bits 0-4: red, green,
// blue, alpha, temperature; 31 all).
struct RGBData
{
    static constexpr quint8 AllComponents = 31;

    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    quint8 a = 0;
    quint8 temperature = 0;
    quint8 mask = 0;

    // The colour of a stored 0xAARRGGBB value, every component set (the forms' colour buttons).
    static RGBData fromArgb(quint32 argb)
    {
        RGBData colour;
        colour.r = quint8(argb >> 16);
        colour.g = quint8(argb >> 8);
        colour.b = quint8(argb);
        colour.a = quint8(argb >> 24);
        colour.temperature = 128;
        colour.mask = AllComponents;
        return colour;
    }
    // The stored 0xAARRGGBB value of a picked colour.
    quint32 toArgb() const { return quint32(a) << 24 | quint32(r) << 16 | quint32(g) << 8 | quint32(b); }

    friend bool operator==(const RGBData &x, const RGBData &y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a && x.temperature == y.temperature
               && x.mask == y.mask;
    }
    friend bool operator!=(const RGBData &x, const RGBData &y) { return !(x == y); }
};

Q_DECLARE_METATYPE(RGBData)
Q_DECLARE_METATYPE(std::vector<RGBData>)
