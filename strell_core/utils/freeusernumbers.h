#pragma once

#include "utils/bitvector.h"

class InStream;
class OutStream;

// Hands out small user-visible numbers (playlist numbers) from 1 to size - 1; 0 is never handed
// out and means no number. A bit per number tells it is free; the search for the next number
// starts after the last one taken, so a released number comes back only once the numbers above
// it are used up. Stored as a record (code 254).
class FreeUserNumbers
{
public:
    static constexpr quint32 TypeCode = 254;
    static quint32 typeId() { return TypeCode; }
    static constexpr quint32 DefaultSize = 65536;

    explicit FreeUserNumbers(quint32 size = DefaultSize);

    // The number allocate() would take; 0 when none is free.
    quint32 peek() const;
    // Takes the next free number; 0 when none is free.
    quint32 allocate();
    // Marks n used (whether or not it was free) and counts it; with moveHint the search goes on
    // after n. Numbers beyond the size are ignored.
    void claim(quint32 n, bool moveHint);
    // Frees n when it is in use.
    void release(quint32 n);

    bool isFree(quint32 n) const { return m_free.test(n); }
    quint32 hint() const { return m_hint; }
    quint32 usedCount() const { return m_usedCount; }
    quint32 size() const { return m_size; }

    // A stored set whose bit count differs from the stored size is damaged.
    void load(InStream &stream);
    void save(OutStream &stream) const;

private:
    quint32 m_hint = 0;
    quint32 m_usedCount = 1;
    quint32 m_size = 0;
    bitvector m_free;
};
