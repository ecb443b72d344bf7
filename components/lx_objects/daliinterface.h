#pragma once

#include "lx_objects/dalitestsettings.h"

#include "archive/objectbase.h"

#include <QString>

#include <bitset>
#include <map>
#include <vector>

// What is patched at one DALI short address.
struct DaliPatchRecord
{
    static constexpr quint32 TypeCode = 400;
    static quint32 typeId() { return TypeCode; }

    qint32 objectId = -1; // nothing at this address
    qint32 value = 256;

    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator==(const DaliPatchRecord &a, const DaliPatchRecord &b)
    {
        return a.objectId == b.objectId && a.value == b.value;
    }
};

// A DALI group: its name and its members, bit n for short address n.
struct DaliGroup
{
    static constexpr quint32 TypeCode = 132;
    static quint32 typeId() { return TypeCode; }

    QString name;
    std::bitset<64> members;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// One DALI interface of a controller, array 12 "dali_interface": the 64 short addresses of its
// bus, its groups and its test settings.
class DaliInterface : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 134;
    static constexpr int AddressCount = 64;

    // 64 empty addresses.
    DaliInterface();

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    DaliInterface *clone() const override;

    quint32 number = 0;
    QString name;
    std::vector<DaliPatchRecord> addresses;
    std::map<quint32, DaliGroup> groups;
    bool flag = false;
    DaliTestSettings testSettings;
};
