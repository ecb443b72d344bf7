/*
 * Holds the one definition of each shared colour and font; the colours are constant, while the
 * fonts stay writable so that they can be filled in after static initialisation.
 */
#include "gui_kit/theme.h"

const QColor colourBlack(0, 0, 0);
const QColor colourAccent(0, 128, 255);
const QColor colourAccentDark(44, 104, 153);
const QColor colourAccentMid(48, 127, 191);
const QColor colourAccentPale(192, 227, 255);
const QColor colourText(77, 77, 77);
const QColor colourGrey(153, 153, 153);
const QColor colourSilver(192, 192, 192);
const QColor colourLightGrey(230, 230, 230);
const QColor colourPanel(242, 242, 242);
const QColor colourNearWhite(253, 253, 253);

QFont fontApplication;
QFont fontSmall;
QFont fontLarge;
