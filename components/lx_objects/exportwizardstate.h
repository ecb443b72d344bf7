#pragma once

#include "archive/objectbase.h"

#include <QString>

#include <map>
#include <set>

// The export wizard's selections (slot 5 of the view states); carried unchanged.
class ExportWizardState : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 264;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    ExportWizardState *clone() const override;

    std::map<quint32, std::set<QString>> selections;
};
