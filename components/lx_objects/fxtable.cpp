/*
 * Loads, saves and builds effect waveforms, each a name followed by a fixed run of step values.
 * The built-in ones take their name and steps from CurveTables, which also supplies the
 * replacement when a damaged table is loaded.
 */
#include "lx_objects/fxtable.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 FxTable::typeId() const
{
    return TypeCode;
}

FxTable *FxTable::clone() const
{
    return new FxTable(*this);
}

void FxTable::load(InStream &in)
{
    in >> name;
    bool negative = false;
    for (qint32 &value : stepValues) {
        in >> value;
        // Only noted here, because the remaining steps must still be read to keep the stream in
        // position.
        negative = negative || value < 0;
    }
    // Older versions could store a broken table 17; it falls back to the built-in one.
    const quint16 v = in.version();
    const bool oldForm = v < 112 || (v >= 120 && v <= 124);
    // All three conditions are needed: negative steps are kept in other tables and in newer
    // versions.
    if (oldForm && negative && RecordStreaming::loadingObjectId(in) == LastBuiltIn)
        stepValues = CurveTables::fxTableSteps(LastBuiltIn);
}

void FxTable::save(OutStream &out)
{
    out << name;
    for (qint32 value : stepValues)
        out << value;
}

FxTable *FxTable::makeBuiltIn(int id)
{
    auto *path = new FxTable;
    path->name = CurveTables::fxTableName(id);
    path->stepValues = CurveTables::fxTableSteps(id);
    return path;
}

void FxTable::createBuiltIn(int database)
{
    CurveTables::addMissing(
        ArrayId, CurveTables::FxTableCount, [](int id) { return Archive::ObjectPtr<>(makeBuiltIn(id)); },
        database);
}

void ensureBuiltinFxTables(int database)
{
    FxTable::createBuiltIn(database);
}
