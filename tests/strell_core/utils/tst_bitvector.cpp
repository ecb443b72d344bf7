/*
 * Checks the bit vector through its public calls: construction with one bit set, tests beyond the
 * size, runs of set bits, resizing, set operations and the conversion to and from bytes. Most
 * sizes lie around multiples of 8 and 32, where a bit moves into the next byte or block. Two small
 * helpers build vectors from bit lists and collect runs into a list that can be compared.
 */
#include "utils/bitvector.h"

#include <QtTest>

#include <utility>
#include <vector>

using Run = std::pair<uint64_t, uint64_t>;
using Runs = std::vector<Run>;
// Lets a list of runs be a column type and be fetched again with QFETCH.
Q_DECLARE_METATYPE(Runs)

namespace {
// Collects the runs in the order they are reported. Both ends are inclusive, so a single bit 9
// gives the pair 9, 9.
Runs runsOf(const bitvector &v)
{
    Runs runs;
    v.forEachRun([&](uint64_t first, uint64_t last) { runs.emplace_back(first, last); });
    return runs;
}

// Each listed bit must be below count; the callers here keep to that.
bitvector withBits(uint64_t count, std::initializer_list<uint64_t> bits)
{
    bitvector v(count);
    for (uint64_t b : bits)
        v.set(bitvector::size_type(b));
    return v;
}
} // namespace

// Needs no files and no shared state, so its tests may run in any order.
class tst_Bitvector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructor_data()
    {
        QTest::addColumn<quint64>("count");
        QTest::addColumn<quint32>("bit");
        QTest::addColumn<int>("expectedSetBit"); // -1: none

        QTest::newRow("empty") << quint64(0) << bitvector::NoBit << -1;
        QTest::newRow("no bit") << quint64(40) << bitvector::NoBit << -1;
        QTest::newRow("first bit") << quint64(40) << quint32(0) << 0;
        QTest::newRow("last bit") << quint64(40) << quint32(39) << 39;
        QTest::newRow("bit equal to count is ignored") << quint64(40) << quint32(40) << -1;
        QTest::newRow("bit beyond count is ignored") << quint64(8) << quint32(1000) << -1;
        QTest::newRow("word boundary") << quint64(64) << quint32(32) << 32;
    }

    void constructor()
    {
        QFETCH(quint64, count);
        QFETCH(quint32, bit);
        QFETCH(int, expectedSetBit);

        const bitvector v(count, bit);
        QCOMPARE(quint64(v.size()), count);
        // Rounds up to whole 32-bit blocks: 40 bits give 71 / 32 = 2, 64 bits give 2 and an empty
        // vector gives 0.
        QCOMPARE(quint64(v.num_blocks()), (count + 31) / 32);
        QCOMPARE(int(v.count()), expectedSetBit < 0 ? 0 : 1);
        if (expectedSetBit >= 0)
            QCOMPARE(int(v.find_first()), expectedSetBit);
    }

    void testIsSafeBeyondSize()
    {
        const bitvector v(10, 9);
        QVERIFY(v.test(9));
        QVERIFY(!v.test(8));
        QVERIFY(!v.test(10));
        QVERIFY(!v.test(uint32_t(-1)));
        // An index wider than 32 bits, which must also read as clear.
        QVERIFY(!v.test(uint64_t(1) << 40));
        QVERIFY(!bitvector().test(0));
    }

    void forEachRun_data()
    {
        QTest::addColumn<bitvector>("bits");
        QTest::addColumn<Runs>("expected");

        QTest::newRow("none set") << bitvector(40) << Runs{};
        QTest::newRow("empty set") << bitvector() << Runs{};
        QTest::newRow("runs and singles") << withBits(40, {3, 4, 5, 9, 39})
                                          << Runs{{3, 5}, {9, 9}, {39, 39}};
        // Bits 31 and 32 lie in different blocks but must be reported as one run.
        QTest::newRow("run across a word boundary") << withBits(70, {30, 31, 32, 33, 64})
                                                    << Runs{{30, 33}, {64, 64}};
        QTest::newRow("all set") << bitvector(bitvector(33).set()) << Runs{{0, 32}};
        QTest::newRow("alternating") << withBits(6, {0, 2, 4}) << Runs{{0, 0}, {2, 2}, {4, 4}};
    }

    void forEachRun()
    {
        QFETCH(bitvector, bits);
        QFETCH(Runs, expected);
        QCOMPARE(runsOf(bits), expected);
    }

    void growKeepsBitsAndClearsNewOnes()
    {
        bitvector v(5, 4);
        v.resize(100);
        QVERIFY(v.test(4));
        QCOMPARE(int(v.count()), 1);
        v.set(99);
        v.resize(50);
        // Shrinking to 50 drops bit 99, and growing again must not bring it back.
        QCOMPARE(int(v.count()), 1);
        v.resize(100);
        QVERIFY(!v.test(99));
    }

    void byteForm_data()
    {
        QTest::addColumn<bitvector>("bits");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << bitvector() << QByteArray();
        QTest::newRow("one bit") << bitvector(1, 0) << QByteArray("\x01", 1);
        // The lowest bit of a byte comes first: bit 0 gives 01, while bits 9 and 11 are bits 1 and
        // 3 of the second byte, 2 + 8 = 0a.
        QTest::newRow("partial byte") << withBits(12, {0, 9, 11}) << QByteArray("\x01\x0a", 2);
        // The lengths are spelled out because the zero bytes would otherwise end the literal
        // early. Bit 39 is the top bit of byte 4, hence 80.
        QTest::newRow("across words") << withBits(40, {3, 4, 5, 9, 39})
                                      << QByteArray("\x38\x02\x00\x00\x80", 5);
    }

    void byteForm()
    {
        QFETCH(bitvector, bits);
        QFETCH(QByteArray, bytes);
        QCOMPARE(bits.toBytes(), bytes);
        const bitvector back = bitvector::fromBytes(bits.size(), bytes);
        QCOMPARE(back.size(), bits.size());
        QVERIFY(back == bits);
    }

    void fromBytesIgnoresBitsBeyondCountAndShortInput()
    {
        const bitvector v = bitvector::fromBytes(3, QByteArray("\xff\xff", 2));
        QCOMPARE(int(v.size()), 3);
        QCOMPARE(int(v.count()), 3);
        QCOMPARE(v.num_blocks(), bitvector::size_type(1));
        // Bits past the size stay clear, so growing shows no stale bits.
        bitvector grown = v;
        // count alone could hide set bits past the size; growing to 16 would expose them as more
        // than 3.
        grown.resize(16);
        QCOMPARE(int(grown.count()), 3);

        // One byte for 40 bits: the bits without input stay clear.
        const bitvector shortInput = bitvector::fromBytes(40, QByteArray("\x01", 1));
        QCOMPARE(int(shortInput.size()), 40);
        QCOMPARE(int(shortInput.count()), 1);
    }

    void setOperationsKeepType()
    {
        bitvector a = withBits(10, {1, 2});
        const bitvector b = withBits(10, {2, 3});
        a |= b;
        const bitvector both = a & b;
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(runsOf(a), (Runs{{1, 3}}));
        QCOMPARE(runsOf(both), (Runs{{2, 3}}));
    }
};

// Runs without any application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(tst_Bitvector)
#include "tst_bitvector.moc"
