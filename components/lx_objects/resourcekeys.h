#pragma once

#include "archive/objectbase.h"

#include <QString>

#include <map>

// Per-project resource key texts; carried unchanged.
class ResourceKeys : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 211;

    // The stored form starts with a uint32 nothing uses; the save writes 0 there so that its own
    // output reads back.
    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    ResourceKeys *clone() const override;

    std::map<quint32, QString> keys;
};
