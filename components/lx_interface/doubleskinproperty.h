/*
 * Extends a skin property with a suffix, two bounds and a step, which are streamed and assigned
 * after the base part.
 */
#pragma once

#include "lx_interface/skinproperty.h"

// A number with a range and a step.
class DoubleSkinProperty : public SkinProperty
{
public:
    static constexpr quint32 TypeCode = 153;

    // With a default for each argument, a property can be made empty and filled by load
    // afterwards.
    DoubleSkinProperty(const QString &key = QString(), const QString &caption = QString(),
                       const QVariant &value = QVariant(), const QString &suffix = QString(), double minimum = 0.0,
                       double maximum = 99.0, double step = 1.0, bool flag = true);

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    quint32 typeId() const override { return TypeCode; }
    Type propertyType() const override { return Double; }
    void assign(const SkinProperty &other) override;

    QString suffix;
    double minimum = 0.0;
    double maximum = 99.0;
    double step = 1.0;
};
