#pragma once

#include "gui_kit/archiveobjectmodel.h"
#include "model/typedarraychange.h"

namespace Vesk {
class Panorama;
} // namespace Vesk

// The panoramas of the open location, one row each, shown by their display names (the default
// "Panorama" and number for an empty name). Used by the panorama list, the panorama combo of the
// playlist editor and the panorama view. Its owner reloads it when a location opens, passes it
// every change of the panorama array and retranslates it on a language change. GUI thread only.
class PanoramaModel : public ArchiveObjectModel
{
    Q_OBJECT

public:
    explicit PanoramaModel(QObject *parent = nullptr);

    // One row per panorama, in ascending id order.
    void reload();
    // Renamed rows in place, removed rows gone, new panoramas appended.
    void panoramasChanged(const TypedArrayChange<Vesk::Panorama> &change);
    void retranslate();
};
