/*
 * Feeds ByteRange::answer() a header, an If-Range flag and a file size, and checks the kind of
 * answer, the byte positions and the Content-Range text. Two table-driven tests divide the work:
 * answer() takes headers that lead to the whole file, one range or a refusal, and severalRanges()
 * takes lists that are merged, ordered and limited. Positions are inclusive at both ends, so a
 * 3000-byte file ends at 2999. A new rule is covered by adding a row to the matching data method.
 */
#include "sync/byterange.h"

#include <QtTest>

// The "Range" header rules, one broken or stretched rule per row; the HTTP side is proven with
// curl in tst_syncserver.
class tst_ByteRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answer_data();
    void answer();
    void severalRanges_data();
    void severalRanges();
};

void tst_ByteRange::answer_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("ifRange");
    QTest::addColumn<qint64>("size");
    // This column and the ones below hold the expected answer. Rows that expect Unsatisfiable fill
    // first and last with 0 and -1, but answer() does not compare those two.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<QByteArray>("contentRange");

    // Copied to int because the column is declared as int and QTest wants the exact column type in
    // a row; the test casts range.kind in the same way.
    const int whole = ByteRange::Whole;
    const int partial = ByteRange::Partial;
    const int none = ByteRange::Unsatisfiable;
    // A whole answer still carries a span, 0 to size - 1, but its Content-Range text is empty.
    QTest::newRow("no header") << QByteArray() << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    QTest::newRow("inside") << QByteArray("bytes=0-2047") << false << qint64(3000) << partial << qint64(0) << qint64(2047) << QByteArray("bytes 0-2047/3000");
    // The last position is cut to the end of the file: 4095 becomes 2999, which leaves 952 bytes.
    QTest::newRow("last past the end") << QByteArray("bytes=2048-4095") << false << qint64(3000) << partial << qint64(2048) << qint64(2999) << QByteArray("bytes 2048-2999/3000");
    QTest::newRow("open end") << QByteArray("bytes=2990-") << false << qint64(3000) << partial << qint64(2990) << qint64(2999) << QByteArray("bytes 2990-2999/3000");
    // Position 3000 is one past the last byte, so there is nothing to send; the refusal gives the
    // size after an asterisk.
    QTest::newRow("first at the end") << QByteArray("bytes=3000-3100") << false << qint64(3000) << none << qint64(0) << qint64(-1) << QByteArray("bytes */3000");
    QTest::newRow("open end at the end") << QByteArray("bytes=3000-") << false << qint64(3000) << none << qint64(0) << qint64(-1) << QByteArray("bytes */3000");
    // A reversed range is refused, not ignored as the malformed headers further down are.
    QTest::newRow("last before first") << QByteArray("bytes=100-50") << false << qint64(3000) << none << qint64(0) << qint64(-1) << QByteArray("bytes */3000");
    // A suffix counts from the end, so its first byte is 3000 - 100 = 2900. One longer than the
    // file starts at 0, and one of no bytes is refused.
    QTest::newRow("suffix") << QByteArray("bytes=-100") << false << qint64(3000) << partial << qint64(2900) << qint64(2999) << QByteArray("bytes 2900-2999/3000");
    QTest::newRow("suffix longer than the file") << QByteArray("bytes=-4000") << false << qint64(3000) << partial << qint64(0) << qint64(2999) << QByteArray("bytes 0-2999/3000");
    QTest::newRow("empty suffix") << QByteArray("bytes=-0") << false << qint64(3000) << none << qint64(0) << qint64(-1) << QByteArray("bytes */3000");
    QTest::newRow("suffix of an empty file") << QByteArray("bytes=-5") << false << qint64(0) << none << qint64(0) << qint64(-1) << QByteArray("bytes */0");
    // 5000 lies past the end and is dropped; the single range left, the last 10 bytes, makes a
    // plain partial answer.
    QTest::newRow("first that fits of several") << QByteArray("bytes=5000-,-10") << false << qint64(3000) << partial << qint64(2990) << qint64(2999) << QByteArray("bytes 2990-2999/3000");
    QTest::newRow("none of several fits") << QByteArray("bytes=5000-,4000-4100") << false << qint64(3000) << none << qint64(0) << qint64(-1) << QByteArray("bytes */3000");
    // The case of the unit, blanks and empty list items are tolerated, so 5-6 is the one range
    // here.
    QTest::newRow("blanks and empty items") << QByteArray(" Bytes = , 5-6 ,") << false << qint64(3000) << partial << qint64(5) << qint64(6) << QByteArray("bytes 5-6/3000");
    // From here to "bad item after a good one" the header is foreign or malformed, and is then
    // ignored as a whole: the file is sent in full instead of being refused.
    QTest::newRow("another unit") << QByteArray("items=0-5") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    QTest::newRow("no equals sign") << QByteArray("bytes 0-5") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    QTest::newRow("no ranges") << QByteArray("bytes=") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    QTest::newRow("dash alone") << QByteArray("bytes=-") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    QTest::newRow("letter in a number") << QByteArray("bytes=1a-5") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    QTest::newRow("sign in a number") << QByteArray("bytes=+1-5") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    QTest::newRow("two dashes") << QByteArray("bytes=1-2-3") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    // One malformed item voids the good one beside it, whereas an item that is merely out of range
    // is dropped alone.
    QTest::newRow("bad item after a good one") << QByteArray("bytes=0-5,x") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    // The value, 10 to the power of 18, would still fit a qint64, so the limit is on the number of
    // digits. With 18 digits, in the next row, the number is read and cut to 2999.
    QTest::newRow("19 digits") << QByteArray("bytes=0-1000000000000000000") << false << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    QTest::newRow("18 digits") << QByteArray("bytes=0-999999999999999999") << false << qint64(3000) << partial << qint64(0) << qint64(2999) << QByteArray("bytes 0-2999/3000");
    QTest::newRow("beside If-Range") << QByteArray("bytes=0-5") << true << qint64(3000) << whole << qint64(0) << qint64(2999) << QByteArray();
    // An empty file has its last position at -1, so that the length comes out as -1 - 0 + 1 = 0.
    QTest::newRow("empty file, no range") << QByteArray() << false << qint64(0) << whole << qint64(0) << qint64(-1) << QByteArray();
}

