#pragma once

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

class ArchiveArray;
struct ArrayLayout;
struct DatabaseInfo;

// The process-wide registry of open databases. Every function names its database by id as
// the last argument; 0 stands for the default database (the first one created, unless changed).
// A missing database is archive error 3.
namespace Archive {

class Database;
struct LoadParameters;

// id -1 picks the lowest free id from 1 upwards; a taken id is error 2.
int createDatabase(const DatabaseInfo &info, const ArrayLayout *layout, int id = -1);
// Destroys the database; returns the default id after the call (-1 when the default went).
int deleteDatabase(int id);
Database *database(int id = 0);
int defaultDatabase();
// -1 or a registered id (0 included, taken as an id here).
void setDefaultDatabase(int id);
// Whether that very id is registered; 0 is not read as the default here.
bool databaseExists(int id);
QUuid databaseUuid(int id = 0);
void setDatabaseUuid(const QUuid &uuid, int id = 0);
void clearDatabase(int id = 0);

void loadDatabase(LoadParameters &parameters, int id = 0);
// flags: bit 0 forces a full save, bit 1 asks for a new instance uuid.
void saveDatabase(int id = 0, int flags = 0);
// format: 0 keeps the database's, 1 binary, other text; form: 0 keeps, 1 single stream file,
// other the folder form; a null uuid keeps the database's.
void saveDatabaseAs(const QString &path, quint16 formatVersion, int format, int form, const QUuid &uuid, int id = 0);
bool saveArray(ArrayId arrayId, const QString &folder, int id = 0);

// Null when the database or the array is missing.
ArchiveArray *findArray(ArrayId arrayId, int id = 0);
// These three expect the array to exist (error 3 or 8 otherwise).
qint64 arrayCapacity(ArrayId arrayId, int id = 0);
QString arrayName(ArrayId arrayId, int id = 0);
qint32 objectCount(ArrayId arrayId, int id = 0);

} // namespace Archive
