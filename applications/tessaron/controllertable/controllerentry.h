#pragma once

#include "lx_objects/nodekey.h"
#include "network/nodetypes.h"

#include <QString>
#include <QUuid>

#include <cstdint>

// One row of the controller model: a controller slot the location expects (project, controller,
// replication) joined with what the node controller knows of the unit in it.
struct ControllerEntry
{
    enum State : uint8_t { StateOffline = 0, StateWrongNetwork = 1, StateWrongFirmware = 2, StateOnline = 3 };
    enum Flag : uint32_t { FirmwareCorrect = 1, ProjectCorrect = 2, RevisionCorrect = 4, Authenticated = 8 };

    uint32_t projectId = uint32_t(-1);
    uint32_t controllerId = uint32_t(-1);
    uint32_t replicationId = uint32_t(-1);
    QUuid projectUuid;
    int32_t expectedRevision = 0;
    QString projectName;
    QString replicationName;
    QString controllerName;
    NodeKey nodeKey;
    uint8_t state = StateOffline;
    VersionBytes firmwareVersion{};
    int32_t reportedRevision = 0;
    uint32_t flags = 0;
    int64_t lastLoadTime = 0;

    bool has(Flag flag) const { return flags & flag; }
    // Sets or clears the flag; true when it changed.
    bool setFlag(Flag flag, bool on)
    {
        const uint32_t before = flags;
        flags = on ? flags | flag : flags & ~uint32_t(flag);
        return flags != before;
    }
};
