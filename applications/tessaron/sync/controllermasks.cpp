/*
 * Works out, as one bit per fixture element, which elements each controller outputs. A first pass
 * over the controllers sets the bits of their video matrices and records in a map which universes
 * are rerouted to a linked controller. A second pass over the fixture elements uses that map to
 * turn each patch into a controller's bit, so the map has to be complete before it starts.
 */
#include "sync/controllermasks.h"

#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/universe.h"

#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"

#include <map>
#include <memory>

namespace ControllerMasks {

namespace {

constexpr qint32 DmxUniverseKind = 1;

} // namespace

std::vector<bitvector> build(int database)
{
    std::vector<bitvector> masks(ControllerCount, bitvector(ElementCount));
    // universe id -> the linked controller it is routed to
    std::map<quint32, quint32> routes;

    Archive::TypedIterator<Controller> controllers(Archive::objectIterator(DraftelArray::Controller, database));
    while (controllers.next()) {
        const Controller &controller = *controllers.current();
        const quint32 id = controller.objectId();
        // The id indexes masks, so a controller numbered 40 or above gets neither a mask nor a
        // route.
        if (id >= quint32(ControllerCount))
            continue;
        const quint32 matrixId = controller.videoPixelMatrixId();
        if (matrixId != quint32(-1)) {
            const Archive::ObjectPtr<PixelMatrix> matrix = Archive::findObject(DraftelArray::PixelMatrix, matrixId, database);
            if (matrix) {
                // The committed matrix is shared with other threads; a copy may rebuild its map.
                const std::unique_ptr<PixelMatrix> copy(matrix->clone());
                if (copy->mapSize() != copy->size)
                    copy->rebuildMap(database);
                copy->addElementsToMask(masks[id]);
                // Brings the mask back to full length whatever the call above left, so that set()
                // below stays in range for ids up to 59999.
                masks[id].resize(ElementCount);
            }
        }
        const quint32 linked = controller.linkedControllerId();
        if (linked == quint32(-1))
            continue;
        Archive::TypedIterator<Universe> universes(Archive::objectIterator(DraftelArray::Universe, database));
        while (universes.next()) {
            const Universe &universe = *universes.current();
            if (universe.controllerId == linked && universe.key.kind == DmxUniverseKind) {
                // When two controllers link to the same one, the later in iteration order takes
                // the route.
                routes[universe.objectId()] = id;
                break;
            }
        }
    }

    Archive::TypedIterator<FixtureElement> elements(Archive::objectIterator(DraftelArray::FixtureElement, database));
    while (elements.next()) {
        const FixtureElement &element = *elements.current();
        const quint32 elementId = element.objectId();
        if (elementId >= ElementCount)
            continue;
        for (const PatchRecord &patch : element.patches) {
            const Archive::ObjectPtr<Universe> universe = Archive::findObject(DraftelArray::Universe, patch.target, database);
            if (!universe)
                continue;
            const auto route = routes.find(patch.target);
            // With controller 5 linked to 2, whose DMX universe is 7, routes[7] is 5: a patch on 7
            // sets the bit in masks[5], not masks[2].
            const quint32 target = route != routes.end() ? route->second : universe->controllerId;
            if (target < quint32(ControllerCount))
                masks[target].set(elementId);
        }
    }
    return masks;
}

} // namespace ControllerMasks
