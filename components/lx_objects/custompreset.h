#pragma once

#include "lx_objects/presetparametermap.h"

#include "archive/objectbase.h"

// A custom preset of an imported project, array 10 "custom_preset": a name, a text and named
// parameter values.
class CustomPreset : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 182;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    CustomPreset *clone() const override;

    QString name;
    QString presetText;
    PresetParameterMap parameters;
};
