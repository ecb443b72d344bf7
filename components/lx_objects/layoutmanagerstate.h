#pragma once

#include "lx_objects/abstractplanstate.h"

// The layout view's tabs (layouts, array 23) and plan views (slot 2 of the view states).
class LayoutManagerState : public AbstractPlanState
{
public:
    static constexpr quint32 TypeCode = 261;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    LayoutManagerState *clone() const override;
};
