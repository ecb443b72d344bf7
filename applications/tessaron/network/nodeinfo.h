#pragma once

#include "network/nodestatus.h"
#include "network/nodetypes.h"

#include <QNetworkAddressEntry>
#include <QString>

#include <cstdint>

// What the node controller knows of one node; handed out by copy.
struct NodeInfo
{
    static constexpr uint32_t flagOffSubnet = 0x1;
    static constexpr uint32_t flagWrongFirmware = 0x2;
    static constexpr uint32_t flagConnecting = 0x4;
    static constexpr uint32_t flagConnected = 0x8;
    static constexpr uint32_t flagRemoteDevice = 0x80;
    static constexpr uint32_t flagDirect = 0x100;

    uint32_t flags = 0;
    VersionBytes version{};
    uint8_t type = NodeTypes::noNodeType;
    uint8_t variant = 0;
    uint32_t revision = 0;
    QNetworkAddressEntry ownAddress;    // the node's own address with its prefix length
    QNetworkAddressEntry replyAddress;  // where its messages come from; null IP while offline
    QString host;                       // host text of a direct connection
    uint16_t wheel = 0;
    uint16_t port = 0;
    uint16_t httpPort = 0;
    uint16_t httpsPort = 0;
    int interfaceIndex = -1;
    uint64_t lastSeen = 0;              // tick count in ms of the last announcement
    uint64_t statusTime = 0;            // tick count in ms of the last status report
    NodeStatus status;
    uint32_t cloudState = 0;
};
