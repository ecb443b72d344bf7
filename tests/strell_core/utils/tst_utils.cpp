/*
 * Checks three helpers: a text comparison that orders digit runs by their value, a greatest common
 * divisor, and the cleaning of text for use as a file name. The comparison has three modes, which
 * treat upper and lower case differently. Besides fixed examples, it is tested against the rules a
 * sort needs, using each pair and triple from a list of awkward names. The other two are plain
 * tables of input and expected result.
 */
#include "utils/coreutils.h"

#include <QtTest>

#include <climits>

class tst_Utils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void naturalLessThan_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("less");

        // These rows must hold in all three modes. The mode is added to the row name so that a
        // failure shows which one broke.
        for (int mode = 0; mode <= 2; ++mode) {
            const QByteArray m = " (mode " + QByteArray::number(mode) + ")";
            QTest::newRow("item2 before item10" + m) << "item2" << "item10" << mode << true;
            QTest::newRow("item10 not before item2" + m) << "item10" << "item2" << mode << false;
            QTest::newRow("equal strings" + m) << "item7" << "item7" << mode << false;
            QTest::newRow("prefix first" + m) << "item" << "item1" << mode << true;
            QTest::newRow("longer not before prefix" + m) << "item1" << "item" << mode << false;
            QTest::newRow("empty first" + m) << "" << "a" << mode << true;
            QTest::newRow("numbers inside text" + m) << "a2b10" << "a2b9" << mode << false;
            // 20 and 21 digits, both too large for a 64-bit integer, so the runs cannot be
            // compared by converting them to one.
            QTest::newRow("digit runs beyond 64 bits" + m)
                << "x99999999999999999999" << "x100000000000000000000" << mode << true;
            // 007 counts as 7 and comes before 10, although it has more digits.
            QTest::newRow("leading zeros compare by value" + m) << "v007" << "v10" << mode << true;
        }
        // In mode 2, words that differ only in case are not equal: the upper case one comes first.
        QTest::newRow("mode 2: upper case before lower case") << "Abc" << "abc" << 2 << true;
        QTest::newRow("mode 2: lower case not before upper case") << "abc" << "Abc" << 2 << false;
        QTest::newRow("mode 2: abc before abd") << "abc" << "abd" << 2 << true;
        QTest::newRow("mode 2: case ignored before the decision") << "abd" << "ABC" << 2 << false;
        QTest::newRow("mode 2: shorter token first") << "ab" << "abc" << 2 << true;
        QTest::newRow("mode 1: case-sensitive") << "b" << "A" << 1 << false;
        QTest::newRow("mode 0: case-insensitive") << "b" << "A" << 0 << false;
        // This row and the next show the difference between the modes: ignoring case, a comes
        // before B, while by character code B (66) comes before a (97).
        QTest::newRow("mode 0: a before B") << "a" << "B" << 0 << true;
        QTest::newRow("mode 1: B before a") << "B" << "a" << 1 << true;
    }

    void naturalLessThan()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, mode);
        QFETCH(bool, less);
        QCOMPARE(::naturalLessThan(a, b, mode), less);
    }

    void naturalOrderIsStrict_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("mode 0") << 0;
        QTest::newRow("mode 1") << 1;
        QTest::newRow("mode 2") << 2;
    }

    // Numbers written differently (a01, a1) and case variants must still give a strict
    // ordering, or sorting with it is undefined.
    void naturalOrderIsStrict()
    {
        QFETCH(int, mode);
        // Holds names with equal number values (a01, a1, a001), case variants, the empty string,
        // separators and letters outside ASCII, where a comparison is most likely to call two
        // different names equal.
        const QStringList names = {"a01", "a1", "A1", "a001", "a1b", "a01b", "abc", "Abc", "ABC",
                                   "a", "A", "", "1", "01", "b2", "B2", "a 1", "a-1", "a10",
                                   "ä1", "Ä1", "a1.5", "a1.05"};
        for (const QString &a : names) {
            // No name may come before itself.
            QVERIFY2(!::naturalLessThan(a, a, mode), qPrintable(a));
            for (const QString &b : names) {
                const bool ab = ::naturalLessThan(a, b, mode);
                const bool ba = ::naturalLessThan(b, a, mode);
                // Of two different names exactly one must come first. If neither did, as with a1
                // and a01 compared by value alone, their sorted order would depend on the input
                // order.
                if (a != b)
                    QVERIFY2(ab != ba, qPrintable(a + " / " + b));
                for (const QString &c : names) {
                    // If a comes before b and b before c, then a must come before c.
                    if (ab && ::naturalLessThan(b, c, mode))
                        QVERIFY2(::naturalLessThan(a, c, mode), qPrintable(a + " / " + b + " / " + c));
                }
            }
        }
    }

    void sortsNamesForTheViews()
    {
        // The first differing token decides, so a case difference in the text before the
        // numbers orders the names before the numbers do.
        QStringList names = {"Clip 10", "clip 2", "Clip 2", "Clip 1", "clip 1b", "Bay 3"};
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return ::naturalLessThan(a, b, 2); });
        // "Clip 10" precedes "clip 1b" because the words already differ in case, so 10 and 1 are
        // never compared. Among the names with "Clip" the numbers decide: 1, 2, 10.
        QCOMPARE(names, (QStringList{"Bay 3", "Clip 1", "Clip 2", "Clip 10", "clip 1b", "clip 2"}));
    }

    void gcd_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("expected");

        QTest::newRow("common factor") << 12 << 18 << 6;
        QTest::newRow("order does not matter") << 18 << 12 << 6;
        QTest::newRow("coprime") << 17 << 5 << 1;
        QTest::newRow("second zero gives first") << 25 << 0 << 25;
        QTest::newRow("first zero gives second") << 0 << 7 << 7;
        // There is no common divisor to speak of here, so a caller that divides by the result has
        // to allow for 0.
        QTest::newRow("both zero") << 0 << 0 << 0;
        QTest::newRow("frame rates") << 30000 << 1001 << 1;
        QTest::newRow("same number") << 24 << 24 << 24;
        // The remainder of INT_MIN by -1 overflows in C++ and stops the program on some
        // processors, so this pair needs care. The result keeps its minus sign.
        QTest::newRow("most negative by minus one does not trap") << INT_MIN << -1 << -1;
    }

    void gcd()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, expected);
        QCOMPARE(::gcd(a, b), expected);
    }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("replacement");
        QTest::addColumn<QString>("expected");

        // Two steps show here: the dot at the start is removed without a replacement, and the
        // colon becomes an underscore.
        QTest::newRow("leading dot dropped") << ".a:b" << QChar('_') << "a_b";
        QTest::newRow("all ten characters") << "a\\b/c?d|e*f^g<h>i:j\"k" << QChar('_')
                                            << "a_b_c_d_e_f_g_h_i_j_k";
        QTest::newRow("only one leading dot dropped") << "..x" << QChar('_') << ".x";
        QTest::newRow("clean name kept") << "Show 1 (final).wvk" << QChar('_') << "Show 1 (final).wvk";
        QTest::newRow("other replacement") << "a/b" << QChar('-') << "a-b";
        // The first dot is dropped, leaving "./etc/passwd", and both slashes are replaced. Without
        // separators the remaining text is a single file name.
        QTest::newRow("path cannot climb") << "../etc/passwd" << QChar('_') << "._etc_passwd";
        QTest::newRow("empty") << "" << QChar('_') << "";
        // Built from UTF-8 so that the umlaut and the Japanese characters arrive as intended; both
        // must pass through unchanged.
        QTest::newRow("non-latin letters kept") << QString::fromUtf8("Lichtspiel ü 日本") << QChar('_')
                                                << QString::fromUtf8("Lichtspiel ü 日本");
    }

    void safeFileName()
    {
        QFETCH(QString, text);
        QFETCH(QChar, replacement);
        QFETCH(QString, expected);
        QCOMPARE(::safeFileName(text, replacement), expected);
    }
};

QTEST_APPLESS_MAIN(tst_Utils)
#include "tst_utils.moc"
