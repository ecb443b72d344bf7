#pragma once

#include "archive/objectbase.h"

#include <map>
#include <vector>

// The report view's tables (slot 4 of the view states); carried unchanged.
class ReportWidgetState : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 263;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    ReportWidgetState *clone() const override;

    using Table = std::map<quint32, std::pair<quint32, quint32>>;
    std::vector<Table> tables;
};
