#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// Editor state the trigger view's GUI state keeps per script; carried unchanged.
struct SourceCodeEditorData
{
    static constexpr quint32 TypeCode = 285;
    static quint32 typeId() { return TypeCode; }

    qint32 value1 = 0;
    qint32 value2 = -1;
    qint32 value3 = -1;

    void load(InStream &in);
    void save(OutStream &out) const;
};
