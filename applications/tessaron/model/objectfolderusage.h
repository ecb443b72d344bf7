#pragma once

#include "model/usagetable.h"

#include <map>

namespace Vesk {

// Fixed usage table 2: which folder of the media library holds each media clip (at most one).
class ObjectFolderUsage : public UsageTable
{
public:
    ObjectFolderUsage *clone() const override;

    // -1 when no folder holds the clip.
    qint32 folderOf(qint32 mediaClipId) const;
    void setFolder(qint32 mediaClipId, qint32 folderId) { m_folders[mediaClipId] = folderId; }
    void remove(qint32 mediaClipId) { m_folders.erase(mediaClipId); }
    const std::map<qint32, qint32> &folders() const { return m_folders; }

private:
    std::map<qint32, qint32> m_folders;
};

} // namespace Vesk
