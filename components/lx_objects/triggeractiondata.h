#pragma once

#include "lx_objects/triggerpayload.h"

#include <vector>

// The typed record of a trigger action: a type (50 none), a controller id and the payload. The
// type changes only through setType, which keeps the IO-module part in step with the IO-module
// type 46. The load converts the older forms of the action types (triggeractiondata.cpp); actions
// of old projects that named interface pages or compositions by reference park those references
// in CarryOver::pendingActionPageRefs() and pendingActionCompositionRefs() for the upgrade.
class TriggerActionData : public TriggerPayload
{
public:
    static constexpr quint8 NoAction = 50;
    static constexpr quint8 IoModuleType = 46;

    quint8 type() const { return m_type; }
    void setType(quint8 type);
    void setControllerId(qint32 id) { controllerId = id; }

    // The payload after the type and controllerId, converted to the current form; actionId is
    // the id of the action being loaded.
    void readBody(InStream &in, quint32 actionId);
    void writeBody(OutStream &out) const;

    qint32 controllerId = -2;
    // Copied with the record, never stored.
    std::vector<qint32> extraValues;

private:
    void readPageAction(InStream &in, quint32 actionId);
    void readCompositionAction(InStream &in, quint32 actionId, bool fromSubKind);
    void fixControllerId(quint16 version);

    quint8 m_type = NoAction;
};
