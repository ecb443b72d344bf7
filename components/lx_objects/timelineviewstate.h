#pragma once

#include "lx_objects/abstracttabbarstate.h"
#include "lx_objects/timelinetransformdata.h"

#include <map>
#include <vector>

// The timeline view's tabs (timelines, array 14), their transforms and two kept lists (slot 8).
class TimelineViewState : public AbstractTabBarState
{
public:
    static constexpr quint32 TypeCode = 267;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    TimelineViewState *clone() const override;

    // listA widened, and replaced by the low 16 bits of each value.
    QVector<qint32> listAValues() const;
    void setListAValues(const QVector<qint32> &values);

    std::map<quint32, TimelineTransformData> transforms;
    std::vector<quint16> listA;
    std::vector<quint32> listB;
};
