#pragma once

#include "settings/storedwindowgeometry.h"

#include <QRect>
#include <QString>

class QWidget;
class VersionedSettings;

// Windows remember where they were under "Geometry/<name>/" (readWindowGeometry); these place
// them on the screens.

void saveWindowGeometry(VersionedSettings *settings, const QWidget *widget, const QString &name);

// An empty defaultRect becomes the widget's size hint (1024 x 768 scaled when it has none) fitted
// and centred on the screen of reference (the widget's parent when null, else the primary
// screen). A stored rectangle that lies on no screen is centred on the default screen; a child
// window off its parent's screen is centred on the parent.
void restoreWindowGeometry(VersionedSettings *settings, QWidget *widget, const QString &name, QRect defaultRect,
                           const QWidget *reference);
