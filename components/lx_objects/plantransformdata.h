#pragma once

#include <QPointF>

class InStream;
class OutStream;

// The saved view of one plan: zoom in percent and the scroll position, when one was saved.
struct PlanTransformData
{
    static constexpr quint32 TypeCode = 165;
    static quint32 typeId() { return TypeCode; }

    qint32 zoom = 100;
    QPointF position;
    bool hasPosition = false;

    // Files before version 32 hold no flag: their positions count as saved.
    void load(InStream &stream);
    void save(OutStream &stream);

    bool operator==(const PlanTransformData &other) const
    {
        return zoom == other.zoom && position == other.position && hasPosition == other.hasPosition;
    }
    bool operator!=(const PlanTransformData &other) const { return !(*this == other); }
};
