#pragma once

#include "lx_objects/abstracttabbarstate.h"
#include "lx_objects/sourcecodeeditordata.h"

#include <map>
#include <vector>

// The trigger view's tabs (trigger scripts, array 29), a kept list and the editors' states (slot 9).
class TriggerViewState : public AbstractTabBarState
{
public:
    static constexpr quint32 TypeCode = 268;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    TriggerViewState *clone() const override;

    std::vector<qint32> listA;
    std::map<quint32, SourceCodeEditorData> editors;
};
