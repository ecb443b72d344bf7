#pragma once

#include "lx_objects/curvetables.h"
#include "lx_objects/draftellayout.h"

#include "archive/objectbase.h"

// A dimmer curve of an imported project, array 31 "dimmercurve": the output of each of 256 levels.
class DimmerCurve : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 210;
    static constexpr quint32 ArrayId = DraftelArray::Dimmercurve;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    DimmerCurve *clone() const override;

    // The built-in table of the id, named and filled.
    static DimmerCurve *makeBuiltIn(int id);
    // Adds the built-in tables the database lacks, inside the caller's edit transaction;
    // existing objects stay as they are.
    static void createBuiltIn(int database);

    QString name;
    CurveTables::Levels levels{};
};

void ensureBuiltinDimmerCurves(int database);
