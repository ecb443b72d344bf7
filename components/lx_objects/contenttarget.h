#pragma once

#include "lx_objects/outputmask.h"

#include <QPointF>
#include <QSize>
#include <QString>

#include <map>

class InStream;
class OutStream;

// Content targets are the numbered outputs of a composition onto which show content is mapped:
// 0 to 7 are a composition's targets, 255 means all of them. Only the low 8 bits of an index
// count.

// "Primary", "Secondary", "Target 3" ... "Target 8", "All Content Targets", else "Unknown".
QString contentTargetName(int index);

// The ARGB colour a target is drawn in; 0 for an index without one.
quint32 contentTargetColour(int index);

// A placed instance on a content target.
struct ContentTargetInstance
{
    static constexpr quint32 TypeCode = 257;

    QPointF instancePosition;
    quint8 instanceValue = 0;
};

// One content target of a composition: its size, rotation (1/360 degree) and position, an
// output mask over its size and up to eight placed instances under keys 0-7.
struct ContentTarget
{
    static constexpr quint32 TypeCode = 253;
    static constexpr int MaxInstances = 8;

    QSize size;
    qint32 rotation = 0;
    QPointF position;
    bool targetFlagA = false;
    bool targetFlagB = false;
    quint32 targetValue = 0;
    OutputMask mask;
    std::map<quint8, ContentTargetInstance> instances;

    // The fields between the tags 253.
    void load(InStream &in);
    void save(OutStream &out) const;
};

// Streams up to 174 stored a region's centre; now its corner: 0.5 - extent x 0.5 + centre.
QPointF pointFromStoredCentre(const QPointF &centre, const QSize &size);
