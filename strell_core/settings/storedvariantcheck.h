#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>

// Walks a value as QSettings stores it in its text files ("@Variant(...)", "@DateTime(...)": a
// QVariant in QDataStream form) without building it, and says whether Qt could build it within
// bounds. Qt 5's readers trust the counts they read: a list claiming 2^31 - 1 entries reserves
// them before reading one, and a list inside a list inside a list recurses once a level. So a value
// is refused when:
// - a count or a length claims more than what remains of the value could hold,
// - its lists and maps hold more than MaximumElements entries in all, or nest deeper than
//   MaximumDepth,
// - it holds a type whose reading cannot be bounded here: pictures, fonts, brushes, regular
//   expressions, JSON and CBOR values, types registered by name, anything unknown.
// The types the programs store (numbers, texts, byte arrays, lists, maps, dates and times, sizes,
// points, rectangles, colours) are all walked.
class StoredVariantCheck
{
public:
    static constexpr qint64 MaximumElements = 100'000;
    static constexpr int MaximumDepth = 32;

    // Why the value is refused; empty when it is sound. value holds the stream's bytes (anything
    // after the value, the closing parenthesis of the text form, is not read).
    static QString problem(const QByteArray &value, QDataStream::Version version);
};
