#pragma once

#include <QHash>
#include <QUuid>

// The process-wide store of the open location's imported controller projects: which project,
// by its uuid, is open under which database number. Loading and unloading the projects' files
// register and forget them here. GUI thread only.
class DraftelProjectStore
{
public:
    static DraftelProjectStore *instance();

    // The database number the project is open under, or -1.
    qint32 projectIndex(const QUuid &projectUuid) const;

    void registerProject(const QUuid &projectUuid, qint32 databaseNumber);
    void forgetProject(qint32 databaseNumber);

private:
    DraftelProjectStore() = default;

    QHash<QUuid, qint32> m_databases;
};
