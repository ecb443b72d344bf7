#pragma once

#include "archive/objectbase.h"

#include <vector>

// The colour lists of the colour view (slot 0 of the view states); carried unchanged.
class ColourDataState : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 259;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    ColourDataState *clone() const override;

    std::vector<quint32> listA;
    std::vector<quint32> listB;
};
