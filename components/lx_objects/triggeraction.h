#pragma once

#include "lx_objects/triggeractiondata.h"

#include "archive/objectbase.h"

// An action of a trigger, array 18 "action": its trigger and its typed record.
class TriggerAction : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 109;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    TriggerAction *clone() const override;

    qint32 triggerId = -1;
    TriggerActionData data;
};
