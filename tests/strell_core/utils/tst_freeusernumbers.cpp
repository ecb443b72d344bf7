/*
 * Checks an allocator that hands out numbers below a fixed size, with 0 taken from the start so
 * that it can also mean "none left". The search begins after a hint, the number last handed out or
 * claimed with the flag set, and returns to the low numbers once the top is reached. Further tests
 * write an allocator to a file and read it back in binary and text form, and feed in a damaged
 * record that must be rejected.
 */
#include "utils/freeusernumbers.h"

#include "streamfiletesthelpers.h"
#include "streams/streamcontainers.h"

#include <QtTest>

class tst_FreeUserNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshAllocator();
    void releasedNumbersComeBackAfterTheHint();
    void claimTheLastNumberMovesTheHintToZero();
    void releaseOfAFreeNumber();
    void fullAllocator();
    void roundTrip_data();
    void roundTrip();
    void damagedSize();
};

void tst_FreeUserNumbers::freshAllocator()
{
    FreeUserNumbers numbers;
    QCOMPARE(numbers.size(), 65536u);
    QCOMPARE(numbers.usedCount(), 1u);
    QCOMPARE(numbers.hint(), 0u);
    QVERIFY(!numbers.isFree(0));
    QCOMPARE(numbers.peek(), 1u);
    QCOMPARE(numbers.allocate(), 1u);
    QCOMPARE(numbers.allocate(), 2u);
    QCOMPARE(numbers.allocate(), 3u);
    QCOMPARE(numbers.usedCount(), 4u);
}

void tst_FreeUserNumbers::releasedNumbersComeBackAfterTheHint()
{
    // Size 6 leaves the numbers 1 to 5 to give out, as 0 is reserved.
    FreeUserNumbers numbers(6);
    for (quint32 expected = 1; expected <= 3; ++expected)
        QCOMPARE(numbers.allocate(), expected);
    // Releasing leaves the hint alone, so the next calls give 4 and 5 before 2 is found again.
    // This delays the reuse of a number just released.
    numbers.release(2);
    QCOMPARE(numbers.usedCount(), 3u);
    QCOMPARE(numbers.allocate(), 4u);
    QCOMPARE(numbers.allocate(), 5u); // the last number: the hint goes back to 0
    QCOMPARE(numbers.hint(), 0u);
    QCOMPARE(numbers.allocate(), 2u);
    QCOMPARE(numbers.allocate(), 0u);
    QCOMPARE(numbers.peek(), 0u);
}

void tst_FreeUserNumbers::claimTheLastNumberMovesTheHintToZero()
{
    FreeUserNumbers numbers;
    numbers.claim(40, true);
    QCOMPARE(numbers.hint(), 40u);
    QCOMPARE(numbers.allocate(), 41u);
    numbers.claim(65535, true);
    QCOMPARE(numbers.hint(), 0u);
    QCOMPARE(numbers.allocate(), 1u);
    // With false the number is marked as used but the hint stays at 1, where the last allocation
    // left it.
    numbers.claim(7, false);
    QCOMPARE(numbers.hint(), 1u);
    QVERIFY(!numbers.isFree(7));
    numbers.claim(70000, true); // beyond the size: ignored
    QCOMPARE(numbers.hint(), 1u);
}

void tst_FreeUserNumbers::releaseOfAFreeNumber()
{
    FreeUserNumbers numbers;
    numbers.allocate();
    // Releasing a number that is already free, or one far beyond the size, must not change the
    // count, which stays at 2 for the numbers 0 and 1.
    numbers.release(9);
    numbers.release(0xffffffffu);
    QCOMPARE(numbers.usedCount(), 2u);
    numbers.release(1);
    QCOMPARE(numbers.usedCount(), 1u);
    QVERIFY(numbers.isFree(1));
}

void tst_FreeUserNumbers::fullAllocator()
{
    FreeUserNumbers numbers(3);
    QCOMPARE(numbers.allocate(), 1u);
    QCOMPARE(numbers.allocate(), 2u);
    QCOMPARE(numbers.allocate(), 0u);
    // With size 0 there is not even a reserved number, and the answer is still 0.
    FreeUserNumbers empty(0);
    QCOMPARE(empty.allocate(), 0u);
}

void tst_FreeUserNumbers::roundTrip_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_FreeUserNumbers::roundTrip()
{
    QFETCH(bool, text);
    FreeUserNumbers numbers(100);
    numbers.allocate();
    numbers.allocate();
    numbers.claim(50, true);
    // Now 0, 2 and 50 are in use and the hint is 50.
    numbers.release(1);
    QTemporaryDir dir;
    auto write = [&](OutStream &out) { Archive::writeRecord(out, numbers); };
    auto read = [&](InStream &in) {
        // The size differs from the stored 100 on purpose, so reading has to replace it.
        FreeUserNumbers back(3);
        Archive::readRecord(in, back);
        QCOMPARE(back.size(), 100u);
        QCOMPARE(back.hint(), 50u);
        QCOMPARE(back.usedCount(), numbers.usedCount());
        for (quint32 n = 0; n < 100; ++n)
            QCOMPARE(back.isFree(n), numbers.isFree(n));
        // This comes last because it changes the allocator that the lines above compare.
        QCOMPARE(back.allocate(), 51u);
    };
    StreamFileTest::writeThenReadIn(text, dir.filePath(QStringLiteral("n.tolmt")), write, read);
}

// A stored size that disagrees with the stored set would let numbers beyond the set be handed out.
void tst_FreeUserNumbers::damagedSize()
{
    QTemporaryDir dir;
    StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(
        dir.filePath(QStringLiteral("n.tolm")),
        [](OutStream &out) {
            out.writeOpeningTag(254, true);
            out.writeBitvector(bitvector(16));
            // The set written above has 16 entries while the record claims a size of 65536.
            out << quint32(0) << quint32(1) << quint32(65536);
            out.writeClosingTag(254);
        },
        [](BinaryInStream &in) {
            FreeUserNumbers numbers;
            try {
                Archive::readRecord(in, numbers);
                QFAIL("no exception");
            } catch (const std::runtime_error &e) {
                QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Error reading from file"));
            }
            // After the failed read the object still has its default size.
            QCOMPARE(numbers.size(), 65536u);
        });
}

QTEST_GUILESS_MAIN(tst_FreeUserNumbers)
#include "tst_freeusernumbers.moc"
