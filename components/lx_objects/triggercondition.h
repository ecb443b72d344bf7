#pragma once

#include "lx_objects/triggerconditiondata.h"

#include "archive/objectbase.h"

// A condition of a trigger, array 17 "condition": its trigger and its typed record.
class TriggerCondition : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 108;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    TriggerCondition *clone() const override;

    qint32 triggerId = -1;
    bool flag = false;
    TriggerConditionData data;
};
