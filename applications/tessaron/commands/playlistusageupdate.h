#pragma once

#include "model/playlist.h"

#include "archive/objectptr.h"

#include <vector>


// Brings the clip usage and the media resources from one version of a stored playlist to the
// next, inside the calling command's edit transaction: action by action while the panorama
// stays, rebuilt whole (resources only) when it changed. Short-lived, made by ApplyCommand.
class PlaylistUsageUpdate
{
public:
    PlaylistUsageUpdate(const Archive::ObjectPtr<Vesk::Playlist> &newVersion,
                        const Archive::ObjectPtr<Vesk::Playlist> &oldVersion);

    void run();

private:
    void addMedia(quint32 actionId, qint32 clipId);
    void removeMedia(quint32 actionId, qint32 clipId);
    void changeMedia(quint32 actionId, qint32 oldClipId, qint32 newClipId);
    const std::vector<Archive::ObjectId> &instances();

    Archive::ObjectPtr<Vesk::Playlist> m_new;
    Archive::ObjectPtr<Vesk::Playlist> m_old;
    std::vector<Archive::ObjectId> m_instances;
    std::vector<quint32> m_unmatched;
    bool m_instancesBuilt = false;
};
