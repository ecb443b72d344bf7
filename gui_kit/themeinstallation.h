#pragma once

// Gives the application its look: "vlmr:" names resolve to the chosen theme's files first and
// to the shared pictures after; one OrvikStyle is installed with its palette, and the
// application font becomes the style's normal font. Call once, after the QApplication exists.
void installTheme(bool dark = false);
