/*
 * Exercises the progress reporter and the variant type that carries a progress value. The reporter
 * tests pass static callbacks plus a recorder as context, drive the reporter through stages, texts
 * and clock changes, and then compare the recorded calls with exact lists. Expected fractions stay
 * unreduced, so 40 of 80 is not the same result as 1 of 2. The recorder is declared before the
 * reporters that use it and so outlives them, which matters because destroying a reporter can
 * still send a report.
 */
#include "files/progressreporter.h"
#include "files/progressvariant.h"

#include <QtTest>

namespace {

// Stores what the callbacks deliver, in call order. The callbacks are static so that they convert
// to plain function pointers; the instance comes back through the context pointer, so the context
// must be the address of a Recorder.
struct Recorder
{
    QVector<QPair<qint64, qint64>> fractions;
    QStringList texts; // "title|text"

    static void progress(qint64 numerator, qint64 denominator, void *context)
    {
        static_cast<Recorder *>(context)->fractions.append({numerator, denominator});
    }
    static void text(const QString &title, const QString &text, void *context)
    {
        static_cast<Recorder *>(context)->texts.append(title + QLatin1Char('|') + text);
    }
};

// A reporter whose clock the test moves by hand.
class ManualClockReporter : public ProgressReporter
{
public:
    using ProgressReporter::ProgressReporter;
    // Nanoseconds, starting at zero. It moves only when a test changes it, so delay tests need no
    // sleeping and can hit a limit exactly.
    qint64 now = 0;
    // One millisecond is 1000000 nanoseconds, so advanceMs(999) adds 999000000.
    void advanceMs(qint64 ms) { now += ms * 1000000; }

protected:
    // A call made from the base class constructor or destructor would not reach this override,
    // because virtual dispatch stops at the class being built or destroyed.
    qint64 nanosecondsNow() const override { return now; }
};

} // namespace

// Qt Test runs the private slots as tests, while a slot with the suffix _data fills the table for
// the test of the same name. QFETCH looks columns up by name, so column names and types must match
// in both functions.
class tst_ProgressReporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reporterWithoutProgressCallbackIgnoresStages();
    void weightedStagesFoldIntoOneFraction();
    void advanceStopsOneShortOfTheRange_data();
    void advanceStopsOneShortOfTheRange();
    void setPositionIgnoresValuesOutsideTheStage_data();
    void setPositionIgnoresValuesOutsideTheStage();
    void nestedStagesReportNeitherEmptyNorFull();
    void popCompletesTheStage();
    void emptyStageNeverDividesByZero();
    void delayHidesShortOperations();
    void pendingTextIsRepeatedAfterTheDelay();
    void mutedTextIsNotReported();
    void destructorCompletesOpenStages();
    void cancelFlagIsShared();
    void progressVariantBar_data();
    void progressVariantBar();
    void progressVariantIsAMetatype();
};

void tst_ProgressReporter::reporterWithoutProgressCallbackIgnoresStages()
{
    Recorder rec;
    {
        // The inner scope destroys the reporter before the checks below, so they also cover
        // anything its destructor might send.
        ProgressReporter reporter(nullptr, &Recorder::text, &rec);
        reporter.pushStage(10);
        QCOMPARE(reporter.stageCount(), 0);
        reporter.advance(3);
        reporter.popStage();
        reporter.setTitle(QStringLiteral("Title"));
        QCOMPARE(reporter.title(), QStringLiteral("Title"));
    }
    // Texts still reach the text callback; nothing else happens.
    QCOMPARE(rec.texts, QStringList{QStringLiteral("Title|")});
    QVERIFY(rec.fractions.isEmpty());

    ProgressReporter silent;
    silent.setText(QStringLiteral("kept"));
    QCOMPARE(silent.text(), QStringLiteral("kept"));
}

