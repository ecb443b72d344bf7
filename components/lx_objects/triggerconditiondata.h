#pragma once

#include "lx_objects/triggerpayload.h"

// The typed record of a trigger condition: a type (20 none) and its payload. The type changes
// only through setType, which keeps the IO-module part in step with the IO-module type 16.
class TriggerConditionData : public TriggerPayload
{
public:
    static constexpr quint8 NoCondition = 20;
    static constexpr quint8 IoModuleType = 16;

    quint8 type() const { return m_type; }
    void setType(quint8 type);

    // What follows the type byte: the dropped word of versions 136-139 and the payload.
    void readBody(InStream &in);
    void writeBody(OutStream &out) const;

private:
    quint8 m_type = NoCondition;
};
