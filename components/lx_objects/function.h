#pragma once

#include "archive/objectbase.h"

#include <QString>

// A function (attribute) fixtures can have, array 1 "function": its name and flags.
class Function : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 123;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Function *clone() const override;

    QString name;
    qint32 functionFlags = 0; // stored as one byte
};
