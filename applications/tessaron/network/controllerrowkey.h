#pragma once

#include <QtGlobal>

#include <tuple>

// The identity of one row of the controller model: a controller of an imported project in one
// replication. Ordered by project id, then controller id, then replication id.
struct ControllerRowKey
{
    quint32 projectId = 0;
    quint32 controllerId = 0;
    qint32 replicationId = 0;

    friend bool operator<(const ControllerRowKey &a, const ControllerRowKey &b)
    {
        return std::tie(a.projectId, a.controllerId, a.replicationId)
            < std::tie(b.projectId, b.controllerId, b.replicationId);
    }
    friend bool operator==(const ControllerRowKey &a, const ControllerRowKey &b)
    {
        return a.projectId == b.projectId && a.controllerId == b.controllerId && a.replicationId == b.replicationId;
    }
};
