/*
 * Upgrades the DALI group and the stored view states of an imported project. The view state pass
 * first splits the old single state into separate ones, then walks ListingStates and prunes ids
 * whose objects are gone. The pruning functions report whether they changed anything, and
 * editIfChanged uses that answer to decide whether the stored object is opened for editing at all.
 * Everything goes through the Archive functions on the given database, so an edit context has to
 * be open.
 */
#include "lx_objects/guistateupgrade.h"

#include "lx_objects/abstractplanstate.h"
#include "lx_objects/colourdatastate.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/exportwizardstate.h"
#include "lx_objects/group.h"
#include "lx_objects/interfaceupgradesteps.h"
#include "lx_objects/reportwidgetstate.h"
#include "lx_objects/timelineviewstate.h"
#include "lx_objects/userinterfacestate.h"

#include "archive/archive.h"

#include <QObject>

#include <algorithm>
#include <memory>

namespace {

// Object ids inside the view state array. The colour, report and export states are filled by the
// split but are not in ListingStates, so they are never pruned here.
constexpr Archive::ObjectId ColourState = 0;
constexpr Archive::ObjectId LayoutState = 2;
constexpr Archive::ObjectId InterfaceState = 3;
constexpr Archive::ObjectId ReportState = 4;
constexpr Archive::ObjectId ExportState = 5;
constexpr Archive::ObjectId PixelMatrixState = 6;
constexpr Archive::ObjectId DaliState = 7;
constexpr Archive::ObjectId TimelineState = 8;
constexpr Archive::ObjectId TriggerState = 9;

// What each listing view state lists: the array its open ids name.
struct ListingState
{
    Archive::ObjectId state;
    Archive::ArrayId listed;
};

constexpr ListingState ListingStates[] = {
    {LayoutState, 23},     // layouts
    {DaliState, 12},       // DALI interfaces
    {PixelMatrixState, 8}, // pixel matrices
    {TimelineState, 14},   // timelines
    {InterfaceState, 22},  // interface documents
    {TriggerState, 29},    // trigger scripts
};

constexpr quint16 RemovedTimelineListValue = 5;

// Runs change on a trial copy of the state as the context sees it and, only when it reports a
// change, on the writable copy, so that a state needing nothing stays untouched.
template <typename T, typename Change>
void editIfChanged(Archive::ObjectId id, int database, Change change)
{
    const Archive::ObjectPtr<T> current = Archive::findObjectInContext(DraftelArray::UserInterfaceState, id, database);
    if (!current)
        return;
    // The clone is owned here, so each early return below releases it.
    const std::unique_ptr<Archive::ObjectBase> copy(current->clone());
    T *trial = dynamic_cast<T *>(copy.get());
    // A stored state of another type fails the cast and is left alone.
    if (!trial || !change(*trial))
        return;
    const Archive::ObjectPtr<T> edited = Archive::editObject(DraftelArray::UserInterfaceState, id, database);
    // The change runs a second time, now on the writable object, so it must give the same result
    // on equal input and keep no state between the two runs.
    change(*edited);
}

bool exists(Archive::ArrayId arrayId, qint64 id, int database)
{
    // Takes the id as qint64 so that negative ids can be told apart: -1, the value for no current
    // tab, is rejected before the cast to an unsigned range.
    if (id < 0 || id > 0xFFFFFFFF)
        return false;
    return Archive::findObject(arrayId, Archive::ObjectId(id), database).isValid();
}

// Drops tabs whose objects are gone and repairs the current tab. With tabs 3, 7, 9, current tab 7
// and object 7 deleted, the tabs become 3, 9 and the current tab 3. With no tab left it becomes
// -1, and a state already in that form counts as unchanged.
bool pruneTabs(AbstractTabBarState &state, Archive::ArrayId listed, int database)
{
    QVector<qint32> tabs = state.tabs();
    tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [&](qint32 id) { return !exists(listed, id, database); }),
               tabs.end());
    qint32 current = state.currentTab();
    // Tests only that the object exists, so a current tab that is missing from the tab list is
    // kept.
    if (!exists(listed, current, database))
        current = tabs.isEmpty() ? -1 : tabs.first();
    // Has to be worked out before the setters run, as afterwards both sides would be equal.
    const bool changed = tabs != state.tabs() || current != state.currentTab();
    state.setTabs(tabs);
    state.setCurrentTab(current);
    return changed;
}

