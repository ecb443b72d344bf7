#pragma once

#include "lx_objects/layoutproperties.h"

#include "archive/objectbase.h"

// A layout of an imported project, array 23 "layout": a named plan with its canvas settings.
class Layout : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 131;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Layout *clone() const override;

    quint32 valueA = 0;
    QString name;
    LayoutProperties properties;
};
