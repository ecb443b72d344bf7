#pragma once

#include <QtGlobal>

#include <map>
#include <set>

class InStream;
class OutStream;

// A set of id pairs in which each first and each second value occurs once: an insertion whose
// first or second value is already present is dropped.
class IdPairIndex
{
public:
    // False when the pair was dropped.
    bool insert(qint32 first, quint32 second);
    const std::map<qint32, quint32> &pairs() const { return m_pairs; }

    // uint32 count, then per pair int32 and uint32, in ascending signed order of first.
    void load(InStream &in);
    void save(OutStream &out) const;

private:
    std::map<qint32, quint32> m_pairs;
    std::set<quint32> m_seconds;
};