void tst_ByteRange::answer()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, ifRange);
    QFETCH(qint64, size);
    QFETCH(int, kind);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(QByteArray, contentRange);

    const ByteRange range = ByteRange::answer(header, ifRange, size);
    QCOMPARE(int(range.kind), kind);
    if (range.kind != ByteRange::Unsatisfiable) {
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
        QCOMPARE(range.length(), last - first + 1);
    }
    QCOMPARE(range.contentRange(size), contentRange);
}

namespace {

// count one-byte ranges, step bytes apart from 0, as "first-last" joined by commas.
QByteArray spans(int count, int step)
{
    // For example, spans(3, 2) gives "0-0,2-2,4-4". A step of 2 leaves a byte between neighbours
    // so that they cannot merge; a step of 0 repeats "0-0".
    QByteArrayList items;
    for (int i = 0; i < count; ++i)
        items << QByteArray::number(i * step) + '-' + QByteArray::number(i * step);
    return items.join(',');
}

} // namespace

void tst_ByteRange::severalRanges_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("kind");
    // The parts sent, as "first-last" joined by commas; for a plain partial answer its range.
    QTest::addColumn<QByteArray>("parts");

    const int partial = ByteRange::Partial;
    const int multipart = ByteRange::Multipart;
    const int none = ByteRange::Unsatisfiable;
    QTest::newRow("two in order") << QByteArray("bytes=10-19, 100-199") << multipart << QByteArray("10-19,100-199");
    QTest::newRow("out of order") << QByteArray("bytes=100-199,10-19") << multipart << QByteArray("100-199,10-19");
    // The ranges share bytes 100 to 150, so their union is one range and the answer is a plain
    // partial one, not a multipart one.
    QTest::newRow("overlapping") << QByteArray("bytes=10-150,100-199") << partial << QByteArray("10-199");
    // Byte 20 follows byte 19 directly, so the ranges join although they neither overlap nor come
    // in order. In the next row byte 20 is missing between them, and they stay apart.
    QTest::newRow("touching") << QByteArray("bytes=20-29,10-19") << partial << QByteArray("10-29");
    QTest::newRow("one byte apart") << QByteArray("bytes=10-19,21-29") << multipart << QByteArray("10-19,21-29");
    QTest::newRow("the same twice") << QByteArray("bytes=5-9,5-9") << partial << QByteArray("5-9");
    // 15-30 and 10-19 become 10-30, which stands where 15-30 stood, the earlier of the two in the
    // header. The order asked for is otherwise kept.
    QTest::newRow("union in its earliest place") << QByteArray("bytes=2000-2099,15-30,10-19") << multipart
                                                 << QByteArray("2000-2099,10-30");
    QTest::newRow("inside another") << QByteArray("bytes=0-999,1500-1599,200-300") << multipart << QByteArray("0-999,1500-1599");
    QTest::newRow("unsatisfiable ones dropped") << QByteArray("bytes=10-19,5000-6000,100-109") << multipart
                                                << QByteArray("10-19,100-109");
    // In 3000 bytes the suffix is 2990-2999 and the open range 2980-2999. Their union takes the
    // first place, ahead of 0-9.
    QTest::newRow("suffix and open end") << QByteArray("bytes=-10,0-9,2980-") << multipart << QByteArray("2980-2999,0-9");
    // The suffix covers the file and swallows 10-19, yet the answer stays a partial one, not a
    // whole one.
    QTest::newRow("suffix past the start") << QByteArray("bytes=-5000,10-19") << partial << QByteArray("0-2999");
    QTest::newRow("as many as allowed") << "bytes=" + spans(ByteRange::maxRanges, 2) << multipart
                                        << spans(ByteRange::maxRanges, 2);
    QTest::newRow("empty items not counted") << "bytes=," + spans(ByteRange::maxRanges, 2) + ",," << multipart
                                             << spans(ByteRange::maxRanges, 2);
    QTest::newRow("one too many") << "bytes=" + spans(ByteRange::maxRanges + 1, 2) << none << QByteArray();
    // The limit counts the ranges as listed, before merging: these would all merge into 0-0 and
    // are refused all the same.
    QTest::newRow("too many, all the same") << "bytes=" + spans(ByteRange::maxRanges + 1, 0) << none << QByteArray();
}

