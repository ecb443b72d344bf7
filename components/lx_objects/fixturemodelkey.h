#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// The identity of a fixture type: bits 0-14 a custom-model number (0 for built-in types), bits
// 15-24 a manufacturer, bits 25-31 a model. -1 is no type.
struct FixtureModelKey
{
    static constexpr quint32 TypeCode = 421;
    static constexpr quint32 None = quint32(-1);

    quint32 value = None;

    quint32 keyPartA() const { return value & 0x7FFF; }
    quint32 keyPartB() const { return (value >> 15) & 0x3FF; }
    quint32 keyPartC() const { return value >> 25; }

    friend bool operator==(FixtureModelKey a, FixtureModelKey b) { return a.value == b.value; }
    friend bool operator!=(FixtureModelKey a, FixtureModelKey b) { return a.value != b.value; }
};

// The key's body in the form of the stream's version (three uint16 from 266, two before); the
// caller handles the tags.
void readFixtureModelKey(InStream &in, FixtureModelKey &key);
// Always the three-uint16 form.
void writeFixtureModelKey(OutStream &out, const FixtureModelKey &key);

// The key as records embed it: between tags 421 from version 264, bare before.
void readEmbeddedFixtureModelKey(InStream &in, FixtureModelKey &key);
void writeEmbeddedFixtureModelKey(OutStream &out, const FixtureModelKey &key);
