/*
 * Fills a project database with the objects that are expected under fixed ids, adding those that
 * are missing and leaving those found as they are, so it can run on each open. Most go through
 * ensureObject(); objects that need starting values, such as the features, the replication record
 * and the groups, are looked up and made by hand. The order matters for the groups, where group 1
 * is entered into group 0, and cuelists are derived from the timelines already present. The caller
 * must have an edit context open on the database.
 */
#include "lx_objects/projectdefaultobjects.h"

#include "lx_objects/audiobuses.h"
#include "lx_objects/browserstate.h"
#include "lx_objects/colourdatastate.h"
#include "lx_objects/crossfadepath.h"
#include "lx_objects/cuelist.h"
#include "lx_objects/customproperties.h"
#include "lx_objects/daliprojectproperties.h"
#include "lx_objects/daliscene.h"
#include "lx_objects/daliviewstate.h"
#include "lx_objects/dimmercurve.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/ethernetsources.h"
#include "lx_objects/exportwizardstate.h"
#include "lx_objects/fxtable.h"
#include "lx_objects/group.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/iomtypetracker.h"
#include "lx_objects/layoutmanagerstate.h"
#include "lx_objects/nonlocalcontrolleraddresses.h"
#include "lx_objects/objectfolder.h"
#include "lx_objects/patchviewstate.h"
#include "lx_objects/pixelmatrixviewstate.h"
#include "lx_objects/projectproperties.h"
#include "lx_objects/projectprovenance.h"
#include "lx_objects/projectreplication.h"
#include "lx_objects/reportwidgetstate.h"
#include "lx_objects/textslotvalues.h"
#include "lx_objects/timecodebuses.h"
#include "lx_objects/timeline.h"
#include "lx_objects/timelineviewstate.h"
#include "lx_objects/trigger.h"
#include "lx_objects/triggerviewstate.h"
#include "lx_objects/webinterfaceproperties.h"

#include "archive/databases.h"
#include "archive/objectiterator.h"
#include "streams/registry.h"

#include <QObject>

namespace {

constexpr qint32 NewProjectFeature = 36;
// The interface library sits above this one and registers the class's factory.
constexpr quint32 InterfaceManagerStateCode = 262;

// Takes a newly made object as a raw pointer and puts it into an ObjectPtr at once, so callers
// hand it over and must not delete it.
void addUnder(Archive::ArrayId arrayId, Archive::ObjectId objectId, Archive::ObjectBase *object, int database)
{
    Archive::ObjectId id = objectId;
    Archive::addObject(arrayId, id, Archive::ObjectPtr<>(object), database);
}

// ensureObject for a class this library cannot name: judged and made by its type code.
void ensureRegisteredObject(Archive::ArrayId arrayId, Archive::ObjectId objectId, quint32 code, int database)
{
    const Archive::ObjectPtr<> existing = Archive::findObject(arrayId, objectId, database);
    // An object with another type code does not count as present, so a new one is added under the
    // same id in that case.
    if (existing && existing->typeId() == code)
        return;
    // release() gives up the maker's hold on the object, which addUnder() then takes over.
    addUnder(arrayId, objectId, Archive::Registry::makeAs<Archive::ObjectBase>(code).release(), database);
}

// A group is made only when its id is free; says whether it was.
bool ensureGroup(Archive::ObjectId id, const QString &name, int database)
{
    const Archive::ObjectPtr<Group> existing = Archive::findObject(DraftelArray::Group, id, database);
    // A group that exists keeps its name and members, even if the name was made in another
    // language; the translated text is used for new groups alone.
    if (existing)
        return false;
    auto *group = new Group;
    group->setName(name);
    addUnder(DraftelArray::Group, id, group, database);
    return true;
}

} // namespace

namespace ProjectDefaultObjects {

// Defined here rather than in the header, so callers need no definition of ObjectFolder, which the
// template would require.
void ensureObjectFolder(Archive::ArrayId arrayId, Archive::ObjectId objectId, int database)
{
    ensureObject<ObjectFolder>(arrayId, objectId, database);
}

} // namespace ProjectDefaultObjects

