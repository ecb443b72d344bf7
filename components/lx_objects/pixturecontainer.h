#pragma once

#include "lx_objects/pixture.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <array>
#include <vector>

class FixtureModel;

// The pixtures of a video pixel controller, array 38 "pixture_container": 50 blocks of up to
// 10240 pixtures each, so a pixture's global index is block x 10240 + slot and a container holds
// at most 512000. elementTotal sums the element counts of the pixtures' fixture types.
//
// Containers of projects below version 72 held one table of 256000 pixtures; the load parks it
// in CarryOver::legacyPixtures() for the upgrade, which re-adds the pixtures with addPixture().
//
// Counts and sizes in the stream are checked against these bounds: a stream beyond them is
// damaged, never a reason to allocate.
class PixtureContainer : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 255;
    static constexpr int BlockCount = 50;
    static constexpr int BlockSize = 10240;
    static constexpr int MaxPixtures = BlockCount * BlockSize;
    static constexpr int LegacyTableSize = 256000;

    struct Block
    {
        std::vector<Pixture> slots; // BlockSize once used, else empty
        bitvector freeSlots;        // 1 = free
        qint16 used = 0;
        qint16 highestSlot = -1;
    };

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    PixtureContainer *clone() const override;

    // Stores the pixture at the global index, or at the first free slot for -1, and returns
    // the index; -1 when the index is out of range or taken, or the container is full (nothing
    // changes then). model may be null (no elements).
    int addPixture(int index, const Pixture &pixture, const FixtureModel *model);
    // The pixture at a global index; the defaults for a free or out-of-range index.
    Pixture pixtureAt(int index) const;
    bool isUsed(int index) const;
    // Sets the capacity; below the number of pixtures held the container is emptied.
    void setCapacity(int capacity);

    int pixtureCount() const;
    qint32 capacity() const { return m_capacity; }
    qint32 elementTotal() const { return m_elementTotal; }
    const Block &block(int index) const { return m_blocks[size_t(index)]; }

private:
    void readBlocks(InStream &in);
    void readFlatTable(InStream &in);
    void readLegacyTable(InStream &in);
    void clearBlocks();
    void place(int block, int slot, const Pixture &pixture);

    qint32 m_capacity = 0;
    std::array<Block, BlockCount> m_blocks;
    qint32 m_elementTotal = 0;
};
