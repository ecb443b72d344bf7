/*
 * Keeps a hash from project uuid to database number in one function-local static; registering a
 * uuid again replaces its number.
 */
#include "draftelprojectstore.h"

DraftelProjectStore *DraftelProjectStore::instance()
{
    static DraftelProjectStore store;
    return &store;
}

qint32 DraftelProjectStore::projectIndex(const QUuid &projectUuid) const
{
    return m_databases.value(projectUuid, -1);
}

void DraftelProjectStore::registerProject(const QUuid &projectUuid, qint32 databaseNumber)
{
    m_databases.insert(projectUuid, databaseNumber);
}

void DraftelProjectStore::forgetProject(qint32 databaseNumber)
{
    // Searches by value, since several uuids may be registered under one number.
    for (auto it = m_databases.begin(); it != m_databases.end();) {
        if (it.value() == databaseNumber)
            it = m_databases.erase(it);
        else
            ++it;
    }
}
