/*
 * Stores pixtures in blocks that are allocated when their first pixture arrives, each with a bit
 * set of its free slots, and reads three stream layouts into that form. Single adds and the flat
 * table go through place(), which keeps the slots, bits, used count and highest slot in step;
 * readBlocks() sets these four itself from the stream. The oldest layout fills no block and goes
 * to the carry-over table instead. Saving uses the block layout alone.
 */
#include "lx_objects/pixturecontainer.h"

#include "lx_objects/carryovertables.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/recordstreaming.h"

namespace {

constexpr quint32 FreeUserNumbersCode = 254;

// The number allocator old containers kept after their table: bit set, hint, used count, size.
void skipFreeUserNumbers(InStream &in)
{
    in.readOpeningTag(FreeUserNumbersCode);
    bitvector free;
    quint32 hint = 0, used = 0, size = 0;
    // Read just to move the stream past them; none of the values is kept.
    in.readBitvector(free);
    in >> hint >> used >> size;
    in.readClosingTag(FreeUserNumbersCode);
}

void readPixtures(InStream &in, quint32 code, quint32 limit, std::vector<Pixture> &pixtures)
{
    in.readOpeningTag(code);
    const quint32 count = RecordStreaming::readBoundedCount(in, limit);
    // The entries start as defaults, so a field missing from an older stream keeps its default,
    // such as 255 for pixtureByte before version 198.
    pixtures.assign(count, Pixture());
    for (Pixture &pixture : pixtures)
        Archive::readRecord(in, pixture);
    in.readClosingTag(code);
}

} // namespace

quint32 PixtureContainer::typeId() const
{
    return TypeCode;
}

PixtureContainer *PixtureContainer::clone() const
{
    return new PixtureContainer(*this);
}

void PixtureContainer::clearBlocks()
{
    // Assigning a fresh Block drops the slots and the bit set together, which returns the block to
    // the unallocated state that isUsed() and place() test for. The capacity is left alone.
    for (Block &block : m_blocks)
        block = Block();
    m_elementTotal = 0;
}

int PixtureContainer::pixtureCount() const
{
    int count = 0;
    for (const Block &block : m_blocks)
        count += block.used;
    return count;
}

bool PixtureContainer::isUsed(int index) const
{
    if (index < 0 || index >= MaxPixtures)
        return false;
    const Block &block = m_blocks[size_t(index / BlockSize)];
    const int slot = index % BlockSize;
    // A block without pixtures has an empty bit set, so the slots are tested first; asking for a
    // bit there would be out of range.
    return !block.slots.empty() && !block.freeSlots.test(uint64_t(slot));
}

Pixture PixtureContainer::pixtureAt(int index) const
{
    if (!isUsed(index))
        return Pixture();
    return m_blocks[size_t(index / BlockSize)].slots[size_t(index % BlockSize)];
}

// The caller must pass a slot that is free, because the used count goes up without a check.
void PixtureContainer::place(int blockIndex, int slot, const Pixture &pixture)
{
    Block &block = m_blocks[size_t(blockIndex)];
    // The first pixture allocates the whole block and marks each slot free; the bits must exist
    // before one of them is reset below.
    if (block.used == 0) {
        block.slots.assign(BlockSize, Pixture());
        block.freeSlots = bitvector(BlockSize);
        block.freeSlots.set();
    }
    block.freeSlots.reset(size_t(slot));
    block.slots[size_t(slot)] = pixture;
    ++block.used;
    block.highestSlot = qint16(std::max<int>(block.highestSlot, slot));
}

int PixtureContainer::addPixture(int index, const Pixture &pixture, const FixtureModel *model)
{
    int blockIndex = -1;
    int slot = -1;
    if (index == -1) {
        // The lowest block with room wins, and within it the lowest free slot: with a single
        // pixture at index 5, the next add with -1 returns 0.
        for (int b = 0; b < BlockCount && blockIndex < 0; ++b) {
            const Block &block = m_blocks[size_t(b)];
            // An unused block has no bits to search yet, so slot 0 is chosen directly.
            if (block.used == 0) {
                blockIndex = b;
                slot = 0;
            } else if (block.used < BlockSize) {
                blockIndex = b;
                slot = int(block.freeSlots.find_first());
            }
        }
        if (blockIndex < 0)
            return -1;
    } else {
        // An index out of range or already taken would lose a pixture or count one twice.
        if (index < 0 || index >= MaxPixtures || isUsed(index))
            return -1;
        // Index 10245 becomes block 1, slot 5, and the return below turns that back into 10245.
        blockIndex = index / BlockSize;
        slot = index % BlockSize;
    }
    place(blockIndex, slot, pixture);
    if (model)
        m_elementTotal += qint32(model->elements.size());
    return blockIndex * BlockSize + slot;
}

