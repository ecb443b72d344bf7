/*
 * Streams the project's general properties. Loading tests the stream's version for each field
 * added over time and leaves a missing one at its present value; saving writes the full set in the
 * same order.
 */
#include "lx_objects/projectproperties.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 ProjectProperties::typeId() const
{
    return TypeCode;
}

ProjectProperties *ProjectProperties::clone() const
{
    return new ProjectProperties(*this);
}

void ProjectProperties::load(InStream &in)
{
    const quint16 v = in.version();
    in >> name >> displayName >> textA >> textB;
    if (v >= 80)
        in >> valueA;
    if (v >= 120)
        in >> valueB;
    location.load(in);
    // Older versions stored the longitude's hemisphere the other way round.
    if (v < 35)
        location.longitude.flag = location.longitude.flag == 0 ? 1 : 0;
    // Read as unsigned and converted, so 0xFFFFFFFF becomes -1.
    quint32 controller = 0;
    in >> controller >> valueC;
    defaultController = qint32(controller);
    if (v >= 190)
        in >> flagA;
    if (v >= 22)
        in >> valueD;
    in >> hexFormat1 >> hexFormat2 >> colour1 >> colour2;
    if (v >= 100)
        in >> valueE;
    // The checks follow the order of the fields in the stream, not that of the versions: the pair
    // from 271 comes before the fields from 261 and 259. Sorting them would misread the stream.
    if (v >= 271)
        in >> textC >> textD;
    if (v >= 261)
        in >> textE;
    if (v >= 259)
        in >> textF;
    in.readOpeningTag(LayoutProperties::TypeCode);
    layout.load(in);
    in.readClosingTag(LayoutProperties::TypeCode);
}

void ProjectProperties::save(OutStream &out)
{
    // Nothing is conditional here, so the output matches what load() expects from version 271 on.
    out << name << displayName << textA << textB << valueA << valueB;
    location.save(out);
    out << quint32(defaultController) << valueC << flagA << valueD << hexFormat1 << hexFormat2 << colour1 << colour2
        << valueE << textC << textD << textE << textF;
    out.writeOpeningTag(LayoutProperties::TypeCode, true);
    layout.save(out);
    out.writeClosingTag(LayoutProperties::TypeCode);
}
