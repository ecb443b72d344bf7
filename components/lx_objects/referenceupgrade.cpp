/*
 * Rewrites references between the playback objects of older projects and reports which old
 * features those projects use. Groups, scenes, cue lists and timelines are walked one array at a
 * time, and their fixture keys pass through convertFixtureReference; the other steps set the
 * targets of frame arrays and repair triggers and actions. The walks read the iterator's current
 * object and write through a separate edit handle. Version gates sit inside the public steps, so a
 * caller can pass any version. The returned flags tell what was found, not whether something was
 * edited.
 */
#include "lx_objects/referenceupgrade.h"

#include "lx_objects/carryovertables.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/cuelist.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/framearray.h"
#include "lx_objects/group.h"
#include "lx_objects/lazyedit.h"
#include "lx_objects/scene.h"
#include "lx_objects/timeline.h"
#include "lx_objects/trigger.h"
#include "lx_objects/triggeraction.h"
#include "lx_objects/triggercondition.h"

#include "archive/archive.h"

#include <set>

namespace {

constexpr quint8 FixtureKind = 7;
constexpr quint8 CompositionKind = 13;
constexpr quint8 TouchDeviceKind = 6;
constexpr quint8 SourceEventType = 16;
constexpr quint8 AddressActionType = 26;
constexpr quint8 UnsetAddressPart = 255;
constexpr quint8 AddressKindWithSubAddress = 10;

// Targets count from zero in the low byte, so 2 to 7 stand for targets 3 to 8. Higher bytes are
// ignored: 0x0102 gives 2 and matches, 0x0108 gives 8 and does not.
bool isTargetThreeToEight(quint32 index)
{
    const quint8 low = quint8(index & 0xFF);
    return low >= 2 && low <= 7;
}

bool isOldTriggerSource(quint32 selector)
{
    return selector == 3 || selector == 4;
}

// The edit handle is dereferenced only for a member whose key really changes, so a group that is
// already in the new form is not written to.
void convertGroups(int database)
{
    Archive::TypedIterator<Group> groups(Archive::objectIterator(DraftelArray::Group, database));
    while (groups.next()) {
        const Archive::ObjectPtr<Group> group = groups.current();
        LazyEdit<Group> edit(DraftelArray::Group, group->objectId(), database);
        for (const FixOrGroupKey &member : group->members) {
            const FixOrGroupKey converted = ReferenceUpgrade::convertFixtureReference(member, database).key;
            if (converted == member)
                continue;
            // The position of the removed member is handed to the insertion, so the converted key
            // takes the old one's place in the group's order.
            const int position = edit->removeMember(member);
            edit->insertMember(converted, position);
        }
    }
}

// Replaces a scene's look as soon as it holds a fixture reference, even if the converted keys turn
// out the same as before.
void convertScenes(int database)
{
    Archive::TypedIterator<Scene> scenes(Archive::objectIterator(DraftelArray::Scene, database));
    while (scenes.next()) {
        const Archive::ObjectPtr<Scene> scene = scenes.current();
        ReferenceUpgrade::ConvertedLook converted = ReferenceUpgrade::convertLookReferences(scene->look, database);
        if (!converted.fixtureReferences)
            continue;
        const Archive::ObjectPtr<Scene> edited = Archive::editObject(DraftelArray::Scene, scene->objectId(), database);
        edited->look = std::move(converted.look);
    }
}

// Cues are addressed by index because the converted look must go to the same cue of the edited
// list as the one it was read from.
void convertCuelists(int database)
{
    Archive::TypedIterator<Cuelist> cuelists(Archive::objectIterator(DraftelArray::Cuelist, database));
    while (cuelists.next()) {
        const Archive::ObjectPtr<Cuelist> cuelist = cuelists.current();
        LazyEdit<Cuelist> edit(DraftelArray::Cuelist, cuelist->objectId(), database);
        for (size_t i = 0; i < cuelist->cues.size(); ++i) {
            ReferenceUpgrade::ConvertedLook converted =
                ReferenceUpgrade::convertLookReferences(cuelist->cues[i].look, database);
            if (converted.fixtureReferences)
                edit->cues[i].look = std::move(converted.look);
        }
    }
}

// Returns whether a target names content targets 3 to 8.
bool convertTimelines(quint16 version, int database)
{
    bool contentTargets = false;
    Archive::TypedIterator<Timeline> timelines(Archive::objectIterator(DraftelArray::Timeline, database));
    while (timelines.next()) {
        const Archive::ObjectPtr<Timeline> timeline = timelines.current();
        LazyEdit<Timeline> edit(DraftelArray::Timeline, timeline->objectId(), database);
        // Shared by every removal and insertion within this timeline, and started afresh for the
        // next one.
        std::set<quint32> touched;
        for (quint32 index = 0; index < timeline->slotCount(); ++index) {
            if (!timeline->contains(index))
                continue;
            for (const FixOrGroupKey &target : timeline->element(index).targets) {
                // This test must come before the version 150 check below: a version 180 project
                // still reports its content targets, although its keys are no longer converted.
                if (version < 200 && target.bytes[0] == CompositionKind && isTargetThreeToEight(target.bytes[3]))
                    contentTargets = true;
                if (version >= 150)
                    continue;
                const FixOrGroupKey converted = ReferenceUpgrade::convertFixtureReference(target, database).key;
                if (converted == target)
                    continue;
                // The old key is taken out before the new one goes in, since the two differ and
                // would otherwise both stay as targets of the element.
                edit->removeTarget(index, target, touched);
                edit->addTarget(index, converted, touched);
            }
        }
    }
    return contentTargets;
}

// Removes ids of missing records from a trigger's list and points the others at the trigger.
template <typename Record>
void repairTriggerList(const std::list<quint32> &ids, Archive::ArrayId arrayId, Archive::ObjectId triggerId,
                       LazyEdit<Trigger> &trigger, void (Trigger::*remove)(quint32, int &), int database)
{
    // Walks the list of the trigger as it was read, while removals go to the edited trigger. If
    // trigger 5 lists an existing condition whose triggerId is 2, the condition stays listed and
    // its triggerId becomes 5.
    for (const quint32 id : ids) {
        const Archive::ObjectPtr<Record> record = Archive::findObject(arrayId, id, database);
        if (!record) {
            // removeConditionId and removeActionId report through this argument; the value is not
            // needed here.
            int position = -1;
            (trigger.get()->*remove)(id, position);
        } else if (record->triggerId != qint32(triggerId)) {
            const Archive::ObjectPtr<Record> edited = Archive::editObject(arrayId, id, database);
            edited->triggerId = qint32(triggerId);
        }
    }
}

} // namespace

