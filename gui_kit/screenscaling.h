#pragma once

#include <QtGlobal>

// Hand-made lengths are written for a 96-dpi screen and passed through dpiScaled, which
// multiplies them by a whole factor taken once from the primary screen at the first call (after
// the application object exists). A later change of screen or scale takes effect at the next
// start.

// The effective density: a whole multiple of 96 (0 below 48 dpi); 96 with Qt::AA_Use96Dpi or
// without a primary screen.
int screenDpi();
// The density screenDpi gives for a screen of logicalDpi: the nearest whole multiple of 96,
// halves rounded up.
int screenDpiFor(qreal logicalDpi);
double dpiScaled(double length);
