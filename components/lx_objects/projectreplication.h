#pragma once

#include "lx_objects/draftellayout.h"

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

// A replication of an imported project, array 42 "project_replication"; replication 0 always
// exists.
class ProjectReplication : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 336;
    static constexpr quint32 ArrayId = DraftelArray::ProjectReplication;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    ProjectReplication *clone() const override;

    QString name;
    QUuid uuid;
};

// The name the controller views show for replication id of the database: its name, or
// "Default" (id 0) or "Replication <id>" when it has none, which sets usedDefault. Empty for
// id -1 and for a missing replication, which leave usedDefault alone.
QString replicationDisplayName(qint32 id, bool *usedDefault, int database);
