#pragma once

#include "lx_objects/iomtypekey.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <map>

// Which IO-module types the project's triggers, conditions and actions use (misc object 14);
// carried unchanged.
class IoMTypeTracker : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 284;
    static constexpr int BitCount = 32768;

    // A bit vector of 32768 set bits for each of arrays 16, 17 and 18.
    IoMTypeTracker();

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    IoMTypeTracker *clone() const override;

    std::map<IoMTypeKey, quint32> typeValues;
    std::map<quint32, bitvector> arrayBits;
};
