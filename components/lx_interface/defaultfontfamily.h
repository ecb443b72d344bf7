#pragma once

#include <QString>

// The font family interface objects and skins start with.
inline QString defaultFontFamily()
{
    return QStringLiteral("DejaVu Sans");
}