namespace ReferenceUpgrade {

// Rebuilds byte 3 from the fixture and keeps bytes 1 and 2. With a fixture of class byte 3, a key
// starting 7, 1, 4, 0 becomes 7, 1, 4, 3; with no such fixture it becomes 7, 1, 4, 255. The
// fixtureReference flag is set even when the key comes out unchanged, so callers that care about a
// change must compare the keys.
ConvertedKey convertFixtureReference(const FixOrGroupKey &key, int database)
{
    if (key.bytes[0] != FixtureKind)
        return {key, false};
    ConvertedKey converted;
    converted.fixtureReference = true;
    converted.key.bytes[0] = FixtureKind;
    converted.key.bytes[1] = key.bytes[1];
    converted.key.bytes[2] = key.bytes[2];
    const Archive::ObjectPtr<Fixture> fixture = Archive::findObjectInContext(DraftelArray::Fixture, key.number(), database);
    converted.key.bytes[3] = fixture ? fixture->classByte(database) : 255;
    return converted;
}

// Starts from a full copy to keep the look's other values, then empties the fragment list and
// appends each fragment again with converted targets. The source look is left untouched.
ConvertedLook convertLookReferences(const Look &source, int database)
{
    ConvertedLook converted{source, false};
    converted.look.lookFragments.clear();
    for (const LookFragment &fragment : source.lookFragments) {
        LookFragment copy = fragment;
        copy.el.targets.clear();
        for (const FixOrGroupKey &target : fragment.el.targets) {
            const ConvertedKey key = convertFixtureReference(target, database);
            converted.fixtureReferences = converted.fixtureReferences || key.fixtureReference;
            copy.el.targets.insert(key.key);
        }
        converted.look.appendFragment(copy);
    }
    return converted;
}

bool convertFixtureReferences(quint16 version, int database)
{
    if (version <= 149) {
        convertGroups(database);
        convertScenes(database);
        convertCuelists(database);
    }
    // Called for every version, because the timeline walk also looks for content targets in
    // projects from 150 to 199.
    return convertTimelines(version, database);
}

void linkFrameArraysToTargets(quint16 version, int database)
{
    // Two separate ranges need the link: versions up to 111, and 120 to 124. A version 115 project
    // is left alone.
    if (!(version < 112 || (version >= 120 && version <= 124)))
        return;
    Archive::TypedIterator<Timeline> timelines(Archive::objectIterator(DraftelArray::Timeline, database));
    while (timelines.next()) {
        timelines.current()->forEachFrameArray([database](quint32 frameArrayId, quint32 targetNumber) {
            const Archive::ObjectPtr<FrameArray> frameArray =
                Archive::editObject(DraftelArray::FrameArray, frameArrayId, database);
            // A timeline element may name a frame array that does not exist; it is skipped.
            if (frameArray)
                frameArray->setTargetId(qint32(targetNumber));
        });
    }
}

void applyLegacyActionCompositions(quint16 version, int database)
{
    // Taken before the version check, so the table is emptied even when the references are not
    // applied and nothing is left over for a later call.
    const auto references = CarryOver::pendingActionCompositionRefs().takeAll();
    // The load parks these references for every version below 85.
    if (version >= 85)
        return;
    for (const auto &[actionId, compositionId] : references) {
        // The composition is looked up first, so an action whose composition is missing is never
        // opened for editing and keeps its own data.
        const Archive::ObjectPtr<Composition> composition = Archive::findObject(DraftelArray::Composition, compositionId, database);
        if (!composition)
            continue;
        const Archive::ObjectPtr<TriggerAction> action = Archive::editObject(DraftelArray::Action, actionId, database);
        if (!action)
            continue;
        action->data.setControllerId(qint32(composition->compositionValue));
        // Only the low 16 bits of the number are kept.
        action->data.p[0] = composition->number & 0xFFFF;
    }
}

// Reads event values from the trigger as iterated and sends changes to one edit handle, which the
// controller change and both list repairs share.
bool upgradeTriggers(quint16 version, int database)
{
    if (version > 200)
        return false;
    bool triggerSources = false;
    Archive::TypedIterator<Trigger> triggers(Archive::objectIterator(DraftelArray::Trigger, database));
    while (triggers.next()) {
        const Archive::ObjectPtr<Trigger> trigger = triggers.current();
        const Archive::ObjectId id = trigger->objectId();
        LazyEdit<Trigger> edit(DraftelArray::Trigger, id, database);
        const qint32 controllerId = trigger->event.controllerId;
        // An id of -1 or another negative marker finds no controller.
        const Archive::ObjectPtr<Controller> controller =
            Archive::findObject(DraftelArray::Controller, quint32(controllerId), database);
        // The trigger pointed at the touch device itself; commonValueB of that device holds the id
        // of the controller to use instead.
        if (controller && controller->kind() == TouchDeviceKind)
            edit->event.controllerId = qint32(controller->commonValueB);
        if (version < 156 && trigger->event.type() == SourceEventType && isOldTriggerSource(trigger->event.p[1]))
            triggerSources = true;
        if (version < 154) {
            repairTriggerList<TriggerCondition>(trigger->conditionIds, DraftelArray::Condition, id, edit,
                                                &Trigger::removeConditionId, database);
            repairTriggerList<TriggerAction>(trigger->actionIds, DraftelArray::Action, id, edit, &Trigger::removeActionId,
                                             database);
        }
    }
    return triggerSources;
}

// Mainly a scan: the one thing it changes is the unset sub-address of an address action. Each flag
// is only ever raised, so a single matching action is enough for the whole project.
ScanResult scanTriggerActions(quint16 version, int database)
{
    ScanResult found;
    Archive::TypedIterator<TriggerAction> actions(Archive::objectIterator(DraftelArray::Action, database));
    while (actions.next()) {
        const Archive::ObjectPtr<TriggerAction> action = actions.current();
        const TriggerActionData &data = action->data;
        const quint8 type = data.type();
        if (version < 200) {
            // The target index sits in a different parameter for each group of action types, and
            // two of the groups also need a selector of 4. Type 14 with p[0] = 4 and p[1] = 2
            // counts as target 3; with p[0] = 3 it does not count.
            if (type >= 13 && type <= 15 && data.p[0] == 4 && isTargetThreeToEight(data.p[1]))
                found.contentTargets = true;
            else if ((type == 44 || type == 45) && isTargetThreeToEight(data.p[2]))
                found.contentTargets = true;
            else if ((type == 16 || type == 17) && data.p[2] == 4 && isTargetThreeToEight(data.p[3]))
                found.contentTargets = true;
        }
        if (type != AddressActionType)
            continue;
        if (version < 156 && isOldTriggerSource(data.address.kind))
            found.triggerSources = true;
        // Both conditions matter: a sub-address that is already set is kept, and other address
        // kinds may hold 255 without being changed.
        if (version < 265 && data.address.kind == AddressKindWithSubAddress && data.address.subAddress == UnsetAddressPart) {
            const Archive::ObjectPtr<TriggerAction> edited = Archive::editObject(DraftelArray::Action, action->objectId(), database);
            edited->data.address.subAddress = 0;
        }
    }
    return found;
}

} // namespace ReferenceUpgrade
