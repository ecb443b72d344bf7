/*
 * Walks the projects and, within each, its controllers, handing them one by one to a callback that
 * can end the walk. A single entry per project carries the project's data and is refilled for each
 * controller, so a visitor must copy what it wants to keep.
 */
#include "locationcontrollers.h"

#include "controller.h"
#include "draftelprojectstore.h"
#include "project.h"
#include "showdatabaselayout.h"

#include "archive/typediterator.h"

namespace {

constexpr quint32 ControllerArray = 19;

} // namespace

bool forEachLocationController(const std::function<bool(const LocationController &)> &visit)
{
    DraftelProjectStoreHolder *store = DraftelProjectStore::instance();
    Archive::TypedIterator<Vesk::Project> projects(Archive::objectIterator(Vesk::ShowArray::Project, 0));
    while (projects.next()) {
        LocationController entry;
        entry.project = projects.current()->projectUuid();
        entry.revision = projects.current()->revision();
        entry.database = store->projectIndex(entry.project);
        // The index selects the array the controllers are read from, so a project without one is
        // skipped.
        if (entry.database < 0)
            continue;
        Archive::TypedIterator<Controller> controllers(Archive::objectIterator(ControllerArray, entry.database));
        while (controllers.next()) {
            entry.controllerId = int(controllers.current().objectId());
            entry.controller = controllers.current().get();
            // A refusal ends both loops; true is returned even when nothing was visited.
            if (!visit(entry))
                return false;
        }
    }
    return true;
}
