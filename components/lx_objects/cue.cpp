/*
 * Streams a cue as look, macros and value, and brings the macros of streams up to version 90 into
 * the present form. Saving knows only the present form.
 */
#include "lx_objects/cue.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void Cue::load(InStream &in)
{
    Archive::readRecord(in, look);
    macros.clear();
    if (in.version() > 90) {
        Archive::readElement(in, macros);
    } else {
        in >> cueValue; // superseded by the value at the end
        quint16 count = 0;
        in >> count;
        // Checked before the resize, which allocates for the count.
        in.checkCount(count);
        macros.resize(count);
        for (CueMacro &macro : macros)
            macro.loadOldForm(in);
    }
    in >> cueValue;
}

void Cue::save(OutStream &out) const
{
    Archive::writeRecord(out, look);
    Archive::writeElement(out, macros);
    out << cueValue;
}
