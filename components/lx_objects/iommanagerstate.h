#pragma once

#include "lx_objects/abstracttabbarstate.h"

// The IO-module view's tabs; made only when a stream holds one.
class IoMManagerState : public AbstractTabBarState
{
public:
    static constexpr quint32 TypeCode = 330;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    IoMManagerState *clone() const override;
};
