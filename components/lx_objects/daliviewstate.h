#pragma once

#include "lx_objects/abstracttabbarstate.h"

// The DALI view's tabs (DALI interfaces, array 12; slot 7 of the view states).
class DaliViewState : public AbstractTabBarState
{
public:
    static constexpr quint32 TypeCode = 266;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    DaliViewState *clone() const override;
};
