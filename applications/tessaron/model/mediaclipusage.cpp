/*
 * Counts how often each playlist plays each clip. m_byClip holds the counts, and m_byPlaylist
 * holds the same pairs turned round, so a change that adds or drops a pair must touch both.
 * Lookups by one id start at the lowest possible second id and walk on while the first id matches.
 */
#include "model/mediaclipusage.h"

#include <limits>

namespace Vesk {

namespace {

constexpr qint32 Lowest = std::numeric_limits<qint32>::min();

} // namespace

MediaClipUsage *MediaClipUsage::clone() const
{
    return new MediaClipUsage(*this);
}

void MediaClipUsage::count(qint32 playlistId, qint32 mediaClipId, bool increment)
{
    // The key puts the clip first, the reverse of this method's parameter order.
    const std::pair<qint32, qint32> key(mediaClipId, playlistId);
    auto it = m_byClip.find(key);
    if (increment) {
        if (it == m_byClip.end()) {
            m_byClip.emplace(key, 1);
            m_byPlaylist.emplace(playlistId, mediaClipId);
        } else {
            ++it->second;
        }
        // Raising an existing count leaves m_byPlaylist alone, as the pair is already there.
        return;
    }
    if (it == m_byClip.end())
        return;
    if (it->second > 1) {
        --it->second;
        return;
    }
    m_byClip.erase(it);
    m_byPlaylist.erase({playlistId, mediaClipId});
}

qint32 MediaClipUsage::countOf(qint32 mediaClipId, qint32 playlistId) const
{
    const auto it = m_byClip.find({mediaClipId, playlistId});
    return it == m_byClip.end() ? 0 : it->second;
}

bool MediaClipUsage::isUsed(qint32 mediaClipId) const
{
    // For clip 7 the search starts at (7, Lowest) and finds its first pair, say (7, 3). Without
    // one it lands on a later clip such as (9, 2), or at the end, and the answer is false.
    const auto it = m_byClip.lower_bound({mediaClipId, Lowest});
    return it != m_byClip.end() && it->first.first == mediaClipId;
}

std::vector<std::pair<qint32, qint32>> MediaClipUsage::playlistsOfClip(qint32 mediaClipId) const
{
    std::vector<std::pair<qint32, qint32>> result;
    for (auto it = m_byClip.lower_bound({mediaClipId, Lowest}); it != m_byClip.end() && it->first.first == mediaClipId;
         ++it)
        result.emplace_back(it->first.second, it->second);
    return result;
}

std::vector<qint32> MediaClipUsage::clipsOfPlaylist(qint32 playlistId) const
{
    std::vector<qint32> result;
    for (auto it = m_byPlaylist.lower_bound({playlistId, Lowest}); it != m_byPlaylist.end() && it->first == playlistId;
         ++it)
        result.push_back(it->second);
    return result;
}

void MediaClipUsage::removeClip(qint32 mediaClipId, const std::function<void(qint32 playlistId)> &function)
{
    const auto first = m_byClip.lower_bound({mediaClipId, Lowest});
    auto last = first;
    // The entries still exist during the calls, and function must not erase them: that would
    // invalidate the iterators held here.
    for (; last != m_byClip.end() && last->first.first == mediaClipId; ++last)
        function(last->first.second);
    // The turned pairs go first, because the playlist ids are read from the m_byClip range erased
    // below.
    for (auto it = first; it != last; ++it)
        m_byPlaylist.erase({it->first.second, mediaClipId});
    m_byClip.erase(first, last);
}

void MediaClipUsage::removePlaylist(qint32 playlistId)
{
    const auto first = m_byPlaylist.lower_bound({playlistId, Lowest});
    auto last = first;
    // Erases from the other container, so the iterators into m_byPlaylist stay valid.
    for (; last != m_byPlaylist.end() && last->first == playlistId; ++last)
        m_byClip.erase({last->second, playlistId});
    m_byPlaylist.erase(first, last);
}

} // namespace Vesk
