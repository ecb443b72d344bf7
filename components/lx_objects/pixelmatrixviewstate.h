#pragma once

#include "lx_objects/abstractplanstate.h"

// The pixel-matrix view's tabs (array 8) and plan views (slot 6 of the view states).
class PixelMatrixViewState : public AbstractPlanState
{
public:
    static constexpr quint32 TypeCode = 265;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    PixelMatrixViewState *clone() const override;
};
