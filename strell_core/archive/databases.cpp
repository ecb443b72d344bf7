/*
 * Keeps the process's databases in a map by integer id and forwards calls to the database behind
 * an id. The forwarding calls go through database(), where id 0 stands for the current default and
 * an unknown id raises error 3. The registry lock is released before the forwarded call runs, so a
 * long load or save does not hold up lookups. A returned pointer must not be used once
 * deleteDatabase() has run for its id.
 */
#include "archive/databases.h"

#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/database.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace Archive {

namespace {

// Databases are created and deleted on one thread but looked up from every thread that edits
// or reads (the playlist builder's workers among them); the lock covers the map and the default
// id only. A standard lock, so that the thread sanitizer sees the hand-over of a new database.
struct Registry
{
    std::shared_mutex lock;
    std::map<int, std::unique_ptr<Database>> databases;
    // -1 means no default; id 0 then finds nothing, since createDatabase() never stores an entry
    // under -1.
    int defaultId = -1;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

int createDatabase(const DatabaseInfo &info, const ArrayLayout *layout, int id)
{
    registerArchiveMetaTypes();
    Registry &r = registry();
    std::unique_lock<std::shared_mutex> locker(r.lock);
    if (id == -1) {
        // Finds the smallest free id from 1 up, relying on the map's ascending order: with 1, 2
        // and 4 in use, id climbs to 3 and the loop stops at 4.
        id = 1;
        for (const auto &entry : r.databases) {
            if (entry.first == id)
                ++id;
            else if (entry.first > id)
                break;
        }
    } else if (r.databases.count(id) != 0) {
        throw archive_exception(2, -1, -1, id);
    }
    auto db = std::make_unique<Database>();
    // Done before the map is touched, so that a throw here leaves the registry as it was.
    db->initialise(info, layout, id);
    r.databases.emplace(id, std::move(db));
    if (r.defaultId == -1)
        r.defaultId = id;
    return id;
}

int deleteDatabase(int id)
{
    Registry &r = registry();
    // Takes ownership under the lock but is torn down after it, so that other threads' lookups
    // need not wait for deinitialise().
    std::unique_ptr<Database> doomed;
    int defaultId;
    {
        std::unique_lock<std::shared_mutex> locker(r.lock);
        const int key = id == 0 ? r.defaultId : id;
        const auto it = r.databases.find(key);
        if (it == r.databases.end())
            throw archive_exception(3, -1, -1, id);
        doomed = std::move(it->second);
        r.databases.erase(it);
        if (r.defaultId == key)
            r.defaultId = -1;
        defaultId = r.defaultId;
    }
    doomed->deinitialise();
    doomed.reset();
    return defaultId;
}

Database *database(int id)
{
    Registry &r = registry();
    std::shared_lock<std::shared_mutex> locker(r.lock);
    const auto it = r.databases.find(id == 0 ? r.defaultId : id);
    if (it == r.databases.end())
        throw archive_exception(3, -1, -1, id);
    return it->second.get();
}

int defaultDatabase()
{
    Registry &r = registry();
    std::shared_lock<std::shared_mutex> locker(r.lock);
    return r.defaultId;
}

void setDefaultDatabase(int id)
{
    Registry &r = registry();
    std::unique_lock<std::shared_mutex> locker(r.lock);
    // -1 clears the default; 0 is not translated here.
    if (id != -1 && r.databases.count(id) == 0)
        throw archive_exception(3, -1, -1, id);
    r.defaultId = id;
}

bool databaseExists(int id)
{
    Registry &r = registry();
    std::shared_lock<std::shared_mutex> locker(r.lock);
    // The id is taken literally: 0 does not mean the default here.
    return r.databases.count(id) != 0;
}

QUuid databaseUuid(int id)
{
    return database(id)->uuid();
}

void setDatabaseUuid(const QUuid &uuid, int id)
{
    database(id)->setUuid(uuid);
}

void clearDatabase(int id)
{
    database(id)->clear();
}

void loadDatabase(LoadParameters &parameters, int id)
{
    database(id)->load(parameters);
}

void saveDatabase(int id, int flags)
{
    // Bit 0 forces the save, bit 1 asks for a new instance uuid; flags 2 on an unmodified database
    // writes nothing and keeps the old uuid.
    database(id)->save((flags & 1) != 0, (flags & 2) != 0);
}

void saveDatabaseAs(const QString &path, quint16 formatVersion, int format, int form, const QUuid &uuid, int id)
{
    database(id)->saveAs(path, formatVersion, format, form, uuid);
}

bool saveArray(ArrayId arrayId, const QString &folder, int id)
{
    database(id)->saveArray(arrayId, folder);
    return true;
}

ArchiveArray *findArray(ArrayId arrayId, int id)
{
    try {
        return database(id)->array(arrayId);
    } catch (const archive_exception &) {
        // An unknown database ends here too, as its error 3 is also an archive_exception.
        return nullptr;
    }
}

qint64 arrayCapacity(ArrayId arrayId, int id)
{
    return database(id)->array(arrayId)->capacity();
}

QString arrayName(ArrayId arrayId, int id)
{
    return database(id)->array(arrayId)->name();
}

qint32 objectCount(ArrayId arrayId, int id)
{
    Database *db = database(id);
    RecursiveLockGuard guard(db->dataLock());
    return db->array(arrayId)->objectCount();
}

} // namespace Archive
