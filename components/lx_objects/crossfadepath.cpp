/*
 * Streams a crossfade path as its name followed by its step values, and fills a database with the
 * built-in paths. CurveTables supplies their names and values, and addMissing calls makeBuiltIn
 * only for ids that hold no object yet.
 */
#include "lx_objects/crossfadepath.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 CrossfadePath::typeId() const
{
    return TypeCode;
}

CrossfadePath *CrossfadePath::clone() const
{
    return new CrossfadePath(*this);
}

void CrossfadePath::load(InStream &in)
{
    in >> name;
    // The stream carries no step count, so the fixed array length is part of the stored form.
    for (qint32 &value : stepValues)
        in >> value;
}

void CrossfadePath::save(OutStream &out)
{
    out << name;
    for (qint32 value : stepValues)
        out << value;
}

CrossfadePath *CrossfadePath::makeBuiltIn(int id)
{
    auto *path = new CrossfadePath;
    path->name = CurveTables::crossfadePathName(id);
    path->stepValues = CurveTables::crossfadePathSteps(id);
    return path;
}

void CrossfadePath::createBuiltIn(int database)
{
    CurveTables::addMissing(
        ArrayId, CurveTables::CrossfadePathCount, [](int id) { return Archive::ObjectPtr<>(makeBuiltIn(id)); },
        database);
}

void ensureBuiltinCrossfadePaths(int database)
{
    CrossfadePath::createBuiltIn(database);
}
