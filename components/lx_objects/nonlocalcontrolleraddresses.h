#pragma once

#include "archive/objectbase.h"

#include <QString>

#include <set>

// The addresses of controllers outside the local network (misc object 13), as texts.
class NonLocalControllerAddresses : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 212;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    NonLocalControllerAddresses *clone() const override;

    std::set<QString> addresses;
};