void PixtureContainer::setCapacity(int capacity)
{
    m_capacity = capacity;
    // Compares the number of pixtures, not the highest index: one pixture at index 500000 survives
    // a capacity of 1. The new capacity stays set when the blocks are emptied.
    if (capacity < pixtureCount())
        clearBlocks();
}

void PixtureContainer::load(InStream &in)
{
    const quint16 v = in.version();
    // The readers rely on empty blocks: readBlocks() passes over unused ones without touching
    // them, and place() adds to the counts it finds.
    clearBlocks();
    m_capacity = 0;
    if (v >= 72) {
        quint32 capacity = 0;
        in >> capacity;
        m_capacity = qint32(capacity);
    }
    if (v >= 198)
        readBlocks(in);
    else if (v >= 72)
        readFlatTable(in);
    else
        readLegacyTable(in);
    // Versions 68 to 71 store a total too, which has to be read to keep the stream position but is
    // then dropped, since the addPixture() calls of the upgrade count the elements afresh.
    if (v >= 68) {
        quint32 total = 0;
        in >> total;
        m_elementTotal = qint32(total);
    }
    if (v < 72)
        m_elementTotal = 0;
}

void PixtureContainer::readBlocks(InStream &in)
{
    for (Block &block : m_blocks) {
        quint16 used = 0;
        in >> used;
        // For an unused block the stream holds this zero and nothing else, as save() writes it.
        if (used == 0)
            continue;
        if (used > BlockSize)
            in.throwReadError();
        readPixtures(in, Archive::StreamCode::Vector, BlockSize, block.slots);
        bitvector free;
        in.readBitvector(free);
        qint16 highest = -1;
        in >> highest;
        if (free.size() > size_t(BlockSize) || highest >= BlockSize || highest < -1)
            in.throwReadError();
        // Slots and bits missing at the end are free ones.
        const size_t stored = free.size();
        free.resize(BlockSize);
        // With 10000 bits stored, bits 10000 to 10239 are set here.
        for (size_t i = stored; i < size_t(BlockSize); ++i)
            free.set(i);
        block.slots.resize(BlockSize);
        block.freeSlots = std::move(free);
        block.used = qint16(used);
        block.highestSlot = highest;
    }
}

void PixtureContainer::readFlatTable(InStream &in)
{
    std::vector<Pixture> table;
    readPixtures(in, Archive::StreamCode::Vector, MaxPixtures, table);
    bitvector free;
    in.readBitvector(free);
    if (free.size() > size_t(MaxPixtures))
        in.throwReadError();
    for (size_t i = 0; i < table.size(); ++i) {
        // An entry without a stored bit counts as free and is dropped. The others keep their
        // global index: entry 10240 lands in block 1, slot 0.
        if (i < free.size() && !free.test(i))
            place(int(i / BlockSize), int(i % BlockSize), table[i]);
    }
}

void PixtureContainer::readLegacyTable(InStream &in)
{
    std::vector<Pixture> stored;
    readPixtures(in, Archive::StreamCode::Array, LegacyTableSize, stored);
    // A shorter table is filled up with defaults, so the parked one has 256000 entries whatever
    // the stream held.
    stored.resize(LegacyTableSize);
    // The allocator lies between the table and the element total that load() reads next, so it
    // must be consumed even though it is not needed.
    skipFreeUserNumbers(in);
    CarryOver::legacyPixtures().insert(RecordStreaming::loadingObjectId(in), std::move(stored));
}

void PixtureContainer::save(OutStream &out)
{
    out << quint32(m_capacity);
    for (const Block &block : m_blocks) {
        out << quint16(block.used);
        if (block.used == 0)
            continue;
        // All 10240 slots are written, free ones included; the bit set after them tells which ones
        // count.
        Archive::writeElement(out, block.slots);
        out.writeBitvector(block.freeSlots);
        out << block.highestSlot;
    }
    out << quint32(m_elementTotal);
}
