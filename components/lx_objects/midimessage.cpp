#include "midimessage.h"

#include "recordstreaming.h"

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
