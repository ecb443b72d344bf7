#pragma once

#include "utils/bitvector.h"

#include <QMetaType>

#include <map>

// Which objects changed, per array: array id -> a bit per object id. A set grows to the highest
// id marked.
using IdChangeSet = std::map<quint32, bitvector>;

namespace IdChangeSets {
inline void mark(IdChangeSet &set, quint32 arrayId, quint32 objectId)
{
    bitvector &bits = set[arrayId];
    if (objectId >= bits.size())
        bits.resize(size_t(objectId) + 1);
    bits.set(objectId);
}
} // namespace IdChangeSets

Q_DECLARE_METATYPE(IdChangeSet)
