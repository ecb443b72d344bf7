#pragma once

#include <QString>

#include <vector>

class InStream;
class OutStream;

// One part of a dynamic text: a kind and its text.
struct DynamicTextPart
{
    static constexpr quint32 TypeCode = 198;
    static quint32 typeId() { return TypeCode; }

    quint8 partKind = 0;
    QString partText;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// The text of a text element: a plain text and the list of its parts.
struct DynamicText
{
    static constexpr quint32 TypeCode = 197;
    static quint32 typeId() { return TypeCode; }

    QString text;
    std::vector<DynamicTextPart> parts;

    // The fields between the tags 197.
    void load(InStream &in);
    void save(OutStream &out) const;
};
