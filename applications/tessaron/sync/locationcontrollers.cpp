/*
 * Walks two archive levels: the projects of database 0 and, for those the project store has open,
 * the controllers of the project's own database. One entry is filled per project and reused for
 * its controllers, so a visitor should copy what it wants to keep.
 */
#include "sync/locationcontrollers.h"

#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "model/draftelprojectstore.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"

#include "archive/typediterator.h"

bool forEachLocationController(const std::function<bool(const LocationController &)> &visit)
{
    DraftelProjectStoreHolder *store = DraftelProjectStore::instance();
    Archive::TypedIterator<Vesk::Project> projects(Archive::objectIterator(Vesk::ShowArray::Project, 0));
    while (projects.next()) {
        LocationController entry;
        entry.project = projects.current()->projectUuid();
        entry.revision = projects.current()->revision();
        entry.database = store->projectIndex(entry.project);
        // A negative index means the store has no database open for this project, so it is skipped
        // without a word to the visitor.
        if (entry.database < 0)
            continue;
        Archive::TypedIterator<Controller> controllers(Archive::objectIterator(DraftelArray::Controller, entry.database));
        while (controllers.next()) {
            entry.controllerId = int(controllers.current().objectId());
            entry.controller = controllers.current().get();
            if (!visit(entry))
                return false;
        }
    }
    return true;
}
