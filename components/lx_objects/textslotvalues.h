#pragma once

#include "archive/objectbase.h"

#include <QString>

#include <map>

// The values of an imported project's text slots by slot name, misc object 11.
class TextSlotValues : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 207;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    TextSlotValues *clone() const override;

    std::map<QString, QString> values;
};
