#pragma once

#include <QIcon>

namespace Vesk {
class PlayAction;
}

// The icon of a play action's kind; a timeline action shows the icon of its command (start,
// release or toggle). The playlist rows show it, and a duplicate drag carries it as its pixmap.
QIcon playActionIcon(const Vesk::PlayAction &action);