void tst_ByteRange::severalRanges()
{
    QFETCH(QByteArray, header);
    QFETCH(int, kind);
    QFETCH(QByteArray, parts);

    const qint64 size = 3000;
    const ByteRange range = ByteRange::answer(header, false, size);
    QCOMPARE(int(range.kind), kind);
    if (range.kind == ByteRange::Unsatisfiable) {
        QCOMPARE(range.contentRange(size), QByteArray("bytes */3000"));
        return;
    }
    // Brings both kinds of answer into one form: a partial one keeps its range in first and last
    // with parts empty, a multipart one lists its ranges in parts.
    QByteArrayList sent;
    if (range.kind == ByteRange::Partial) {
        QVERIFY(range.parts.empty());
        sent << QByteArray::number(range.first) + '-' + QByteArray::number(range.last);
    }
    for (const ByteRange::Span &part : range.parts)
        sent << QByteArray::number(part.first) + '-' + QByteArray::number(part.last);
    QCOMPARE(sent.join(','), parts);
    // For a multipart answer the text describes the first part, for example "bytes 10-19/3000" in
    // the first row.
    QCOMPARE(range.contentRange(size), "bytes " + sent.first() + "/3000");
}

QTEST_GUILESS_MAIN(tst_ByteRange)
#include "tst_byterange.moc"
