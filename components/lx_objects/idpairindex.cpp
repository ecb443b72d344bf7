/*
 * Keeps pairs unique on both sides: m_seconds mirrors the second values of m_pairs, so both checks
 * are lookups.
 */
#include "lx_objects/idpairindex.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

bool IdPairIndex::insert(qint32 first, quint32 second)
{
    // After 1, 7 both 1, 8 and 2, 7 are refused.
    if (m_pairs.count(first) || m_seconds.count(second))
        return false;
    m_pairs.emplace(first, second);
    m_seconds.insert(second);
    return true;
}

void IdPairIndex::load(InStream &in)
{
    m_pairs.clear();
    m_seconds.clear();
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        qint32 first = 0;
        quint32 second = 0;
        in >> first >> second;
        // Stored duplicates are dropped, so fewer pairs than count may remain.
        insert(first, second);
    }
}

void IdPairIndex::save(OutStream &out) const
{
    out << quint32(m_pairs.size());
    for (const auto &[first, second] : m_pairs)
        out << first << second;
}
