/*
 * Streams an action as trigger id, type, controller id and typed body. The ids travel unsigned, so
 * -1 is stored as 0xFFFFFFFF.
 */
#include "lx_objects/triggeraction.h"

#include "lx_objects/recordstreaming.h"

quint32 TriggerAction::typeId() const
{
    return TypeCode;
}

TriggerAction *TriggerAction::clone() const
{
    return new TriggerAction(*this);
}

void TriggerAction::load(InStream &in)
{
    quint32 trigger = 0, controller = 0;
    quint8 type = 0;
    in >> trigger >> type >> controller;
    triggerId = qint32(trigger);
    // Type and controller id are set before readBody, which chooses the layout by the type and may
    // replace the controller id.
    data.setType(type);
    data.controllerId = qint32(controller);
    data.readBody(in, RecordStreaming::loadingObjectId(in));
}

void TriggerAction::save(OutStream &out)
{
    out << quint32(triggerId) << data.type() << quint32(data.controllerId);
    data.writeBody(out);
}
