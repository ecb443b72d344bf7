#pragma once

#include <QString>

class ProgressReporter;

// The database of one imported controller project: built from draftelDatabaseLayout with the
// imported-project identity record, auto-save off (an imported project never saves itself).
namespace ImportedProjectDatabase {

// Creates an empty database under the lowest free id and returns the id.
int create();

// Creates a database and loads the project's database folder (or stream file) into it, with the
// pixel matrices' cell maps built. A failure deletes the database again and passes the exception
// on: version_exception for a project saved by a newer version, Archive::archive_exception for
// anything else.
int load(const QString &path, ProgressReporter *progress = nullptr, quint16 *versionRead = nullptr);

} // namespace ImportedProjectDatabase
