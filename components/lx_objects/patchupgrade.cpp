/*
 * Repairs a project's output data in three independent passes over the archive. The patch pass
 * first measures the universes, trimming their own ranges on the way, then uses the collected
 * sizes to judge the patches of the fixture elements. The matrix pass drops placements whose
 * fixture or element no longer matches, and the container pass fills old pixture containers from
 * the controllers and a carry-over table. In the first two passes an object is opened for editing
 * only once something in it has to go, so consistent objects stay untouched.
 */
#include "lx_objects/patchupgrade.h"

#include "lx_objects/carryovertables.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/pixturecontainer.h"
#include "lx_objects/universe.h"

#include "archive/archive.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int DefaultChannelCount = 512;
constexpr int SmallContainer = 256000;
constexpr int LargeContainer = 512000;

// The keys (universe ids in an element, carried targets in a universe) under which some range
// does not fit.
template <typename Range>
std::set<quint32> keysOfOverlongRanges(const std::set<Range> &ranges, const std::function<int(quint32)> &limit)
{
    // Only the keys are returned, because one overlong range condemns all ranges sharing its
    // target, including those that fit on their own.
    std::set<quint32> keys;
    for (const Range &range : ranges) {
        if (!fitsChannelCount(range, limit(range.target)))
            keys.insert(range.target);
    }
    return keys;
}

template <typename Range>
void eraseKeys(std::set<Range> &ranges, const std::set<quint32> &keys)
{
    // The iterator advances either through erase, which returns the next element, or by the
    // increment, never both; otherwise a range would be skipped.
    for (auto it = ranges.begin(); it != ranges.end();) {
        if (keys.count(it->target))
            it = ranges.erase(it);
        else
            ++it;
    }
}

} // namespace

