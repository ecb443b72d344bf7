#pragma once

#include "model/usagetable.h"

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Vesk {

// Fixed usage table 1: the next media clip number, and which playlists play which clip. Each
// (clip, playlist) pair has one entry counting the playlist's media actions that play the clip;
// an entry exists only while its count is at least 1. Entries are found by clip and by playlist.
class MediaClipUsage : public NumberingUsageTable
{
public:
    MediaClipUsage *clone() const override;

    // Adds one to the pair, or takes one away (the entry goes at 0); taking one from a pair
    // without an entry does nothing.
    void count(qint32 playlistId, qint32 mediaClipId, bool increment);
    // 0 when the pair has no entry.
    qint32 countOf(qint32 mediaClipId, qint32 playlistId) const;
    bool isUsed(qint32 mediaClipId) const;
    // (playlist id, count) of every playlist that plays the clip, by playlist id.
    std::vector<std::pair<qint32, qint32>> playlistsOfClip(qint32 mediaClipId) const;
    // The clips the playlist plays, by clip id.
    std::vector<qint32> clipsOfPlaylist(qint32 playlistId) const;
    // Calls function with each playlist of the clip, then erases the clip's entries.
    void removeClip(qint32 mediaClipId, const std::function<void(qint32 playlistId)> &function);
    // Erases every entry of the playlist.
    void removePlaylist(qint32 playlistId);
    // (clip, playlist) -> count.
    const std::map<std::pair<qint32, qint32>, qint32> &entries() const { return m_byClip; }
    bool isEmpty() const { return m_byClip.empty(); }

private:
    // (clip, playlist) -> count, and the same pairs ordered by playlist.
    std::map<std::pair<qint32, qint32>, qint32> m_byClip;
    std::set<std::pair<qint32, qint32>> m_byPlaylist;
};

} // namespace Vesk
