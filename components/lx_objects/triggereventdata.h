#pragma once

#include "lx_objects/triggerpayload.h"

// What fires a trigger: a type (36 none) and its payload. The type changes only through
// setType, which keeps the IO-module part in step with the IO-module type 33.
class TriggerEventData : public TriggerPayload
{
public:
    static constexpr quint8 NoEvent = 36;
    static constexpr quint8 IoModuleType = 33;

    quint8 type() const { return m_type; }
    void setType(quint8 type);

    // controllerId, auxId (from 140) and the payload; the caller reads the type byte.
    void readBody(InStream &in);
    // The type byte, controllerId, auxId and the payload.
    void write(OutStream &out) const;

    qint32 controllerId = -2;
    qint32 auxId = -6;

private:
    void readPayload(InStream &in);
    void writePayload(OutStream &out) const;

    quint8 m_type = NoEvent;
};