// Erasing returns the next entry, so the iterator is advanced by hand only past entries that stay.
template <typename Map>
bool pruneViews(Map &views, Archive::ArrayId listed, int database)
{
    bool changed = false;
    for (auto it = views.begin(); it != views.end();) {
        if (exists(listed, qint64(it->first), database)) {
            ++it;
        } else {
            it = views.erase(it);
            changed = true;
        }
    }
    return changed;
}

bool pruneState(Archive::ObjectBase &object, Archive::ArrayId listed, quint16 version, int database)
{
    auto &state = dynamic_cast<AbstractTabBarState &>(object);
    bool changed = pruneTabs(state, listed, database);
    if (auto *plan = dynamic_cast<AbstractPlanState *>(&state)) {
        // Plan views are pruned in a copy and written back only after a loss, while the timeline
        // transforms below are edited in place.
        std::map<qint32, PlanTransformData> views = plan->views();
        if (pruneViews(views, listed, database)) {
            plan->setViews(views);
            changed = true;
        }
    }
    if (auto *timelines = dynamic_cast<TimelineViewState *>(&state)) {
        // The call stands left of the or so that it runs even when changed is already true; the
        // other way round it would be skipped.
        changed = pruneViews(timelines->transforms, listed, database) || changed;
        if (version < 200) {
            auto &list = timelines->listA;
            // Moves the kept values forward, so 1, 5, 3 becomes 1, 3 plus one leftover place. The
            // comparison with the end must come before the erase, which cuts that place off.
            const auto kept = std::remove(list.begin(), list.end(), RemovedTimelineListValue);
            changed = changed || kept != list.end();
            list.erase(kept, list.end());
        }
    }
    return changed;
}

template <typename T>
T *editState(Archive::ObjectId id, int database)
{
    const Archive::ObjectPtr<T> edited = Archive::editObject(DraftelArray::UserInterfaceState, id, database);
    return edited.get();
}

// The parts of the old single view state move into the states of array 35.
void splitUserInterfaceState(int database)
{
    // Without the old state nothing is opened for editing, so the new states keep what they hold.
    const Archive::ObjectPtr<UserInterfaceState> old = Archive::findObject(DraftelArray::Misc, 1, database);
    if (!old)
        return;
    UserInterfaceState::Targets targets;
    targets.colours = editState<ColourDataState>(ColourState, database);
    targets.layouts = editState<AbstractPlanState>(LayoutState, database);
    targets.interfaces = editState<AbstractTabBarState>(InterfaceState, database);
    targets.reports = editState<ReportWidgetState>(ReportState, database);
    targets.exports = editState<ExportWizardState>(ExportState, database);
    targets.pixelMatrices = editState<AbstractPlanState>(PixelMatrixState, database);
    targets.dali = editState<AbstractTabBarState>(DaliState, database);
    targets.timelines = editState<TimelineViewState>(TimelineState, database);
    targets.triggers = editState<AbstractTabBarState>(TriggerState, database);
    old->splitInto(targets);
    // Removed last because splitInto still reads from it.
    Archive::removeObject(DraftelArray::Misc, old, database);
}

} // namespace

namespace GuiStateUpgrade {

void upgradeDaliGroups(quint16 version, int database)
{
    // Version 36 gets both changes, version 37 only the member removal and version 38 neither.
    if (version < 37) {
        const Archive::ObjectPtr<Group> dali = Archive::editObject(DraftelArray::Group, 3, database);
        if (dali)
            dali->setName(QObject::tr("Unpatched DALI Fixtures"));
    }
    if (version < 38) {
        const Archive::ObjectPtr<Group> all = Archive::editObject(DraftelArray::Group, 0, database);
        if (all)
            all->removeMember(FixOrGroupKey::group(3));
    }
}

void upgradeGuiStates(quint16 version, int database)
{
    // Splitting comes first so that the ids it moves are pruned in the same pass.
    if (version <= 66)
        splitUserInterfaceState(database);
    for (const ListingState &listing : ListingStates) {
        editIfChanged<AbstractTabBarState>(listing.state, database, [&](Archive::ObjectBase &state) {
            return pruneState(state, listing.listed, version, database);
        });
        // Runs once the interface documents' state is pruned and before the trigger state, the
        // last entry, is handled. An empty slot means there is no such step to run.
        if (listing.state == InterfaceState) {
            const InterfaceUpgradeSteps steps = interfaceUpgradeSteps();
            if (steps.newInterfaceTemplate)
                steps.newInterfaceTemplate(version, database);
        }
    }
}

} // namespace GuiStateUpgrade
