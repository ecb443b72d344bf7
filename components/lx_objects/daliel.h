#pragma once

#include <QtGlobal>

#include <map>

class InStream;
class OutStream;

// The DALI part of a show scene: values by key, a byte and a flag; carried unchanged.
struct DaliEl
{
    static constexpr quint32 TypeCode = 275;
    static constexpr quint32 OldElementCode = 408; // the element form of version-194 streams
    static quint32 typeId() { return TypeCode; }

    std::map<quint8, quint8> values;
    quint8 byteValue = 255;
    bool flag = false;

    // The fields between the tags 275, in the form of the stream's version.
    void load(InStream &in);
    void save(OutStream &out) const;
};
