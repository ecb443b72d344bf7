#pragma once

#include <QColor>

// The colours of a playlist's colour tag (0 blue, 1 green, 2 yellow, 3 red): an opaque outline
// and a fill at alpha 200. Any other tag, and a schedule without playlist, is grey. The playlist
// lists and the schedule views paint with them.
namespace PlaylistColours {

QColor outline(int tag);
QColor fill(int tag);

} // namespace PlaylistColours
