#pragma once

#include <QColor>
#include <QMap>
#include <QPalette>
#include <QString>

#include <optional>

// The program's colours come from a small text file, "vlmr:/theme/palette.csv", which the
// application's "vlmr" search path resolves to the light or the dark theme. The file first names
// colours ("#fdfdfd, white") and then gives palette roles a colour and optionally one for
// disabled widgets ("Text, black, grey"). Fields are split at a comma followed by one white-space
// character; lines that give nothing usable are skipped silently.

// Reads the theme file into palette; roles the file does not name keep their colours, and a
// missing file changes nothing.
void loadThemePalette(QPalette &palette);
// The same for any file (the reading behind loadThemePalette).
void loadPaletteFile(const QString &path, QPalette &palette);

// The role of a name of the file (any letter case; "background" and "foreground" are aliases).
std::optional<QPalette::ColorRole> paletteRoleForName(const QString &name);
// A colour field: a name defined earlier in the file (exact case), else QColor's own parsing.
std::optional<QColor> resolvePaletteColour(const QMap<QString, QColor> &named, const QString &text);

// Makes the built-in theme files (":/light/theme/palette.csv", ":/dark/theme/palette.csv")
// available; the library is static, so its resources are registered by hand.
void initThemeResources();
