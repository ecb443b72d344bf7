/*
 * Converts colour components between stored bytes, float levels, spin box numbers and HSV. Levels
 * become bytes and spin box values through roundedProduct, so both round and clamp alike. The HSV
 * pair works on levels alone and splits the hue circle into six sectors, in each of which one base
 * channel is full, one is zero and one ramps.
 */
#include "gui_kit/colourvalues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr quint8 colourBits = 0x0f;
constexpr quint8 alphaAndTemperatureBits = 0x18;

// level × scale rounded half up, computed as the float product widened to double; clamped to
// [0, maximum] first so that no out-of-range value reaches the integer conversion.
int roundedProduct(float level, float scale, int maximum)
{
    // For example, level 0.5 at scale 255 gives 127.5 + 0.5 = 128.
    const double x = double(level * scale) + 0.5;
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
    if (!(x >= 0.0))
        return 0;
    // An infinite level, as undefinedLevel is, ends here as the maximum.
    if (x >= double(maximum))
        return maximum;
    return int(x);
}

} // namespace

RGBData blankColour()
{
    RGBData colour;
    colour.a = 255;
    colour.temperature = 128;
    colour.mask = alphaAndTemperatureBits;
    return colour;
}

bool isComplete(const RGBData &colour)
{
    return (colour.mask & RGBData::AllComponents) == RGBData::AllComponents;
}

QColor paintingColour(const RGBData &colour)
{
    // A blank colour has only the alpha bit of these four, so it paints as invalid.
    if ((colour.mask & colourBits) != colourBits)
        return QColor();
    return QColor(colour.r, colour.g, colour.b, colour.a);
}

float byteToLevel(quint8 byte)
{
    return float(byte) / 255.0f;
}

quint8 levelToByte(float level)
{
    return quint8(roundedProduct(level, 255.0f, 255));
}

int levelToSpinBoxValue(ColourSlider::Component component, float level)
{
    // A full turn is the same hue as none: level 1.0 rounds to 360, which wraps to 0.
    if (component == ColourSlider::Hue)
        return roundedProduct(level, 360.0f, 360) % 360;
    return roundedProduct(level, 255.0f, 255);
}

float spinBoxValueToLevel(ColourSlider::Component component, int value)
{
    return component == ColourSlider::Hue ? float(value) / 360.0f : float(value) / 255.0f;
}

QGradientStops temperatureGradient()
{
    return {{0.0, QColor(255, 128, 0)}, {0.5, QColor(255, 255, 255)}, {1.0, QColor(0, 128, 255)}};
}

void hsvToRgb(float hue, float saturation, float value, float &red, float &green, float &blue)
{
    // Subtracting the floor wraps negative hues too: -0.25 becomes 0.75, so f is 4.5, sector 4,
    // halfway through.
    const float f = (hue - std::floor(hue)) * 6.0f;
    int sector = int(std::floor(f));
    const float t = f - float(sector);
    // A tiny negative hue can round to a whole turn and give sector 6. The ramp t is taken before
    // this reset, so it is 0 and the result is pure red.
    if (sector >= 6)
        sector = 0;
    float base[3];
    switch (sector) {
    case 0: base[0] = 1; base[1] = t; base[2] = 0; break;
    case 1: base[0] = 1 - t; base[1] = 1; base[2] = 0; break;
    case 2: base[0] = 0; base[1] = 1; base[2] = t; break;
    case 3: base[0] = 0; base[1] = 1 - t; base[2] = 1; break;
    case 4: base[0] = t; base[1] = 0; base[2] = 1; break;
    default: base[0] = 1; base[1] = 0; base[2] = 1 - t; break;
    }
    // Saturation pulls each base channel towards 1, then value scales it: base 0 at saturation 0.5
    // and value 0.8 gives 0.4.
    red = (1 - (1 - base[0]) * saturation) * value;
    green = (1 - (1 - base[1]) * saturation) * value;
    blue = (1 - (1 - base[2]) * saturation) * value;
}

void rgbToHsv(float red, float green, float blue, float &hue, float &saturation, float &value)
{
    red = std::min(red, 1.0f);
    green = std::min(green, 1.0f);
    blue = std::min(blue, 1.0f);
    value = std::max({red, green, blue});
    hue = 0;
    saturation = 0;
    // Black leaves here, before the divisions by value.
    if (value == 0)
        return;
    // Each channel's distance below the maximum, relative to it.
    const float e = 1 - red / value;
    const float f = 1 - green / value;
    const float h = 1 - blue / value;
    saturation = std::max({e, f, h});
    if (saturation == 0)
        return;
    float sector;
    float fraction;
    // Red alone is the largest channel. Ties fall to the other branches, which still meet at the
    // right hue: full red and green give sector 1, fraction 0, which is 1/6. As a plain case, (1,
    // 0.5, 0) has distances 0, 0.5 and 1, so sector 0, fraction 0.5 and hue 1/12.
    if (e < f && e < h) {
        if (h > f) {
            sector = 0;
            fraction = 1 - f / saturation;
        } else {
            sector = 5;
            fraction = h / saturation;
        }
    } else if (h > f) {
        if (h > e) {
            sector = 1;
            fraction = e / saturation;
        } else {
            sector = 2;
            fraction = 1 - h / saturation;
        }
    } else if (f > e) {
        sector = 4;
        fraction = 1 - e / saturation;
    } else {
        sector = 3;
        fraction = f / saturation;
    }
    hue = (sector + fraction) / 6;
}
