#pragma once

#include <QIcon>

// The close button of closable tabs: normal, pressed (state On) and hovered (mode Active).
// Built once for the run.
const QIcon &closeTabIcon();
