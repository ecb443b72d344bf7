#pragma once

#include "archive/objectptr.h"

#include <set>

// The undo record of one panorama a command takes out of the location: the panorama itself
// (with its version) while it is out, the playlists whose reference to it the command cleared,
// and where its tab stood (-1: not open). remove and restore run inside the command's edit
// transaction on the open location.
struct RemovedPanorama
{
    qint32 panoramaId = -1;
    Archive::ObjectPtr<> saved;
    std::set<qint32> playlistIds;
    qint32 tabIndex = -1;

    // Keeps the panorama, closes its tab and removes it; store error 12 when it is missing.
    void remove();
    // Puts the kept panorama back under its id and reopens its tab where it stood.
    void restore();
};
