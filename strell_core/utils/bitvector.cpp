/*
 * Builds bit sets and converts them to and from bytes by shifting 32-bit words, so the byte form
 * does not depend on the machine's byte order.
 */
#include "utils/bitvector.h"

#include <algorithm>
#include <vector>

bitvector::bitvector(uint64_t count, uint32_t bit)
    : Base(size_type(count))
{
    if (bit != NoBit && bit < count)
        set(bit);
}

QByteArray bitvector::toBytes() const
{
    QByteArray bytes(int(byteCount(size())), '\0');
    std::vector<uint32_t> words;
    words.reserve(num_blocks());
    boost::to_block_range(*this, std::back_inserter(words));
    // Example: 10 bits with bits 0 and 9 set form the word 0x201, giving the bytes 01 02.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((words[size_t(i) / 4] >> ((i % 4) * 8)) & 0xff);
    return bytes;
}

bitvector bitvector::fromBytes(uint64_t count, const QByteArray &bytes)
{
    bitvector result(count);
    std::vector<uint32_t> words(result.num_blocks(), 0);
    const size_t usable = size_t(std::min<uint64_t>(uint64_t(bytes.size()), byteCount(count)));
    for (size_t i = 0; i < usable; ++i)
        words[i / 4] |= uint32_t(uint8_t(bytes[int(i)])) << ((i % 4) * 8);
    // Clears bits past count, which the base class requires to be 0: count 10 keeps the mask
    // 0x3FF. A multiple of 32 fills its last word and needs no mask.
    if (count % 32 != 0 && !words.empty())
        words.back() &= (uint32_t(1) << (count % 32)) - 1;
    boost::from_block_range(words.begin(), words.end(), result);
    return result;
}
