#pragma once

#include "lx_objects/rdkey.h"

#include "archive/objectbase.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

// A remote device attached to a controller of an imported project, array 20 "remote_device":
// its key, texts, and a payload whose stored form depends on the device type (remotedevice.cpp
// tables). Carried unchanged.
class RemoteDevice : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 166;
    static constexpr int ValueCount = 11;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    RemoteDevice *clone() const override;

    RDKey key;
    quint32 reference = quint32(-1);
    // Texts by key; key 0 is always present after a load.
    std::map<quint32, QString> names;
    std::array<quint32, ValueCount> values{}; // p1 ... p11
    std::vector<quint8> entries;              // the per-channel bytes of types 101-104 and 107
};
