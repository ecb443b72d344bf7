/*
 * Brings the controllers of an older project up to the present object model after loading. It
 * repairs the project's default controller and creates the compositions, adjustments and universes
 * that older versions expressed through the controllers themselves. The creating passes over a
 * whole project compare the project version with their own limit and leave newer projects
 * untouched. They work on the loaded objects, and the adjustments come from the placements that
 * Controller::load parked in CarryOver.
 */
#include "lx_objects/controllerupgrade.h"

#include "lx_objects/adjustment.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/layout.h"
#include "lx_objects/projectproperties.h"
#include "lx_objects/timeline.h"
#include "lx_objects/universe.h"

#include "archive/archive.h"

#include <limits>
#include <map>

namespace {

constexpr qint32 FindError = 12;
constexpr qint32 VideoUniverseKind = 32;
const QSize LargestComposition(1920, 1080);

// The lowest controller id of the project, or -1.
qint32 firstController(int database)
{
    Archive::ObjectIterator controllers = Archive::objectIterator(DraftelArray::Controller, database);
    while (controllers.next()) {
        if (Archive::ObjectPtr<Controller>(controllers.current()))
            return qint32(controllers.current().objectId());
    }
    return -1;
}

// Old placements kept their value as a float; it comes back truncated. A value beyond the
// int32 range cannot come back and is held at its end.
qint32 throughSinglePrecision(qint32 value)
{
    // A float holds 24 significant bits, so 16777217 comes back as 16777216.
    const float single = float(value);
    // 2147483647 rounds up to 2147483648, which no longer fits, and converting it would be
    // undefined. The lower end needs no check because -2147483648 is exact as a float.
    if (single >= 2147483648.0f)
        return std::numeric_limits<qint32>::max();
    return qint32(single);
}

} // namespace

namespace ControllerUpgrade {

// Keeps a default controller that still exists and otherwise takes the first one found, or -1 in a
// project without controllers. Throws when the project properties are missing.
void repairProjectController(int database)
{
    // The context view: a project read without its properties got them in this transaction.
    const Archive::ObjectPtr<ProjectProperties> properties = Archive::findObjectInContext(DraftelArray::Misc, 0, database);
    if (!properties)
        throw Archive::archive_exception(FindError, 0, DraftelArray::Misc, database);
    const qint32 designated = properties->defaultController;
    if (designated != -1
        && Archive::ObjectPtr<Controller>(Archive::findObject(DraftelArray::Controller, quint32(designated), database)))
        return;
    const qint32 first = firstController(database);
    // Equal here means that both are -1, so the properties are not opened for editing without
    // need.
    if (first == designated)
        return;
    const Archive::ObjectPtr<ProjectProperties> edited = Archive::editObject(DraftelArray::Misc, 0, database);
    edited->defaultController = first;
}

void createControllerCompositions(quint16 version, int database)
{
    if (version > 81)
        return;
    // Maps controller id to the id of its new composition; the timelines use it below to switch
    // over.
    std::map<qint32, qint32> compositions;
    Archive::ObjectIterator controllers = Archive::objectIterator(DraftelArray::Controller, database);
    while (controllers.next()) {
        const Archive::ObjectPtr<Controller> controller = controllers.current();
        if (!controller || controller->kind() != 4)
            continue;
        QSize size = LargestComposition;
        const Archive::ObjectPtr<Layout> layout =
            Archive::findObject(DraftelArray::Layout, controller->pixtureContainerId(), database);
        // The limit applies to width and height separately: a layout of 2560 x 720 gives 1920 x
        // 720. Without a layout the full 1920 x 1080 stays.
        if (layout)
            size = layout->properties.size.boundedTo(LargestComposition);

        auto *composition = new Composition;
        composition->compositionValue = controller->objectId();
        ContentTarget &target = composition->contentTargets[0];
        target.size = size;
        target.position = QPointF(0, 0);
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(DraftelArray::Composition, id, Archive::ObjectPtr<>(composition), database);
        compositions[qint32(controller->objectId())] = qint32(id);
    }
    // Without a new composition there is nothing to reassign, and no timeline is opened for
    // editing.
    if (compositions.empty())
        return;

    Archive::EditIterator timelines = Archive::editIterator(DraftelArray::Timeline, database);
    while (timelines.next()) {
        // Checked before edit is called, so empty entries are passed over.
        if (!Archive::ObjectPtr<Timeline>(timelines.current()))
            continue;
        const Archive::ObjectPtr<Timeline> timeline = timelines.edit();
        timeline->assignCompositions(compositions);
    }
}

// Turns each parked placement into an adjustment of its own. The limit matches Controller::load,
// which parks placements up to version 171.
void createLegacyAdjustments(quint16 version, int database)
{
    if (version >= 172)
        return;
    const auto placements = CarryOver::legacyControllerPlacements().takeAll();
    for (const auto &[key, placement] : placements) {
        auto *adjustment = new Adjustment;
        // Keys count from 0 and adjustment numbers from 1, so key 0 becomes number 1.
        adjustment->number = quint32(key.second) + 1;
        adjustment->controllerId = key.first;
        adjustment->position = placement.position;
        adjustment->size = placement.size;
        adjustment->offset = placement.offset;
        adjustment->rotation = throughSinglePrecision(placement.rotation);
        // A mask too large to fill stays empty: the placement's other values still count.
        if (placement.maskParamA != 0 || placement.maskParamB != 0)
            adjustment->mask.reset(placement.size, quint8(placement.maskParamA), quint8(placement.maskParamB));
        adjustment->factors = placement.factors;
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(DraftelArray::Adjustment, id, Archive::ObjectPtr<>(adjustment), database);
    }
}

// Works in two passes: the first marks in withUniverse the controllers that already have a video
// universe, the second adds one where it is missing. All existing universes are thus seen before
// new ones join the same array.
void addControllerUniverses(quint16 version, int database, ControllerSet &withUniverse)
{
    if (version >= 272)
        return;
    Archive::ObjectIterator universes = Archive::objectIterator(DraftelArray::Universe, database);
    while (universes.next()) {
        const Archive::ObjectPtr<Universe> universe = universes.current();
        if (universe && universe->key.kind == VideoUniverseKind && universe->controllerId < withUniverse.size())
            withUniverse.set(universe->controllerId);
    }
    Archive::ObjectIterator controllers = Archive::objectIterator(DraftelArray::Controller, database);
    while (controllers.next()) {
        const Archive::ObjectPtr<Controller> controller = controllers.current();
        if (!controller)
            continue;
        const quint32 id = controller->objectId();
        // The range check comes first, so the set is asked only about ids it can hold.
        if (id < withUniverse.size() && withUniverse.test(id))
            continue;
        // Kind 2 qualifies only before version 153 and with a pixel matrix assigned; kind 5
        // qualifies in every version below 272 once its video output is on. They get the sub
        // values 0 and 1.
        if (controller->kind() == 2 && version < 153 && controller->videoPixelMatrixId() != quint32(-1))
            addControllerUniverse(database, id, 0);
        else if (controller->kind() == 5 && controller->hasVideoOutput())
            addControllerUniverse(database, id, 1);
    }
}

// Adds unconditionally, so a caller that wants no second universe has to check beforehand, as
// addControllerUniverses does.
void addControllerUniverse(int database, quint32 controllerId, quint16 subValue)
{
    UniverseKey key;
    key.kind = VideoUniverseKind;
    key.number = subValue;
    Archive::ObjectId id = Archive::NoObject;
    Archive::addObject(DraftelArray::Universe, id, Archive::ObjectPtr<>(new Universe(controllerId, key)), database);
}

} // namespace ControllerUpgrade
