#pragma once

#include "model/usagetable.h"

#include "utils/bitvector.h"
#include "utils/freeusernumbers.h"

#include <map>

namespace Vesk {

// Fixed usage table 4: the allocator of playlist numbers, and which schedules start each
// playlist (a bit per schedule id; a set whose bits are all clear may remain).
class PlaylistUsage : public UsageTable
{
public:
    // One bit per slot of the schedule array.
    static constexpr quint32 ScheduleBits = 200;

    PlaylistUsage *clone() const override;

    FreeUserNumbers &numbers() { return m_numbers; }
    const FreeUserNumbers &numbers() const { return m_numbers; }

    // A shared empty set when no schedule ever started the playlist.
    const bitvector &schedulesOf(qint32 playlistId) const;
    void setScheduleUses(qint32 playlistId, quint32 scheduleId, bool uses);
    bool hasEntry(qint32 playlistId) const { return m_schedules.count(playlistId) != 0; }
    void setEntry(qint32 playlistId, const bitvector &schedules) { m_schedules[playlistId] = schedules; }
    void eraseEntry(qint32 playlistId) { m_schedules.erase(playlistId); }
    const std::map<qint32, bitvector> &entries() const { return m_schedules; }

private:
    FreeUserNumbers m_numbers;
    std::map<qint32, bitvector> m_schedules;
};

} // namespace Vesk