// An inner stage subdivides the current step of the outer one. The weights sum to 8 and position 1
// has passed the first weight, 2; the inner stage is at 5 of 10 inside weight 4. That gives (2 *
// 10 + 5 * 4) of (8 * 10), or 40 of 80.
void tst_ProgressReporter::weightedStagesFoldIntoOneFraction()
{
    Recorder rec;
    ProgressReporter reporter(&Recorder::progress, nullptr, &rec);
    reporter.pushStage(std::vector<qint64>{2, 4, 1, 1});
    reporter.setPosition(1);
    reporter.pushStage(10);
    reporter.setPosition(5);
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(40), qint64(80)));

    // At the first weighted step, the inner stage is scaled by the first weight.
    ProgressReporter first(&Recorder::progress, nullptr, &rec);
    first.pushStage(std::vector<qint64>{2, 6});
    first.pushStage(4);
    first.setPosition(1);
    // Nothing is passed yet, so the numerator is 0 * 4 + 1 * 2 and the denominator is 8 * 4.
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(2), qint64(32)));
}

void tst_ProgressReporter::advanceStopsOneShortOfTheRange_data()
{
    QTest::addColumn<qint64>("range");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("reports");

    QTest::newRow("within the range") << qint64(10) << qint64(2) << qint64(3) << qint64(5) << true;
    // 1 + 5 would be 6, but the position is held at 2 of 3; reaching the full range is left to
    // popStage().
    QTest::newRow("past the end stops one short") << qint64(3) << qint64(1) << qint64(5) << qint64(2) << true;
    QTest::newRow("already at the last step") << qint64(3) << qint64(2) << qint64(1) << qint64(2) << false;
    QTest::newRow("zero steps") << qint64(10) << qint64(2) << qint64(0) << qint64(2) << false;
    QTest::newRow("backwards is ignored") << qint64(10) << qint64(2) << qint64(-5) << qint64(2) << false;
}

void tst_ProgressReporter::advanceStopsOneShortOfTheRange()
{
    QFETCH(qint64, range);
    QFETCH(qint64, start);
    QFETCH(qint64, steps);
    QFETCH(qint64, expected);
    QFETCH(bool, reports);

    Recorder rec;
    ProgressReporter reporter(&Recorder::progress, nullptr, &rec);
    reporter.pushStage(range);
    // The start in each row must lie from 1 to range - 1, since setPosition() ignores other
    // values. This call also leaves a fraction behind, which the last check relies on in rows
    // where advance() reports nothing.
    reporter.setPosition(start);
    const int before = rec.fractions.size();
    reporter.advance(steps);
    QCOMPARE(rec.fractions.size() > before, reports);
    QCOMPARE(rec.fractions.last(), qMakePair(expected, range));
}

void tst_ProgressReporter::setPositionIgnoresValuesOutsideTheStage_data()
{
    QTest::addColumn<qint64>("position");
    QTest::newRow("the range itself") << qint64(4);
    QTest::newRow("beyond the range") << qint64(9);
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-1);
}

void tst_ProgressReporter::setPositionIgnoresValuesOutsideTheStage()
{
    QFETCH(qint64, position);
    Recorder rec;
    ProgressReporter reporter(&Recorder::progress, nullptr, &rec);
    reporter.pushStage(4);
    reporter.setPosition(2);
    const auto before = rec.fractions;
    reporter.setPosition(position);
    QCOMPARE(rec.fractions, before);
    // Stepping from 2 to 3 proves that the rejected value left the stored position alone, not
    // merely that it went unreported.
    reporter.advance(1);
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(3), qint64(4)));
}

