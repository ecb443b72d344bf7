#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <array>

class InStream;

// The placement of an output region that old projects kept inside their video pixel
// controllers. It is only read: the upgrade turns each one into an Adjustment, whose like-named
// fields it carries.
struct Orvik
{
    static constexpr quint32 TypeCode = 258;
    static quint32 typeId() { return TypeCode; }

    QString name;
    QPointF position;
    QSize size;
    qint32 rotation = 0;
    QPointF offset;
    quint32 maskParamA = 0;
    quint32 maskParamB = 0;
    std::array<float, 4> factors{};

    // The fields between the record's tags.
    void load(InStream &in);
};
