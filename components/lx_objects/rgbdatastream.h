#pragma once

#include "values/rgbdata.h"

class InStream;
class OutStream;

// The stored form of a colour in imported records: six uint8 (r, g, b, alpha, temperature,
// component mask). Streams below version 103 held a flag in place of the mask: exactly 1 means
// every component, anything else none.
void readRGBData(InStream &in, RGBData &colour);
void writeRGBData(OutStream &out, const RGBData &colour);
