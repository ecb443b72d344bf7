#pragma once

#include "utils/bitvector.h"

#include <QtGlobal>

#include <map>
#include <vector>

class InStream;
class OutStream;

// The per-key selections of a look (registered as "Look" with its own code): lists of a
// value and a bit set under signed keys.
struct LookKeyMap
{
    static constexpr quint32 TypeCode = 298;
    static quint32 typeId() { return TypeCode; }

    struct Selection
    {
        qint32 value = 0;
        bitvector bits;
    };

    std::map<qint32, std::vector<Selection>> entries;

    // Some versions hold exactly one entry without a count.
    void load(InStream &in);
    void save(OutStream &out) const;
};
