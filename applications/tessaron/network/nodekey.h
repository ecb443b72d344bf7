#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

// Identifies one node on the network: its device type and the serial number it reports.
// Keys order by type (as an unsigned byte), then by serial in text order.
struct NodeKey
{
    uint8_t type = 0;
    QString serial;

    NodeKey() = default;
    NodeKey(uint8_t type, const QString &serial)
        : type(type)
        , serial(serial)
    {
    }

    bool operator==(const NodeKey &other) const { return type == other.type && serial == other.serial; }
    bool operator!=(const NodeKey &other) const { return !(*this == other); }
    bool operator<(const NodeKey &other) const
    {
        return type != other.type ? type < other.type : serial < other.serial;
    }
};

Q_DECLARE_METATYPE(NodeKey)

// Registers the key with Qt's meta-type system as "NodeKey", so that it travels in queued signal
// arguments. The application calls it once at start; calling it again does no harm.
void registerNodeKeyType();
