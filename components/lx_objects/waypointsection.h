#pragma once

#include <QtGlobal>

#include <map>

class InStream;
class OutStream;

// A point of a waypoint section (registered as "WaypointSection" with its own code).
struct WaypointPoint
{
    static constexpr quint32 TypeCode = 333;
    static quint32 typeId() { return TypeCode; }

    quint8 value1 = 255;
    qint16 value2 = 0;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// A waypoint section of a timeline: two values and its points by number.
struct WaypointSection
{
    static constexpr quint32 TypeCode = 332;
    static quint32 typeId() { return TypeCode; }

    qint32 value1 = 0x7FFFFFFF;
    qint32 value2 = 0x7FFFFFFF;
    std::map<quint16, WaypointPoint> points;

    void load(InStream &in);
    void save(OutStream &out) const;
};
