/*
 * Lists one project's triggers for the base model, reading them from the database that the
 * project's uuid leads to. The rows are copies, so a trigger's new name or flag shows once the
 * project's rows are built again.
 */
#include "playlists/triggermodel.h"

#include "lx_objects/draftellayout.h"
#include "lx_objects/trigger.h"
#include "model/displaynames.h"
#include "model/draftelprojectstore.h"
#include "model/project.h"

#include "archive/objectiterator.h"
#include "archive/typediterator.h"

TriggerModel::TriggerModel(QObject *parent) : ProjectItemModel(parent) {}

TriggerModel::~TriggerModel() = default;

void TriggerModel::addProjectItems(const Vesk::Project &project, const ItemCallback &f) const
{
    // A project whose file is not loaded has nothing to list.
    const qint32 database = DraftelProjectStore::instance()->projectIndex(project.projectUuid());
    if (database < 0)
        return;
    Archive::TypedIterator<Trigger> triggers(Archive::objectIterator(DraftelArray::Trigger, database));
    while (triggers.next()) {
        const Trigger &trigger = *triggers.current();
        // The project object's id comes first, as the base class removes rows by it.
        if (trigger.listed)
            f({qint32(project.objectId()), qint32(trigger.objectId()), Vesk::triggerName(trigger)});
    }
}
