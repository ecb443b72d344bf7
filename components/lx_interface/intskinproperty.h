/*
 * Adds a range, a suffix and an extra text to the common property fields, and overrides streaming
 * and assignment to carry them along.
 */
#pragma once

#include "lx_interface/skinproperty.h"

// A whole number with a range and a unit suffix.
class IntSkinProperty : public SkinProperty
{
public:
    static constexpr quint32 TypeCode = 152;

    // Without arguments this makes the blank property, range 0 to 99, that SkinProperty::make()
    // returns for load() or assign() to fill.
    IntSkinProperty(const QString &key = QString(), const QString &caption = QString(),
                    const QVariant &value = QVariant(), const QString &suffix = QString(), qint32 minimum = 0,
                    qint32 maximum = 99, const QString &extraText = QString(), bool flag = true);

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    quint32 typeId() const override { return TypeCode; }
    Type propertyType() const override { return Int; }
    void assign(const SkinProperty &other) override;

    QString suffix;
    qint32 minimum = 0;
    qint32 maximum = 99;
    QString extraText;
};
