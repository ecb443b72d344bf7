/*
 * Pins the fixed values that the location code shares: window flags, the lock file suffix, the XML
 * header, two kinds of text pattern and the file error texts. Most checks compare sizes or exact
 * values, so a small change to a constant fails here. The error texts must be installed before
 * fileErrorText can be asked for them.
 */
#include "app/location/utilityconstants.h"

#include "files/fileerrortext.h"

#include <QtTest>

class tst_UtilityConstants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogFlags();
    void textArchiveHeader();
    void invalidFileNameCharacters_data();
    void invalidFileNameCharacters();
    void naturalOrderSplitter();
    void fileErrorTexts_data();
    void fileErrorTexts();
};

void tst_UtilityConstants::dialogFlags()
{
    QCOMPARE(int(UtilityConstants::dialogWindowFlags()), 0x0A009003);
    QCOMPARE(UtilityConstants::lockFileSuffix(), QStringLiteral(".lock"));
}

void tst_UtilityConstants::textArchiveHeader()
{
    const QString &header = UtilityConstants::textArchiveHeader();
    // The checked start has 37 characters and the checked end 19, so 57 leaves room for one
    // character between them and no line break.
    QCOMPARE(header.size(), 57);
    QVERIFY(header.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"")));
    QVERIFY(header.endsWith(QStringLiteral("standalone=\"yes\" ?>")));
}

void tst_UtilityConstants::invalidFileNameCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("invalid");
    for (const char *c : {"\\", "/", "?", "|", "*", "^", "<", ">", ":", "\""})
        QTest::newRow(c) << QString::fromLatin1(c) << true;
    // Brackets and the dollar sign mean something in a pattern, so a wrongly escaped character
    // class would show up here.
    for (const char *c : {"a", ".", "-", "_", " ", "[", "]", "(", "$"})
        QTest::newRow(c) << QString::fromLatin1(c) << false;
}

void tst_UtilityConstants::invalidFileNameCharacters()
{
    QFETCH(QString, character);
    QFETCH(bool, invalid);
    const QRegularExpression &re = UtilityConstants::invalidFileNameCharacters();
    QCOMPARE(re.pattern().size(), 17);
    QCOMPARE(re.patternOptions(), QRegularExpression::NoPatternOption);
    QCOMPARE(re.match(character).hasMatch(), invalid);
}

void tst_UtilityConstants::naturalOrderSplitter()
{
    for (int which : {0, 1}) {
        // A copy that is not const, as the loop reads each match back from the expression itself.
        QRegExp re = UtilityConstants::naturalOrderSplitter(which);
        QCOMPARE(re.caseSensitivity(), Qt::CaseSensitive);
        QStringList runs;
        const QString name = QStringLiteral("item10b7");
        int pos = 0;
        // For item10b7 the position runs 0, 4, 6, 7, 8, where nothing is left to match. An empty
        // match would never advance it.
        while ((pos = re.indexIn(name, pos)) != -1) {
            runs << re.cap(0);
            pos += re.matchedLength();
        }
        QCOMPARE(runs, (QStringList{QStringLiteral("item"), QStringLiteral("10"), QStringLiteral("b"),
                                    QStringLiteral("7")}));
    }
}

void tst_UtilityConstants::fileErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no error") << 0 << QStringLiteral("No error occurred");
    QTest::newRow("write") << 2 << QStringLiteral("An error occurred when writing to the file");
    QTest::newRow("rename") << 10 << QStringLiteral("The file could not be renamed");
    QTest::newRow("copy") << 14 << QStringLiteral("The file could not be copied");
    // The 15 texts cover codes 0 to 14, so 15 is the first without one.
    QTest::newRow("beyond the table") << 15 << QStringLiteral("Unknown error");
    QTest::newRow("negative") << -1 << QStringLiteral("Unknown error");
}

void tst_UtilityConstants::fileErrorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(UtilityConstants::fileErrorTexts().size(), 15);
    UtilityConstants::installFileErrorTexts();
    QCOMPARE(fileErrorText(code), text);
}

QTEST_GUILESS_MAIN(tst_UtilityConstants)
#include "tst_utilityconstants.moc"
