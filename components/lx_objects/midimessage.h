#pragma once

#include <QtGlobal>

#include <vector>

class InStream;
class OutStream;

// A MIDI message of a trigger event or action; carried unchanged.
struct MidiMessage
{
    static constexpr quint32 TypeCode = 163;
    static quint32 typeId() { return TypeCode; }

    quint8 code = 255;
    quint8 value = 0;
    std::vector<quint8> data;

    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator==(const MidiMessage &a, const MidiMessage &b)
    {
        return a.code == b.code && a.value == b.value && a.data == b.data;
    }
};
