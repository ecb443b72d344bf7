#pragma once

#include "archive/objectbase.h"

#include <tuple>

class InStream;
class OutStream;

namespace Vesk {

// Which media play action of which playlist a media resource is made for, on which panorama
// content instance. Stored as a record under its own code.
struct MediaResourceKey
{
    static constexpr quint32 TypeCode = 376;
    static quint32 typeId() { return TypeCode; }

    Archive::ObjectId playlistId = Archive::NoObject;
    quint32 actionId = quint32(-1);
    Archive::ObjectId contentInstanceId = Archive::NoObject;

    void load(InStream &stream);
    void save(OutStream &stream);

    bool operator==(const MediaResourceKey &other) const
    {
        return playlistId == other.playlistId && actionId == other.actionId
            && contentInstanceId == other.contentInstanceId;
    }
    bool operator!=(const MediaResourceKey &other) const { return !(*this == other); }
    bool operator<(const MediaResourceKey &other) const
    {
        return std::tie(playlistId, actionId, contentInstanceId)
            < std::tie(other.playlistId, other.actionId, other.contentInstanceId);
    }
};

} // namespace Vesk
