/*
 * Streams a MIDI message as its two single bytes followed by the data vector as one element.
 */
#include "lx_objects/midimessage.h"

#include "lx_objects/recordstreaming.h"

void MidiMessage::load(InStream &in)
{
    in >> code >> value;
    Archive::readElement(in, data);
}

void MidiMessage::save(OutStream &out) const
{
    out << code << value;
    Archive::writeElement(out, data);
}
