#pragma once

#include <QString>
#include <QUuid>
#include <QVector>

#include <cstdint>

// A node's last status report, decoded from a NodeStatus message. The fields the program does
// not interpret are kept only so that two reports can be compared.
struct NodeStatus
{
    static constexpr uint32_t flagDhcp = 0x1;
    static constexpr uint32_t flagPlaylistFeedback = 0x100;

    uint32_t statusFlags = 0;
    uint32_t value1 = 0;        // wire offset 16
    uint64_t value2 = 0;        // 20
    uint8_t value3 = 0;         // 28
    uint8_t value4 = 0;         // 29
    int16_t utcOffset = 0;      // minutes
    uint64_t clock = 0;         // seconds since 1970 UTC
    uint32_t value5 = 0;        // 40
    uint8_t value6 = 2;         // 44; 2 in a status that was never received
    uint32_t value7 = 0;        // 45
    uint32_t value8 = 0;        // 49
    uint32_t value9 = 0;        // 53
    uint32_t value10 = 0;       // 57
    uint32_t value11 = 0;       // 61
    QUuid projectUuid;
    QString text;
    uint32_t projectRevision = 0;
    uint64_t lastLoadTime = 0;  // seconds since 1970 UTC, 0 never
    QVector<uint16_t> trailingValues;

    bool operator==(const NodeStatus &other) const;
    bool operator!=(const NodeStatus &other) const { return !(*this == other); }
};
