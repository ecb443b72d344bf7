#pragma once

#include "utils/bitvector.h"

#include <QString>
#include <QUuid>

class MediaClip;

// Steps the media clip and folder commands share, inside the calling command's transaction on
// the open location (database 0).
namespace MediaCommandOperations {

// The size of the clip id sets the commands announce; larger ids grow a set.
constexpr uint64_t ClipIdSetSize = 200;

// An empty clip id set, for a command that announces no clips.
inline bitvector noClips()
{
    return bitvector(ClipIdSetSize);
}

// A file reference of the resource store as a command keeps it. A new one (not resolved) with a
// null uuid and a path means "the store's entry for that file"; an empty path means no file. A
// resolved one is exactly what an object held, a null uuid beside a path included.
struct ResourceEntry
{
    QUuid uuid;
    QString path;
    bool resolved = false;
};

// The resource-reference exchange: the object whose reference is current gets the one entry
// describes (its use counted under the usage kind; the previous one's use no longer counted),
// and entry takes current (resolved), so that the next exchange restores it exactly. Returns
// the object's new reference.
ResourceEntry exchangeResource(const ResourceEntry &current, ResourceEntry &entry, quint32 kind);

// A writable copy of the clip from the edit context; a missing clip is store error 12.
MediaClip &editClip(qint32 clipId);

} // namespace MediaCommandOperations
