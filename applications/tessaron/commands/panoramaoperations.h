#pragma once

#include "archive/objectbase.h"

#include <QSize>
#include <QString>
#include <QUuid>

namespace Vesk {
class Panorama;
}

// What the panorama commands share: copy names, the panorama tabs of the panorama view state,
// the size rules and the background image. Edits run inside the calling command's edit
// transaction on the open location (database 0); GUI thread only.
namespace PanoramaOperations {

// The largest panorama side.
constexpr int MaximumSide = 16384;

using NameGetter = QString (*)(const Vesk::Panorama *);

// A free copy name: name with " (n)" one above the highest n of the panoramas whose name ends
// in the name's base and " (n)"; name itself when no panorama has it, and an empty name stays
// empty. Sees the calling thread's edit context.
QString makeUniqueName(const QString &name, NameGetter getter);

// Appends the panorama's tab and makes it current.
void openPanoramaTab(Archive::ObjectId panoramaId);
// Removes the panorama's tab and answers where it stood; -1 (and nothing changed) when it was
// not open.
qint32 closePanoramaTab(Archive::ObjectId panoramaId);
// Puts the tab back at index (clamped to the tab count) and makes it current; nothing for -1.
void reopenPanoramaTab(Archive::ObjectId panoramaId, qint32 index);

// The current panorama tab as the edit context sees it (-1: none).
qint32 currentPanoramaTab();
// Makes panoramaId the current tab when it is open and not current already.
void setCurrentPanoramaTab(qint32 panoramaId);

// size grown to the right and bottom edges of the panorama's committed content.
QSize clampSizeToContent(Archive::ObjectId panoramaId, const QSize &size);
// Whether size fits MaximumSide on both sides; otherwise shows the refusal box under title.
bool checkPanoramaSize(const QSize &size, const QString &title);

// The pixel size of the background image stored under uuid in the location's resource store,
// or an invalid size when it does not load. Only a bare file name inside the store's folder is
// opened, and an image the bounded reader refuses, or reporting a side above the plan scene's
// image limit, is not decoded.
QSize backgroundImageSize(const QUuid &uuid);
// The same for an image file at path.
QSize backgroundImageSize(const QString &path);

// A writable copy of a stored panorama; store error 12 when it is missing.
Vesk::Panorama &editPanorama(Archive::ObjectId panoramaId);

} // namespace PanoramaOperations
