/*
 * Streams one trigger condition: the trigger's id and a flag are handled here, the type-dependent
 * payload in TriggerConditionData.
 */
#include "lx_objects/triggercondition.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 TriggerCondition::typeId() const
{
    return TypeCode;
}

TriggerCondition *TriggerCondition::clone() const
{
    return new TriggerCondition(*this);
}

void TriggerCondition::load(InStream &in)
{
    const quint16 v = in.version();
    quint32 trigger = 0;
    quint8 type = 0;
    in >> trigger;
    triggerId = qint32(trigger);
    // The type byte stands before the flag below version 100 and after it from 100 on, so exactly
    // one of the two branches reads it.
    if (v < 100) {
        in >> type;
        data.setType(type);
    }
    in >> flag;
    if (v >= 100) {
        in >> type;
        data.setType(type);
    }
    data.readBody(in);
}

void TriggerCondition::save(OutStream &out)
{
    out << quint32(triggerId) << flag << data.type();
    data.writeBody(out);
}
