#pragma once

#include "model/mediaresourcekey.h"
#include "model/usagetable.h"

#include <QList>

#include <map>

namespace Vesk {

class MediaResource;

// Fixed usage table 6: one entry per prepared media resource, under its key (playlist, play
// action, content instance), with the clip it shows and the resource's own id. The entries of
// one clip are kept in the order they were entered or last given that clip.
class MediaResourceUsage : public UsageTable
{
public:
    MediaResourceUsage *clone() const override;

    struct Entry
    {
        qint32 mediaClipId;
        qint32 resourceId;
    };

    // Nothing when the key is taken.
    void insert(const MediaResourceKey &key, qint32 resourceId, qint32 mediaClipId);
    // -1 when the key has no entry.
    qint32 find(const MediaResourceKey &key) const;
    // Gives the key's entry another clip, after the entries that clip already has.
    void setClip(const MediaResourceKey &key, qint32 mediaClipId);
    QList<qint32> idsForClip(qint32 mediaClipId) const;
    // The number of entries removed, 0 or 1.
    int erase(const MediaResourceKey &key);
    const std::map<MediaResourceKey, Entry> &entries() const { return m_entries; }

private:
    void unlinkClip(const MediaResourceKey &key, qint32 mediaClipId);

    std::map<MediaResourceKey, Entry> m_entries;
    // Equal clips keep their insertion order in a multimap.
    std::multimap<qint32, MediaResourceKey> m_byClip;
};

} // namespace Vesk

// The operations on the table as the operations framework names them; table is the writable
// copy the caller has from the edit context.
namespace VeskOperations::MediaResourceUsage {

void insert(Vesk::MediaResourceUsage &table, const Vesk::MediaResourceKey &key, qint32 resourceId, qint32 mediaClipId);
// Enters a stored resource under its key, with its clip and its own id (a restored resource).
void insert(Vesk::MediaResourceUsage &table, const Vesk::MediaResource &resource);
qint32 find(const Vesk::MediaResourceUsage &table, const Vesk::MediaResourceKey &key);
void setClip(Vesk::MediaResourceUsage &table, const Vesk::MediaResourceKey &key, qint32 mediaClipId);
QList<qint32> idsForClip(const Vesk::MediaResourceUsage &table, qint32 mediaClipId);
int erase(Vesk::MediaResourceUsage &table, const Vesk::MediaResourceKey &key);

} // namespace VeskOperations::MediaResourceUsage