void createProjectDefaultObjects(int database)
{
    using ProjectDefaultObjects::ensureObject;

    // The ids are fixed slots and must not be renumbered, because later opens look for the same
    // class under the same id. Id 2 is made separately below, and nothing is made here for 1 and
    // 12.
    ensureObject<ProjectProperties>(DraftelArray::Misc, 0, database);
    ensureObject<TimecodeBuses>(DraftelArray::Misc, 3, database);
    ensureObject<AudioBuses>(DraftelArray::Misc, 4, database);
    ensureObject<EthernetSources>(DraftelArray::Misc, 5, database);
    ensureObject<WebInterfaceProperties>(DraftelArray::Misc, 6, database);
    ensureObject<TriggerDirectory>(DraftelArray::Misc, 7, database);
    ensureObject<DaliSceneDirectory>(DraftelArray::Misc, 8, database);
    ensureObject<DaliProjectProperties>(DraftelArray::Misc, 9, database);
    ensureObject<CustomProperties>(DraftelArray::Misc, 10, database);
    ensureObject<TextSlotValues>(DraftelArray::Misc, 11, database);
    ensureObject<NonLocalControllerAddresses>(DraftelArray::Misc, 13, database);
    ensureObject<IoMTypeTracker>(DraftelArray::Misc, 14, database);
    ensureObject<ProjectProvenance>(DraftelArray::Misc, 15, database);

    // Made by hand because a new object starts with one feature set to 1. A project that already
    // has the object keeps its own feature values, so the setting is not forced on it again at the
    // next open.
    const Archive::ObjectPtr<GuiFeatures> features = Archive::findObject(DraftelArray::Misc, 2, database);
    if (!features) {
        auto *made = new GuiFeatures;
        made->setFeature(NewProjectFeature, 1);
        addUnder(DraftelArray::Misc, 2, made, database);
    }

    // The uuid is copied from the database when the record is made; a record that exists is not
    // compared with it or brought up to date.
    const Archive::ObjectPtr<ProjectReplication> replication =
        Archive::findObject(ProjectReplication::ArrayId, 0, database);
    if (!replication) {
        auto *made = new ProjectReplication;
        made->uuid = Archive::databaseUuid(database);
        addUnder(ProjectReplication::ArrayId, 0, made, database);
    }

    // Group 0 has to be ensured before group 1, because the step below edits group 0 to list group
    // 1 as a member.
    ensureGroup(0, QObject::tr("All Groups"), database);
    // The link is added just when group 1 is new. Doing it on each open would add the same member
    // again and again, and would bring it back after it had been removed.
    if (ensureGroup(1, QObject::tr("All Fixtures"), database)) {
        // Group 0 may be new in this context too, so it is edited, not read committed.
        const Archive::ObjectPtr<Group> allGroups = Archive::editObject(DraftelArray::Group, 0, database);
        if (allGroups)
            allGroups->members.push_back(FixOrGroupKey::group(1));
    }
    // Groups 2 and 3 are not entered into group 0, so the returned flag is not needed.
    ensureGroup(2, QObject::tr("All Pixel Matrices"), database);
    ensureGroup(3, QObject::tr("Unpatched DALI Fixtures"), database);

    // Makes the folders 0, 1 and 2.
    for (Archive::ObjectId id = 0; id < 3; ++id)
        ProjectDefaultObjects::ensureObjectFolder(DraftelArray::ObjectFolder, id, database);

    // One state object per id, from 0 to 9 and then 11; nothing is made here under 10. As above,
    // the pairing of id and class has to stay fixed.
    ensureObject<ColourDataState>(DraftelArray::UserInterfaceState, 0, database);
    ensureObject<BrowserState>(DraftelArray::UserInterfaceState, 1, database);
    ensureObject<LayoutManagerState>(DraftelArray::UserInterfaceState, 2, database);
    // This class belongs to a library above this one, so it is made through the registry by its
    // code instead of through the template.
    ensureRegisteredObject(DraftelArray::UserInterfaceState, 3, InterfaceManagerStateCode, database);
    ensureObject<ReportWidgetState>(DraftelArray::UserInterfaceState, 4, database);
    ensureObject<ExportWizardState>(DraftelArray::UserInterfaceState, 5, database);
    ensureObject<PixelMatrixViewState>(DraftelArray::UserInterfaceState, 6, database);
    ensureObject<DaliViewState>(DraftelArray::UserInterfaceState, 7, database);
    ensureObject<TimelineViewState>(DraftelArray::UserInterfaceState, 8, database);
    ensureObject<TriggerViewState>(DraftelArray::UserInterfaceState, 9, database);
    ensureObject<PatchViewState>(DraftelArray::UserInterfaceState, 11, database);

    // A cuelist shares the id of its timeline: timeline 7 without a cuelist 7 gets an empty
    // default one. The loop adds to the cuelist array alone, so the array being iterated does not
    // change under the iterator.
    Archive::ObjectIterator timelines = Archive::objectIterator(DraftelArray::Timeline, database);
    while (timelines.next()) {
        const Archive::ObjectPtr<Timeline> timeline = timelines.current();
        // An entry that yields no timeline is passed over, since its id is needed for the cuelist.
        if (timeline)
            ensureObject<Cuelist>(DraftelArray::Cuelist, timeline->objectId(), database);
    }

    ensureBuiltinCrossfadePaths(database);
    ensureBuiltinFxTables(database);
    ensureBuiltinDimmerCurves(database);
}
