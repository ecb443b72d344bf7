#pragma once

#include <QColor>
#include <QFont>

// Theme colours shared by the style and the views.
extern const QColor colourBlack;
extern const QColor colourAccent;
extern const QColor colourAccentDark;
extern const QColor colourAccentMid;
extern const QColor colourAccentPale;
extern const QColor colourText;
extern const QColor colourGrey;
extern const QColor colourSilver;
extern const QColor colourLightGrey;
extern const QColor colourPanel;
extern const QColor colourNearWhite;

// Fonts of the views, set up by the style at start; default fonts until then.
extern QFont fontApplication;
extern QFont fontSmall;
extern QFont fontLarge;
