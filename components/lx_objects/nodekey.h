#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

class InStream;
class OutStream;

// Identifies one node on the network: its device type and the serial number it reports.
// Keys order by type (as an unsigned byte), then by serial in text order.
//
// Stored as a record of type code 380: the type as uint8, then the serial (the password store
// keys its passwords by it). Archive::writeRecord / readRecord frame it with its tags.
struct NodeKey
{
    static constexpr uint32_t code = 380;

    uint8_t type = 0;
    QString serial;

    NodeKey() = default;
    NodeKey(uint8_t type, const QString &serial)
        : type(type)
        , serial(serial)
    {
    }

    static uint32_t typeId() { return code; }
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const NodeKey &other) const { return type == other.type && serial == other.serial; }
    bool operator!=(const NodeKey &other) const { return !(*this == other); }
    bool operator<(const NodeKey &other) const
    {
        return type != other.type ? type < other.type : serial < other.serial;
    }
};

Q_DECLARE_METATYPE(NodeKey)

// Registers the key with Qt's meta-type system as "NodeKey" (it travels in signal arguments) and
// gives code 380 of the class registry its factory. The application calls it once at start,
// before any stream is read; later calls do nothing.
void registerNodeKeyType();
