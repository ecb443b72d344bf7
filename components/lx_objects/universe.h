#pragma once

#include "lx_objects/patchrecord.h"
#include "lx_objects/universekey.h"

#include "archive/objectbase.h"

#include <array>
#include <set>

// One output universe of a controller of an imported project (array 30 "universe"): its owner,
// its output kind and address, the settings of kinds 4 and 16, and the channel ranges patched on
// it. Everything but the owner, the key and the ranges is carried unchanged.
class Universe : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 189;
    static constexpr int LevelCount = 512;

    Universe();
    // The upgrade's universe: the key's kind settles the settings.
    Universe(quint32 controllerId, const UniverseKey &key);

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Universe *clone() const override;

    // Removes the equal range; false when there is none.
    bool removeGvjPatch(const GvjPatchRecord &record);

    quint32 controllerId = quint32(-1);
    UniverseKey key;
    // Zero until loaded or made by the upgrade.
    quint8 settingByte = 0;
    std::array<quint8, LevelCount> levelTable{};
    quint8 trailingByte = 0;
    std::set<quint32> idSet;
    std::set<GvjPatchRecord> gvjPatches;

private:
    void readLevelTable(InStream &in);
};
