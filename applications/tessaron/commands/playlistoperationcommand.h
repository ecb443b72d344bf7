#pragma once

#include "commands/operationcommand.h"
#include "model/playlist.h"

// How the playlist editor's widgets place an edit of a playlist: inside an editor dialog on the
// dialog's stack, otherwise on the main stack when it can execute (nothing for playlist -1).
class PlaylistOperationCommand
{
public:
    // Takes the operation; answers whether a command was pushed.
    static bool create(DialogUndoController *controller, qint32 playlistId,
                       AbstractOperation<Vesk::Playlist> *operation)
    {
        return placeOperation(controller, playlistId, operation);
    }
};
