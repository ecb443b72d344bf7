#pragma once

#include "archive/objectptr.h"

// The undo record of one user a command takes out of the location: its id (-1 until known) and,
// while it is out, the user itself with its version. remove and restore run inside the calling
// command's edit transaction on the open location.
struct RemovedUser
{
    qint32 userId = -1;
    Archive::ObjectPtr<> saved;

    // Keeps the user and removes it; store error 12 when it is missing.
    void remove();
    // Puts the kept user back under its id.
    void restore();
};
