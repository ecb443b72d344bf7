/*
 * Indexes prepared resources by key in m_entries and by clip in m_byClip. The two must agree:
 * every key in m_entries stands exactly once in m_byClip, under the clip its entry names. The free
 * functions at the end forward to the table's methods.
 */
#include "model/mediaresourceusage.h"

#include "model/mediaresource.h"

namespace Vesk {

MediaResourceUsage *MediaResourceUsage::clone() const
{
    return new MediaResourceUsage(*this);
}

void MediaResourceUsage::insert(const MediaResourceKey &key, qint32 resourceId, qint32 mediaClipId)
{
    // A taken key keeps its old entry, and returning here keeps m_byClip from getting a second
    // link for it.
    if (!m_entries.emplace(key, Entry{mediaClipId, resourceId}).second)
        return;
    m_byClip.emplace(mediaClipId, key);
}

qint32 MediaResourceUsage::find(const MediaResourceKey &key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? -1 : it->second.resourceId;
}

void MediaResourceUsage::setClip(const MediaResourceKey &key, qint32 mediaClipId)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    // Unlinked while the entry still names the old clip, which is where the link is found.
    unlinkClip(key, it->second.mediaClipId);
    it->second.mediaClipId = mediaClipId;
    // Goes behind the clip's other keys, even when the clip is unchanged: with keys A, B under
    // clip 5, setting A to 5 again gives B, A.
    m_byClip.emplace(mediaClipId, key);
}

QList<qint32> MediaResourceUsage::idsForClip(qint32 mediaClipId) const
{
    QList<qint32> ids;
    const auto range = m_byClip.equal_range(mediaClipId);
    // at() would throw for a key without an entry, so this relies on both maps being in step.
    for (auto it = range.first; it != range.second; ++it)
        ids << m_entries.at(it->second).resourceId;
    return ids;
}

int MediaResourceUsage::erase(const MediaResourceKey &key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return 0;
    unlinkClip(key, it->second.mediaClipId);
    m_entries.erase(it);
    return 1;
}

// Erasing by clip id would drop the links of all the clip's resources, so the range is searched
// for the one key. The cost grows with the number of resources of that clip.
void MediaResourceUsage::unlinkClip(const MediaResourceKey &key, qint32 mediaClipId)
{
    const auto range = m_byClip.equal_range(mediaClipId);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == key) {
            m_byClip.erase(it);
            // Leaves at once, as the erased iterator can't be advanced and a key is linked only
            // once.
            return;
        }
    }
}

} // namespace Vesk

namespace VeskOperations::MediaResourceUsage {

void insert(Vesk::MediaResourceUsage &table, const Vesk::MediaResourceKey &key, qint32 resourceId, qint32 mediaClipId)
{
    table.insert(key, resourceId, mediaClipId);
}

// Takes the id from the resource, which must therefore have its object id already.
void insert(Vesk::MediaResourceUsage &table, const Vesk::MediaResource &resource)
{
    table.insert(resource.key(), qint32(resource.objectId()), qint32(resource.mediaClipId()));
}

qint32 find(const Vesk::MediaResourceUsage &table, const Vesk::MediaResourceKey &key)
{
    return table.find(key);
}

void setClip(Vesk::MediaResourceUsage &table, const Vesk::MediaResourceKey &key, qint32 mediaClipId)
{
    table.setClip(key, mediaClipId);
}

QList<qint32> idsForClip(const Vesk::MediaResourceUsage &table, qint32 mediaClipId)
{
    return table.idsForClip(mediaClipId);
}

int erase(Vesk::MediaResourceUsage &table, const Vesk::MediaResourceKey &key)
{
    return table.erase(key);
}

} // namespace VeskOperations::MediaResourceUsage
