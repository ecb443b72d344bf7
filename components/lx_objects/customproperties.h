#pragma once

#include "archive/objectbase.h"

#include <QMap>
#include <QString>

// The custom property tables of an imported project (misc object 10): per category, per
// property name, per object id a text. Carried unchanged.
class CustomProperties : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 203;

    using Values = QMap<qint32, QString>;
    using Properties = QMap<QString, Values>;

    void load(InStream &in) override;
    // The stored form counts categories and names in one byte and values in two; a table beyond
    // that throws std::runtime_error instead of writing truncated counts.
    void save(OutStream &out) override;
    quint32 typeId() const override;
    CustomProperties *clone() const override;

    QMap<qint32, Properties> categories;
};