// With more than one stage open, a fraction of zero or of the whole range is held back, so a
// display does not see a false start or finish. Popping the inner stage counts it as full: (0 * 3
// + 3) of (2 * 3) is 3 of 6. The second inner pop gives (1 * 2 + 2) of (2 * 2), which is full and
// therefore withheld until the outer stage itself is popped.
void tst_ProgressReporter::nestedStagesReportNeitherEmptyNorFull()
{
    Recorder rec;
    ProgressReporter reporter(&Recorder::progress, nullptr, &rec);
    reporter.pushStage(2);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the commas inside the braces.
    QCOMPARE(rec.fractions, (QVector<QPair<qint64, qint64>>{{0, 1 * 2}}));
    reporter.pushStage(3); // 0 of 6: not reported while nested
    reporter.popStage();   // 3 of 6
    reporter.advance(1);   // 1 of 2 (outer only; inner gone)
    reporter.pushStage(2); // only the outermost push reports
    reporter.popStage();   // 4 of 4: full while nested, not reported
    reporter.popStage();   // 2 of 2: single stage, reported
    QCOMPARE(rec.fractions,
             (QVector<QPair<qint64, qint64>>{{0, 2}, {3, 6}, {1, 2}, {2, 2}}));
    QCOMPARE(reporter.stageCount(), 0);
    reporter.popStage(); // nothing left: nothing happens
    QCOMPARE(rec.fractions.size(), 4);
}

void tst_ProgressReporter::popCompletesTheStage()
{
    Recorder rec;
    ProgressReporter reporter(&Recorder::progress, nullptr, &rec);
    reporter.pushStage(std::vector<qint64>{1, 3});
    reporter.popStage();
    // The total is the sum of the weights, 1 + 3, not the number of steps.
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(4), qint64(4)));
}

void tst_ProgressReporter::emptyStageNeverDividesByZero()
{
    Recorder rec;
    ProgressReporter reporter(&Recorder::progress, nullptr, &rec);
    reporter.pushStage(4);
    reporter.setPosition(1);
    reporter.pushStage(std::vector<qint64>{});
    reporter.pushStage(0);
    reporter.popStage();
    reporter.popStage();
    for (const auto &fraction : qAsConst(rec.fractions))
        QVERIFY(fraction.second > 0);
    // Stages without any steps still complete the outer step they stand in, so position 1 of 4 is
    // reported as 2 of 4.
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(2), qint64(4)));
}

void tst_ProgressReporter::delayHidesShortOperations()
{
    Recorder rec;
    ManualClockReporter reporter(&Recorder::progress, &Recorder::text, &rec);
    reporter.setTitle(QStringLiteral("Before"));
    // Drops the title report sent before the delayed stage, so that the final check sees only what
    // happens during the delay.
    rec.texts.clear();
    reporter.pushStage(10, 1000);
    reporter.setText(QStringLiteral("Working"));
    reporter.advance(3);
    reporter.advanceMs(999);
    reporter.advance(1);
    // At 999 of 1000 milliseconds even the completing report is suppressed, so a short operation
    // leaves no trace.
    reporter.popStage();
    QVERIFY(rec.fractions.isEmpty());
    QVERIFY(rec.texts.isEmpty());
}

void tst_ProgressReporter::pendingTextIsRepeatedAfterTheDelay()
{
    Recorder rec;
    ManualClockReporter reporter(&Recorder::progress, &Recorder::text, &rec);
    reporter.setTitle(QStringLiteral("Saving"));
    rec.texts.clear();
    reporter.pushStage(10, 500);
    reporter.setText(QStringLiteral("Archive"));
    QVERIFY(rec.texts.isEmpty());
    // Exactly 500 milliseconds is enough: the limit itself counts as elapsed. Moving the clock
    // sends nothing; the next advance() notices the change and delivers the held text along with
    // the fraction 1 of 10.
    reporter.advanceMs(500);
    reporter.advance(1);
    QCOMPARE(rec.texts, QStringList{QStringLiteral("Saving|Archive")});
    QCOMPARE(rec.fractions, (QVector<QPair<qint64, qint64>>{{1, 10}}));
    reporter.advance(1);
    QCOMPARE(rec.texts.size(), 2); // still pending: a late display gets the text again
}

