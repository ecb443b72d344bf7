#pragma once

#include "archive/databases.h"

// Whether a location's show database is open: the default database, which every lookup of the
// panorama editor reads (database 0 names it, whatever its own id).
inline bool showDatabaseOpen()
{
    const int id = Archive::defaultDatabase();
    return id >= 0 && Archive::databaseExists(id);
}
