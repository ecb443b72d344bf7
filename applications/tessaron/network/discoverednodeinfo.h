#pragma once

#include "network/nodetypes.h"

#include <QHostAddress>
#include <QString>

#include <boost/logic/tribool.hpp>

#include <cstdint>

// One announcement of a node: a discovery reply, or a NodeInfoReply of a directly connected node.
struct DiscoveredNodeInfo
{
    uint8_t type = 0;
    uint8_t variant = 0;
    uint32_t revision = 1;
    uint32_t wheel = 0;
    VersionBytes version{};
    QHostAddress address;           // where the announcement came from
    QString ownAddressText;         // the node's own address as it reports it, may be empty
    uint16_t port = 0;              // the node's port, as it announces it
    uint16_t prefixLength = 0;
    int interfaceIndex = -1;
    boost::logic::tribool dhcp = boost::logic::indeterminate;
    uint16_t httpPort = 0;
    uint16_t httpsPort = 0;
    uint32_t multicastKey = 0;
};
