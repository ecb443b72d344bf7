/*
 * Creates databases for imported projects and fills them from a path. A load builds on create,
 * reads the project and then derives the pixel matrix maps, undoing the creation if either step
 * throws.
 */
#include "lx_objects/importedprojectdatabase.h"

#include "lx_objects/draftellayout.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/pixelmatrix.h"

#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "files/loadparameters.h"
#include "streams/productconstants.h"

namespace ImportedProjectDatabase {

int create()
{
    // Comes first because loading needs the registered classes to build its objects.
    registerLxObjectClasses();
    return Archive::createDatabase(DatabaseInfo::forAuthoringProject(DatabaseInfo::Never, DatabaseInfo::Never),
                                   draftelDatabaseLayout, -1);
}

int load(const QString &path, ProgressReporter *progress, quint16 *versionRead)
{
    const int id = create();
    Archive::LoadParameters parameters;
    parameters.path = path;
    parameters.progress = progress;
    // What the project's arrays are written with when they go into a controller's sync folder.
    writeVersionHeader(parameters.header);
    try {
        Archive::loadDatabase(parameters, id);
        buildLoadedPixelMatrixMaps(id);
    } catch (...) {
        Archive::deleteDatabase(id);
        throw;
    }
    // Written only on success, so a failed load leaves the caller's variable alone.
    if (versionRead)
        *versionRead = parameters.versionRead;
    return id;
}

} // namespace ImportedProjectDatabase
