/*
 * Turns a Range header into the one span of bytes to send. The header is split at its commas, each
 * item is parsed into a Spec, and the first Spec that fits the file size is chosen. Syntax and fit
 * are kept apart: a malformed item gives the whole file, while well-formed items that all miss the
 * file give Unsatisfiable.
 */
#include "byterange.h"

#include <optional>

namespace {

constexpr int maxDigits = 18; // stays below 2^63

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmedBlanks(const QByteArray &text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// A decimal number of digits only; none for an empty or too long text or any other character.
std::optional<qint64> number(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // At most 18 digits reach this sum, so it peaks at 999999999999999999 and cannot overflow.
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Spec
{
    std::optional<qint64> first;
    std::optional<qint64> last; // with no first: the suffix length
};

std::optional<Spec> parseSpec(const QByteArray &item)
{
    const int dash = item.indexOf('-');
    // Exactly one dash is allowed, which rejects "1-2-3" and also any negative number such as
    // "5--2".
    if (dash < 0 || item.indexOf('-', dash + 1) >= 0)
        return std::nullopt;
    const QByteArray before = item.left(dash);
    const QByteArray after = item.mid(dash + 1);
    Spec spec;
    // An empty side stays unset, but a side with text that is no number rejects the item. "-500"
    // leaves first unset and puts 500 in last.
    if (!before.isEmpty() && !(spec.first = number(before)))
        return std::nullopt;
    if (!after.isEmpty() && !(spec.last = number(after)))
        return std::nullopt;
    if (!spec.first && !spec.last)
        return std::nullopt;
    return spec;
}

// The bytes spec selects of a file of size bytes, or none when it is not satisfiable.
std::optional<ByteRange> select(const Spec &spec, qint64 size)
{
    ByteRange range;
    range.kind = ByteRange::Partial;
    if (!spec.first) {
        if (*spec.last == 0 || size == 0)
            return std::nullopt;
        // With size 1000, "-200" gives 800 to 999, and "-5000" is cut to 1000 and gives 0 to 999.
        range.first = size - std::min(*spec.last, size);
        range.last = size - 1;
        return range;
    }
    // An empty file fails here for every first byte, since even 0 >= 0.
    if (*spec.first >= size || (spec.last && *spec.last < *spec.first))
        return std::nullopt;
    range.first = *spec.first;
    range.last = spec.last ? std::min(*spec.last, size - 1) : size - 1;
    return range;
}

} // namespace

ByteRange ByteRange::answer(const QByteArray &rangeHeader, bool hasIfRange, qint64 fileSize)
{
    ByteRange whole;
    whole.last = fileSize - 1;
    const QByteArray header = trimmedBlanks(rangeHeader);
    const int equals = header.indexOf('=');
    if (hasIfRange || equals < 0 || trimmedBlanks(header.left(equals)).toLower() != "bytes")
        return whole;

    std::optional<ByteRange> chosen;
    bool anySpec = false;
    for (const QByteArray &part : header.mid(equals + 1).split(',')) {
        const QByteArray item = trimmedBlanks(part);
        if (item.isEmpty())
            continue;
        const auto spec = parseSpec(item);
        // The loop runs on after a range is chosen so that a bad later item still counts:
        // "bytes=0-9,x" sends the whole file.
        if (!spec)
            return whole;
        anySpec = true;
        if (!chosen)
            chosen = select(*spec, fileSize);
    }
    // "bytes=" or "bytes=,," names no range at all, which is not the same as an unsatisfiable one.
    if (!anySpec)
        return whole;
    if (chosen)
        return *chosen;
    ByteRange none;
    // first and last keep their defaults 0 and -1, so length() is 0.
    none.kind = Unsatisfiable;
    return none;
}

QByteArray ByteRange::contentRange(qint64 fileSize) const
{
    switch (kind) {
    case Whole:
        return QByteArray();
    case Partial:
        return "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
            + QByteArray::number(fileSize);
    case Unsatisfiable:
        break;
    }
    return "bytes */" + QByteArray::number(fileSize);
}
