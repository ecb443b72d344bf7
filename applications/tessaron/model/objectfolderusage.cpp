/*
 * Looks up a clip's folder with find(), so asking about an unknown clip adds no entry.
 */
#include "model/objectfolderusage.h"

namespace Vesk {

ObjectFolderUsage *ObjectFolderUsage::clone() const
{
    return new ObjectFolderUsage(*this);
}

qint32 ObjectFolderUsage::folderOf(qint32 mediaClipId) const
{
    const auto it = m_folders.find(mediaClipId);
    return it == m_folders.end() ? -1 : it->second;
}

} // namespace Vesk
