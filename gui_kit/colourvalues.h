#pragma once

#include "gui_kit/colourslider.h"
#include "values/rgbdata.h"

#include <QColor>
#include <QGradient>

#include <limits>

// How the colour widgets read RGBData: the blank colour, the colour they paint, and the float
// levels in [0, 1] that hold each component while it is edited. Pure computation.

// A component nobody defined (several colours that differ, say) has this level.
constexpr float undefinedLevel = std::numeric_limits<float>::infinity();
inline bool isDefinedLevel(float level) { return level != undefinedLevel; }

// Black, opaque, neutral temperature, with only alpha and temperature defined: what a colour
// widget holds where no colour is known.
RGBData blankColour();
// All five components (red, green, blue, alpha, temperature) defined.
bool isComplete(const RGBData &colour);
// The colour to paint: invalid unless red, green, blue and alpha are all defined. Temperature
// never shows.
QColor paintingColour(const RGBData &colour);

float byteToLevel(quint8 byte);
// Rounds to the nearest byte; levels outside [0, 1] clamp to 0 or 255.
quint8 levelToByte(float level);

// A component's level as its spin box shows it (hue in degrees 0-359, everything else 0-255),
// and back.
int levelToSpinBoxValue(ColourSlider::Component component, float level);
float spinBoxValueToLevel(ColourSlider::Component component, int value);

// Warm (0) through white (0.5) to cool (1): temperature has no RGB form of its own.
QGradientStops temperatureGradient();

// Hue as a fraction of a turn (0 red, 1/3 green, 2/3 blue; any real number wraps); saturation and
// value in [0, 1]. Outputs are levels in [0, 1].
void hsvToRgb(float hue, float saturation, float value, float &red, float &green, float &blue);
// Channels above 1 count as 1. Black and greys give hue 0 and saturation 0.
void rgbToHsv(float red, float green, float blue, float &hue, float &saturation, float &value);
