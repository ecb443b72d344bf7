#pragma once

#include "values/image.h"

// Image copies share their pixels; stored records that hold an image own theirs, so that a
// clone never writes into the committed object's pixels.
Image copyImage(const Image &source);
