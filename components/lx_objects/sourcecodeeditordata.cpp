/*
 * Streams three values in one fixed order that load and save must share.
 */
#include "lx_objects/sourcecodeeditordata.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void SourceCodeEditorData::load(InStream &in)
{
    in >> value1 >> value2 >> value3;
}

void SourceCodeEditorData::save(OutStream &out) const
{
    out << value1 << value2 << value3;
}
