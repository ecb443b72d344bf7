#pragma once

#include "lx_objects/curvetables.h"
#include "lx_objects/draftellayout.h"

#include "archive/objectbase.h"

// An effect waveform of an imported project, array 33 "fxtable": 128 steps.
class FxTable : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 209;
    static constexpr quint32 ArrayId = DraftelArray::Fxtable;
    static constexpr int LastBuiltIn = 17;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    FxTable *clone() const override;

    // The built-in table of the id, named and filled.
    static FxTable *makeBuiltIn(int id);
    // Adds the built-in tables the database lacks, inside the caller's edit transaction;
    // existing objects stay as they are.
    static void createBuiltIn(int database);

    QString name;
    CurveTables::Steps stepValues{};
};

void ensureBuiltinFxTables(int database);
