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

    friend bool operator==(const RGBData &x, const RGBData &y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a && x.temperature == y.temperature
               && x.mask == y.mask;
    }
    friend bool operator!=(const RGBData &x, const RGBData &y) { return !(x == y); }
};

Q_DECLARE_METATYPE(RGBData)
Q_DECLARE_METATYPE(std::vector<RGBData>)
