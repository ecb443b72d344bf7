/*
 * Keeps one bit per number and picks the next free one by searching upwards from a hint, wrapping
 * round at the end. Number 0 is reserved by clearing its bit, and the used count starts at 1 to
 * cover it. load() must read the fields in the order save() writes them.
 */
#include "utils/freeusernumbers.h"

#include "streams/instream.h"
#include "streams/outstream.h"

FreeUserNumbers::FreeUserNumbers(quint32 size) : m_size(size), m_free(size)
{
    m_free.set();
    if (size > 0)
        m_free.reset(0);
}

quint32 FreeUserNumbers::peek() const
{
    bitvector::size_type found = bitvector::npos;
    // claim() can count a number twice, so the count may reach m_size while bits are still free;
    // find_first() below then takes the lowest of them.
    if (m_usedCount != m_size) {
        found = m_free.find_next(m_hint);
        if (found == bitvector::npos)
            found = m_free.find_next(0);
    }
    if (found == bitvector::npos || found == 0)
        found = m_free.find_first();
    return found == bitvector::npos ? 0 : quint32(found);
}

quint32 FreeUserNumbers::allocate()
{
    const quint32 number = peek();
    if (number == 0)
        return 0;
    m_free.reset(number);
    ++m_usedCount;
    // With size 8, taking 7 puts the hint back to 0, so the next search starts at 1.
    m_hint = number == m_size - 1 ? 0 : number;
    return number;
}

void FreeUserNumbers::claim(quint32 n, bool moveHint)
{
    if (n >= m_size)
        return;
    m_free.reset(n);
    ++m_usedCount;
    if (moveHint)
        m_hint = n == m_size - 1 ? 0 : n;
}

void FreeUserNumbers::release(quint32 n)
{
    if (n >= m_size || m_free.test(n))
        return;
    m_free.set(n);
    --m_usedCount;
}

void FreeUserNumbers::load(InStream &stream)
{
    bitvector free;
    quint32 hint = 0;
    quint32 used = 0;
    quint32 size = 0;
    stream.readBitvector(free);
    stream >> hint >> used >> size;
    if (free.size() != size)
        stream.throwReadError();
    // The members change only after the size check has passed.
    m_free = std::move(free);
    m_hint = hint;
    m_usedCount = used;
    m_size = size;
}

void FreeUserNumbers::save(OutStream &stream) const
{
    stream.writeBitvector(m_free);
    stream << m_hint << m_usedCount << m_size;
}
