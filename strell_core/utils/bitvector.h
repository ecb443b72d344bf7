#pragma once

#include <QByteArray>
#include <QMetaType>

#include <boost/dynamic_bitset.hpp>

#include <cstdint>

// A growable bit set over 32-bit words (bit i in word i / 32, least significant bit first).
// It is the standard dynamic bit set with a few additions: a constructor that sets one bit,
// a test that is safe beyond the size, a walk over runs of set bits, and the byte form used
// by the archive streams. Bits at or beyond size() are always 0.
class bitvector : public boost::dynamic_bitset<uint32_t>
{
public:
    using Base = boost::dynamic_bitset<uint32_t>;
    static constexpr uint32_t NoBit = uint32_t(-1);

    // count bits, all clear; when bit is below count, that bit is set.
    explicit bitvector(uint64_t count = 0, uint32_t bit = NoBit);
    bitvector(const Base &other) : Base(other) {}
    bitvector(Base &&other) noexcept : Base(std::move(other)) {}

    // False for any index at or beyond the size.
    bool test(uint64_t i) const { return i < size() && Base::test(size_type(i)); }

    // Calls f(first, last) once per maximal run of consecutive set bits, ascending.
    template <typename F>
    void forEachRun(F &&f) const
    {
        size_type first = find_first();
        while (first != npos) {
            size_type last = first;
            size_type next = find_next(last);
            while (next == last + 1) {
                last = next;
                next = find_next(last);
            }
            f(uint64_t(first), uint64_t(last));
            first = next;
        }
    }

    // Byte form: ceil(size / 8) bytes, bit i in byte i / 8 at bit position i mod 8.
    QByteArray toBytes() const;
    // Builds a set of count bits from the byte form; bytes missing at the end read as 0 and
    // bits beyond count are ignored.
    static bitvector fromBytes(uint64_t count, const QByteArray &bytes);
    static uint64_t byteCount(uint64_t bitCount) { return (bitCount + 7) / 8; }
};

Q_DECLARE_METATYPE(bitvector)
