#pragma once

#include "lx_objects/curvetables.h"
#include "lx_objects/draftellayout.h"

#include "archive/objectbase.h"

// A crossfade curve of an imported project, array 32 "crossfadepath": 128 steps of the part of the fade done.
class CrossfadePath : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 208;
    static constexpr quint32 ArrayId = DraftelArray::Crossfadepath;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    CrossfadePath *clone() const override;

    // The built-in table of the id, named and filled.
    static CrossfadePath *makeBuiltIn(int id);
    // Adds the built-in tables the database lacks, inside the caller's edit transaction;
    // existing objects stay as they are.
    static void createBuiltIn(int database);

    QString name;
    CurveTables::Steps stepValues{};
};

void ensureBuiltinCrossfadePaths(int database);
