#pragma once

#include "archive/objectbase.h"

#include <map>

// The patch view's column widths by column (slot 11 of the view states).
class PatchViewState : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 334;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    PatchViewState *clone() const override;

    PatchViewState();

    std::map<quint16, qint32> columnWidths;
};
