#pragma once

#include "archive/objectbase.h"
#include "lx_objects/browsermodelpath.h"

#include <set>

// The browser's open paths (slot 1 of the view states); carried unchanged.
class BrowserState : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 260;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    BrowserState *clone() const override;

    std::set<BrowserModelPath> paths;
};
