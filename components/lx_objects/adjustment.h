#pragma once

#include "lx_objects/outputmask.h"

#include "archive/objectbase.h"

#include <QPointF>
#include <QSize>
#include <QString>

#include <array>

// An adjustment of an imported project, array 43 "adjustment": a placed, rotated and scaled
// region of a controller's output with an output mask and four factors.
class Adjustment : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 401;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Adjustment *clone() const override;

    void setSize(const QSize &newSize) { size = newSize; }

    quint32 number = 0;
    QString name;
    quint32 controllerId = quint32(-1);
    QPointF position;
    QSize size;
    qint32 rotation = 0;
    QPointF offset;
    OutputMask mask;
    std::array<float, 4> factors{{1.f, 1.f, 1.f, 1.f}};
};
