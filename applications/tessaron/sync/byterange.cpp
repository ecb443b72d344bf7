/*
 * Turns a Range header into the bytes to send and formats the matching Content-Range text. The
 * header is split at its commas, and each item goes through parseSpec and then select. Bad syntax
 * in the first makes the whole file the answer, while a range refused by the second is merely
 * dropped. Two or more selected ranges pass through coalesced before the answer's kind is settled.
 * The string views point into the caller's header, which must stay alive during the call.
 */
#include "sync/byterange.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <numeric>
#include <optional>

// The header is read in place, without copies: it is parsed for every range request of every
// controller.
namespace {

constexpr size_t maxDigits = 18; // stays below 2^63

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A decimal number of digits only; none for an empty or too long text or any other character.
std::optional<qint64> number(std::string_view text)
{
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Cannot overflow: the length check above keeps the value below 10^18.
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Spec
{
    std::optional<qint64> first;
    std::optional<qint64> last; // with no first: the suffix length
};

std::optional<Spec> parseSpec(std::string_view item)
{
    const size_t dash = item.find('-');
    // A second dash is refused, so "1-2-3" and "--5" fail here.
    if (dash == std::string_view::npos || item.find('-', dash + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view before = item.substr(0, dash);
    const std::string_view after = item.substr(dash + 1);
    Spec spec;
    // An empty side stays unset, but text that is no number fails the item: "5-" sets only first,
    // "-5" only last, and "5-x" is refused.
    if (!before.empty() && !(spec.first = number(before)))
        return std::nullopt;
    if (!after.empty() && !(spec.last = number(after)))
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
        // With size 1000, "-200" gives 800 to 999; "-5000" is cut to 1000 first, so the start
        // cannot turn negative.
        range.first = size - std::min(*spec.last, size);
        range.last = size - 1;
        return range;
    }
    // An empty file stops here too, so size - 1 below is never negative. A reversed "9-5" counts
    // as unsatisfiable, not as bad syntax, and leaves the other ranges in force.
    if (*spec.first >= size || (spec.last && *spec.last < *spec.first))
        return std::nullopt;
    range.first = *spec.first;
    range.last = spec.last ? std::min(*spec.last, size - 1) : size - 1;
    return range;
}

bool isBytesUnit(std::string_view unit)
{
    constexpr std::string_view bytes = "bytes";
    // The sizes are compared first because std::equal gets no end for the second text. The cast is
    // needed since tolower is undefined for negative char values.
    return unit.size() == bytes.size()
        && std::equal(unit.begin(), unit.end(), bytes.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Joins the spans that overlap or touch; each union takes the place of its earliest span.
std::vector<ByteRange::Span> coalesced(const std::vector<ByteRange::Span> &spans)
{
    std::vector<size_t> order(spans.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Indexes are sorted instead of spans, so that each span's place in the request survives.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return spans[a].first < spans[b].first; });
    struct Group
    {
        ByteRange::Span span;
        size_t place;
    };
    std::vector<Group> groups;
    for (const size_t index : order) {
        const ByteRange::Span &span = spans[index];
        // The + 1 joins touching spans: 0-99 and 100-199 become 0-199. It cannot overflow, as
        // select keeps last below the file size.
        if (!groups.empty() && span.first <= groups.back().span.last + 1) {
            Group &group = groups.back();
            // A span may lie wholly inside the group, so the larger end is kept.
            group.span.last = std::max(group.span.last, span.last);
            group.place = std::min(group.place, index);
        } else {
            groups.push_back({span, index});
        }
    }
    // Back to request order: 500-599, 0-99, 550-699 gives 500-699 and then 0-99.
    std::sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.place < b.place; });
    std::vector<ByteRange::Span> result;
    result.reserve(groups.size());
    for (const Group &group : groups)
        result.push_back(group.span);
    return result;
}

} // namespace

ByteRange ByteRange::answer(std::string_view rangeHeader, bool hasIfRange, qint64 fileSize)
{
    ByteRange whole;
    whole.last = fileSize - 1;
    const std::string_view header = trimmedBlanks(rangeHeader);
    const size_t equals = header.find('=');
    if (hasIfRange || equals == std::string_view::npos || !isBytesUnit(trimmedBlanks(header.substr(0, equals))))
        return whole;

    ByteRange none;
    none.kind = Unsatisfiable;
    // A single range, the usual request, allocates nothing; spans holds them once there are two.
    std::optional<ByteRange> chosen;
    std::vector<Span> spans;
    int specs = 0;
    std::string_view rest = header.substr(equals + 1);
    for (;;) {
        const size_t comma = rest.find(',');
        const std::string_view item = trimmedBlanks(rest.substr(0, comma));
        if (!item.empty()) {
            const auto spec = parseSpec(item);
            if (!spec)
                return whole;
            // Unsatisfiable ranges count towards the limit as well; empty items do not.
            if (++specs > maxRanges)
                return none;
            if (const auto selected = select(*spec, fileSize)) {
                if (!chosen) {
                    chosen = selected;
                } else {
                    // The first range is moved in ahead of the second, so the indexes coalesced
                    // sees follow the request.
                    if (spans.empty())
                        spans.push_back({chosen->first, chosen->last});
                    spans.push_back({selected->first, selected->last});
                }
            }
        }
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    if (specs == 0)
        return whole;
    if (!chosen)
        return none;
    if (spans.empty())
        return *chosen;
    ByteRange several;
    several.parts = coalesced(spans);
    several.kind = several.parts.size() > 1 ? Multipart : Partial;
    several.first = several.parts.front().first;
    several.last = several.parts.front().last;
    // Ranges joined into one, such as 0-99,100-199, leave first and last to describe the answer
    // alone.
    if (several.kind == Partial)
        several.parts.clear();
    return several;
}

ByteRange ByteRange::answer(const QByteArray &rangeHeader, bool hasIfRange, qint64 fileSize)
{
    return answer(std::string_view(rangeHeader.constData(), size_t(rangeHeader.size())), hasIfRange, fileSize);
}

int ByteRange::formatContentRange(char *text, size_t size, qint64 fileSize) const
{
    switch (kind) {
    case Whole:
        return size > 0 ? (text[0] = '\0', 0) : -1;
    case Partial:
    case Multipart:
        return std::snprintf(text, size, "bytes %lld-%lld/%lld", static_cast<long long>(first),
                             static_cast<long long>(last), static_cast<long long>(fileSize));
    case Unsatisfiable:
        break;
    }
    return std::snprintf(text, size, "bytes */%lld", static_cast<long long>(fileSize));
}

QByteArray ByteRange::contentRange(qint64 fileSize) const
{
    // Room enough: three 64-bit numbers of at most 20 characters and 8 fixed ones make 68, plus
    // the terminator.
    char text[80];
    const int length = formatContentRange(text, sizeof text, fileSize);
    return length > 0 ? QByteArray(text, length) : QByteArray();
}
