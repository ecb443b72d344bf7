/*
 * Streams a layout as a number, a name and its canvas settings. The settings sit between an
 * opening and a closing tag 169, which load and save must keep paired.
 */
#include "lx_objects/layout.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 Layout::typeId() const
{
    return TypeCode;
}

Layout *Layout::clone() const
{
    return new Layout(*this);
}

void Layout::load(InStream &in)
{
    in >> valueA >> name;
    in.readOpeningTag(LayoutProperties::TypeCode);
    properties.load(in);
    in.readClosingTag(LayoutProperties::TypeCode);
}

void Layout::save(OutStream &out)
{
    out << valueA << name;
    out.writeOpeningTag(LayoutProperties::TypeCode, true);
    properties.save(out);
    out.writeClosingTag(LayoutProperties::TypeCode);
}
