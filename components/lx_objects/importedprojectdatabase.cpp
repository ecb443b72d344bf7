#include "importedprojectdatabase.h"

#include "draftellayout.h"
#include "lxobjectsregistry.h"

#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "files/loadparameters.h"

namespace ImportedProjectDatabase {

int create()
{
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
    try {
        Archive::loadDatabase(parameters, id);
    } catch (...) {
        Archive::deleteDatabase(id);
        throw;
    }
    if (versionRead)
        *versionRead = parameters.versionRead;
    return id;
}

} // namespace ImportedProjectDatabase
