#pragma once

#include "archive/objectbase.h"

#include <QString>

// A trigger script of an imported project, array 29 "trigger_script". The script is text the
// controllers run; this program only carries it and never runs it.
class TriggerScript : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 187;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    TriggerScript *clone() const override;

    QString name;
    quint32 number = 0;
    QString script;
};
