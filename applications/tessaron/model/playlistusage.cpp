/*
 * Keeps, per playlist, the set of schedule ids that start it, creating entries on demand and
 * handing out a shared empty set for unknown playlists.
 */
#include "model/playlistusage.h"

#include <algorithm>

namespace Vesk {

PlaylistUsage *PlaylistUsage::clone() const
{
    return new PlaylistUsage(*this);
}

const bitvector &PlaylistUsage::schedulesOf(qint32 playlistId) const
{
    static const bitvector none;
    const auto it = m_schedules.find(playlistId);
    return it == m_schedules.end() ? none : it->second;
}

void PlaylistUsage::setScheduleUses(qint32 playlistId, quint32 scheduleId, bool uses)
{
    auto it = m_schedules.find(playlistId);
    if (it == m_schedules.end()) {
        // Clearing a bit of an unknown playlist makes no entry. A new set has at least
        // ScheduleBits bits: id 7 gives 200, id 250 gives 251.
        if (uses)
            m_schedules.emplace(playlistId, bitvector(std::max<quint64>(ScheduleBits, quint64(scheduleId) + 1), scheduleId));
        return;
    }
    bitvector &set = it->second;
    if (set.test(scheduleId) == uses)
        return;
    // An id beyond the set grows it rather than writing past it.
    if (scheduleId >= set.size())
        set.resize(scheduleId + 1);
    set.set(scheduleId, uses);
}

} // namespace Vesk
