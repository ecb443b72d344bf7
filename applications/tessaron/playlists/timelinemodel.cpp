/*
 * Lists one project's timelines for the base model, which calls addProjectItems on reload and on
 * changes. The project's uuid leads to the database of its loaded file, and the timelines are read
 * from there.
 */
#include "playlists/timelinemodel.h"

#include "lx_objects/draftellayout.h"
#include "lx_objects/timeline.h"
#include "model/draftelprojectstore.h"
#include "model/project.h"

#include "archive/objectiterator.h"
#include "archive/typediterator.h"

TimelineModel::TimelineModel(QObject *parent) : ProjectItemModel(parent) {}

TimelineModel::~TimelineModel() = default;

void TimelineModel::addProjectItems(const Vesk::Project &project, const ItemCallback &f) const
{
    // A project whose file is not loaded has nothing to list.
    const qint32 database = DraftelProjectStore::instance()->projectIndex(project.projectUuid());
    if (database < 0)
        return;
    Archive::TypedIterator<Timeline> timelines(Archive::objectIterator(DraftelArray::Timeline, database));
    while (timelines.next()) {
        const Timeline &timeline = *timelines.current();
        const QString name = timeline.name.isEmpty() ? tr("Timeline %1").arg(timeline.number) : timeline.name;
        // The first id is that of the location's project object, by which the base class later
        // finds the rows to remove.
        f({qint32(project.objectId()), qint32(timeline.objectId()), name});
    }
}