// Muting stops the callback but not the stored value, so text() still returns the new text.
// Unmuting does not replay it: only "outer" arrives, with an empty title before the separator.
void tst_ProgressReporter::mutedTextIsNotReported()
{
    Recorder rec;
    ProgressReporter reporter(&Recorder::progress, &Recorder::text, &rec);
    reporter.setTextMuted(true);
    reporter.setText(QStringLiteral("inner"));
    QVERIFY(rec.texts.isEmpty());
    QCOMPARE(reporter.text(), QStringLiteral("inner"));
    reporter.setTextMuted(false);
    reporter.setText(QStringLiteral("outer"));
    QCOMPARE(rec.texts, QStringList{QStringLiteral("|outer")});
}

void tst_ProgressReporter::destructorCompletesOpenStages()
{
    Recorder rec;
    {
        ProgressReporter reporter(&Recorder::progress, nullptr, &rec);
        reporter.pushStage(5);
        reporter.pushStage(5);
    }
    // The destructor sends a plain 1 of 1 as its last report, not the 5 of 5 that popping the
    // outer stage would give.
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(1), qint64(1)));

    Recorder closed;
    {
        ProgressReporter reporter(&Recorder::progress, nullptr, &closed);
        reporter.pushStage(5);
        reporter.popStage();
    }
    QCOMPARE(closed.fractions.size(), 2); // push and pop, nothing from the destructor
}

// The flag is shared in both directions: a store through the holder's copy is seen by
// isCancelled(), and the flag stays valid after the reporter is destroyed.
void tst_ProgressReporter::cancelFlagIsShared()
{
    ProgressReporter::CancelFlag flag;
    {
        ProgressReporter reporter;
        flag = reporter.cancelFlag();
        QVERIFY(!reporter.isCancelled());
        flag->store(1);
        QVERIFY(reporter.isCancelled());
    }
    QCOMPARE(int(flag->load()), 1); // the holder keeps its share after the reporter is gone
}

// A maximum of zero means busy: progress is -1 and the bar text has no percentage. In the last row
// the true ratio is 93.75 percent, so 93 shows that the result is rounded down; multiplying that
// value by 100 in 64 bits would overflow.
void tst_ProgressReporter::progressVariantBar_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<quint64>("maximum");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("barText");

    QTest::newRow("three of four") << quint64(3) << quint64(4) << QStringLiteral("Copying") << 75
                                   << QStringLiteral("Copying 75%");
    QTest::newRow("busy keeps a trailing blank") << quint64(3) << quint64(0) << QStringLiteral("Copying") << -1
                                                 << QStringLiteral("Copying ");
    QTest::newRow("no text") << quint64(1) << quint64(3) << QString() << 33 << QStringLiteral("33%");
    QTest::newRow("busy without text") << quint64(1) << quint64(0) << QString() << -1 << QString();
    QTest::newRow("values near the 64-bit limit")
        << quint64(0xF000000000000000ull) << quint64(0xFFFFFFFFFFFFFFFFull) << QString() << 93 << QStringLiteral("93%");
}

void tst_ProgressReporter::progressVariantBar()
{
    QFETCH(quint64, value);
    QFETCH(quint64, maximum);
    QFETCH(QString, text);
    QFETCH(int, progress);
    QFETCH(QString, barText);
    const ProgressVariant variant{value, maximum, text};
    // The round trip through QVariant means the checks below also prove that all three fields
    // survive the conversion.
    const ProgressVariant copy = ProgressVariant::fromVariant(QVariant::fromValue(variant));
    QCOMPARE(copy.barProgress(), progress);
    QCOMPARE(copy.barText(), barText);
}

void tst_ProgressReporter::progressVariantIsAMetatype()
{
    QCOMPARE(QMetaType::type("ProgressVariant"), qMetaTypeId<ProgressVariant>());
    // A variant holding another type yields a default value instead of failing; its zero maximum
    // is the same one that the bar treats as busy.
    const ProgressVariant none = ProgressVariant::fromVariant(QVariant(QStringLiteral("text")));
    QCOMPARE(none.maximum, quint64(0));
    QVERIFY(none.text.isEmpty());
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ProgressReporter)
#include "tst_progressreporter.moc"
