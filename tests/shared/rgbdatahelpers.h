#pragma once

#include "values/rgbdata.h"

// A colour for colour-widget tests: opaque, neutral temperature and complete unless told.
inline RGBData rgba(quint8 r, quint8 g, quint8 b, quint8 a = 255, quint8 temperature = 128,
                    quint8 mask = RGBData::AllComponents)
{
    RGBData colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.a = a;
    colour.temperature = temperature;
    colour.mask = mask;
    return colour;
}