namespace PatchUpgrade {

void prunePatchesToUniverseSize(int database)
{
    // Sizes by universe object id, complete before the element loop below starts, since an element
    // may name any universe.
    std::map<quint32, int> universeSizes;
    Archive::ObjectIterator universes = Archive::objectIterator(DraftelArray::Universe, database);
    while (universes.next()) {
        const Archive::ObjectPtr<Universe> universe = universes.current();
        if (!universe)
            continue;
        const int size = channelCount(universe->key);
        // Recorded before the early continue, so that universes with nothing to prune are known to
        // the element pass as well.
        universeSizes[universe->objectId()] = size;
        // The target in a universe's own set is carried data, not a universe id, so the limit
        // ignores it and uses this universe's size for every range.
        const std::set<quint32> keys = keysOfOverlongRanges(universe->gvjPatches, [size](quint32) { return size; });
        if (keys.empty())
            continue;
        const Archive::ObjectPtr<Universe> edited = Archive::editObject(DraftelArray::Universe, universe->objectId(), database);
        eraseKeys(edited->gvjPatches, keys);
    }

    const auto limit = [&universeSizes](quint32 universeId) {
        const auto found = universeSizes.find(universeId);
        // A patch naming a universe that was not found is measured against 512 channels: start 510
        // with count 2 stays, count 3 goes.
        return found == universeSizes.end() ? DefaultChannelCount : found->second;
    };
    Archive::ObjectIterator elements = Archive::objectIterator(DraftelArray::FixtureElement, database);
    while (elements.next()) {
        const Archive::ObjectPtr<FixtureElement> element = elements.current();
        if (!element)
            continue;
        const std::set<quint32> keys = keysOfOverlongRanges(element->patches, limit);
        if (keys.empty())
            continue;
        const Archive::ObjectPtr<FixtureElement> edited = Archive::editObject(DraftelArray::FixtureElement, element->objectId(), database);
        eraseKeys(edited->patches, keys);
    }
}

void prunePixelMatrixCells(quint16 version, int database)
{
    // Projects from version 274 on are left as they are.
    if (version >= 274)
        return;
    Archive::ObjectIterator matrices = Archive::objectIterator(DraftelArray::PixelMatrix, database);
    while (matrices.next()) {
        const Archive::ObjectPtr<PixelMatrix> matrix = matrices.current();
        if (!matrix)
            continue;
        // Keys are copied out during the walk and removed after it, because removePlacement erases
        // from the placements map and must not disturb the loop over it.
        std::vector<PixelMatrix::PlacementKey> stale;
        for (const auto &[key, placement] : matrix->placements()) {
            const auto &[fixtureId, elementId] = key;
            // The fixture is tested first because it matters for both kinds of placement; a
            // whole-fixture placement needs nothing more, as its element id is a marker and names
            // no element.
            if (!Archive::ObjectPtr<Fixture>(Archive::findObject(DraftelArray::Fixture, fixtureId, database))) {
                stale.push_back(key);
                continue;
            }
            if (elementId == PixmatFixtureInfo::WholeFixture)
                continue;
            const Archive::ObjectPtr<FixtureElement> element = Archive::findObject(DraftelArray::FixtureElement, elementId, database);
            // An element that exists but belongs to another fixture is as stale as a missing one.
            if (!element || element->fixtureId != fixtureId)
                stale.push_back(key);
        }
        if (stale.empty())
            continue;
        const Archive::ObjectPtr<PixelMatrix> edited = Archive::editObject(DraftelArray::PixelMatrix, matrix->objectId(), database);
        for (const auto &[fixtureId, elementId] : stale)
            edited->removePlacement(fixtureId, elementId, database);
    }
}

void upgradePixtureContainers(quint16 version, int database)
{
    if (version > 71)
        return;
    // Taken after the version gate, so a newer project leaves the table alone. Taking it empties
    // it, so a second run would set capacities but find no pixtures.
    const auto tables = CarryOver::legacyPixtures().takeAll();

    // Capacity by container id. Controllers of kinds other than 4 and 5 add no entry, and if
    // several name the same container, the one visited last decides.
    std::map<quint32, int> capacities;
    Archive::ObjectIterator controllers = Archive::contextObjectIterator(DraftelArray::Controller, database);
    while (controllers.next()) {
        const Archive::ObjectPtr<Controller> controller = controllers.current();
        if (!controller)
            continue;
        if (controller->kind() == 4)
            capacities[controller->pixtureContainerId()] = SmallContainer;
        else if (controller->kind() == 5)
            capacities[controller->pixtureContainerId()] = LargeContainer;
    }

    Archive::EditIterator containers = Archive::editIterator(DraftelArray::PixtureContainer, database);
    while (containers.next()) {
        // Looked at through current() before edit(), so that an entry without an object is skipped
        // without being opened for editing.
        if (!Archive::ObjectPtr<PixtureContainer>(containers.current()))
            continue;
        const Archive::ObjectPtr<PixtureContainer> container = containers.edit();
        const quint32 id = container->objectId();
        const auto capacity = capacities.find(id);
        // Containers no controller of kind 4 or 5 points to get the small capacity too, so 512000
        // comes from kind 5 alone.
        container->setCapacity(capacity == capacities.end() ? SmallContainer : capacity->second);

        const auto table = tables.find(id);
        if (table == tables.end())
            continue;
        const std::vector<Pixture> &pixtures = table->second;
        // Bounded by both the stored table and the legacy table size, so a longer table is cut off
        // and a shorter one is not read past its end.
        const int count = std::min(int(pixtures.size()), PixtureContainer::LegacyTableSize);
        for (int i = 0; i < count; ++i) {
            Pixture pixture = pixtures[size_t(i)];
            // A type id of -1 marks an unused slot. Skipped slots do not shift later ones, because
            // the slot index i itself is handed to addPixture.
            if (pixture.fixtureModelId == -1)
                continue;
            // A pixture whose type is gone cannot be counted against it; it is left out.
            const Archive::ObjectPtr<FixtureModel> model =
                Archive::findObjectInContext(DraftelArray::FixtureModel, quint16(pixture.fixtureModelId), database);
            if (!model)
                continue;
            // Before version 68 the number comes from the slot, counted from 1: slot 0 gets number
            // 1 and slot 9 gets 10. Bits outside NumberMask keep their stored value.
            if (version < 68)
                pixture.pixtureNumber = (pixture.pixtureNumber & ~Pixture::NumberMask) | (quint32(i + 1) & Pixture::NumberMask);
            container->addPixture(i, pixture, model.get());
        }
    }
}

} // namespace PatchUpgrade
