/*
 * Streams a curve as its name and then the bare levels, without a count, and builds the built-in
 * curves from the shared tables.
 */
#include "lx_objects/dimmercurve.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 DimmerCurve::typeId() const
{
    return TypeCode;
}

DimmerCurve *DimmerCurve::clone() const
{
    return new DimmerCurve(*this);
}

void DimmerCurve::load(InStream &in)
{
    in >> name;
    for (quint8 &value : levels)
        in >> value;
}

void DimmerCurve::save(OutStream &out)
{
    out << name;
    for (quint8 value : levels)
        out << value;
}

// The caller owns the returned object; createBuiltIn wraps it in an ObjectPtr at once.
DimmerCurve *DimmerCurve::makeBuiltIn(int id)
{
    auto *curve = new DimmerCurve;
    curve->name = CurveTables::dimmerCurveName(id);
    curve->levels = CurveTables::dimmerCurveLevels(id);
    return curve;
}

void DimmerCurve::createBuiltIn(int database)
{
    CurveTables::addMissing(
        ArrayId, CurveTables::DimmerCurveCount, [](int id) { return Archive::ObjectPtr<>(makeBuiltIn(id)); },
        database);
}

void ensureBuiltinDimmerCurves(int database)
{
    DimmerCurve::createBuiltIn(database);
}
