#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstddef>
#include <string_view>
#include <vector>

// What to send of a file of a known size for a request's "Range" and "If-Range" headers.
//
// Rules for the header, which comes from the network:
// - Only the unit "bytes" counts (case-insensitive); any other unit, a header that does not
//   parse, a number with more than 18 digits or an "If-Range" beside it: the whole file.
// - The ranges are "first-last", "first-" or "-suffix", separated by commas with optional
//   blanks; empty items between commas are skipped.
// - A range is satisfiable when its first byte lies inside the file ("first-last" also needs
//   first <= last) or, for a suffix, when the suffix and the file are not empty. The last byte is
//   cut to the file's end; a suffix longer than the file is the whole file.
// - Several satisfiable ranges are sent as the parts of one multipart answer. Ranges that overlap
//   or touch are joined into one part, which takes the place of the earliest of them; the parts
//   keep the order of the request. What is left as one range is a plain partial answer.
// - More than maxRanges ranges in one header are refused like an unsatisfiable one: no client
//   of ours asks for so many (zsync asks for at most 20), and each part costs a header and a
//   read.
// - No satisfiable range at all: 416, "Content-Range: bytes */size".
struct ByteRange
{
    enum Kind { Whole, Partial, Multipart, Unsatisfiable };

    static constexpr int maxRanges = 256;

    struct Span
    {
        qint64 first;
        qint64 last;
    };

    Kind kind = Whole;
    // The bytes to send, first to last inclusive (Whole: the file; Multipart: the first part;
    // Unsatisfiable: none).
    qint64 first = 0;
    qint64 last = -1;
    // Multipart: every part in the order it is sent, none overlapping or touching another.
    std::vector<Span> parts;

    static ByteRange answer(std::string_view rangeHeader, bool hasIfRange, qint64 fileSize);
    static ByteRange answer(const QByteArray &rangeHeader, bool hasIfRange, qint64 fileSize);

    qint64 length() const { return last - first + 1; }
    // "bytes first-last/size" or "bytes */size"; empty for Whole; the first part for Multipart.
    QByteArray contentRange(qint64 fileSize) const;
    // The same into text (snprintf's rules): its length, or the length it needs.
    int formatContentRange(char *text, size_t size, qint64 fileSize) const;
};
