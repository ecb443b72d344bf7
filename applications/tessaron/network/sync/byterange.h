#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstddef>
#include <string_view>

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
// - Of several ranges only the first satisfiable one is sent (no multipart answer); the
//   "Content-Range" of the reply names it, so a client asks again for the rest.
// - No satisfiable range at all: 416, "Content-Range: bytes */size".
struct ByteRange
{
    enum Kind { Whole, Partial, Unsatisfiable };

    Kind kind = Whole;
    // The bytes to send, first to last inclusive (Whole: the file; Unsatisfiable: none).
    qint64 first = 0;
    qint64 last = -1;

    static ByteRange answer(std::string_view rangeHeader, bool hasIfRange, qint64 fileSize);
    static ByteRange answer(const QByteArray &rangeHeader, bool hasIfRange, qint64 fileSize);

    qint64 length() const { return last - first + 1; }
    // "bytes first-last/size" or "bytes */size"; empty for Whole.
    QByteArray contentRange(qint64 fileSize) const;
    // The same into text (snprintf's rules): its length, or the length it needs.
    int formatContentRange(char *text, size_t size, qint64 fileSize) const;
};
