#pragma once

#include "lx_objects/iomodule.h"

#include "archive/objectbase.h"

// A placed instance of an IO module, array 41 "io_module_instance"; carried unchanged.
class IoMInstance : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 281;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    IoMInstance *clone() const override;

    qint32 id1 = -1;
    qint32 id2 = -4;
    IoMValueMap values;
    QString text;
    quint16 number = 0;
};
