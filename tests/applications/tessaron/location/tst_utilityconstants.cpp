#include "location/utilityconstants.h"

#include "files/fileerrortext.h"

#include <QDialog>
#include <QXmlStreamReader>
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

// What a dialog made with the flags offers: a title, maximise and close, and neither the help
// button QDialog adds by itself nor minimise.
void tst_UtilityConstants::dialogFlags()
{
    QDialog dialog(nullptr, UtilityConstants::dialogWindowFlags());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QCOMPARE(dialog.windowType(), Qt::Dialog);
    QVERIFY(dialog.isWindow());
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
}

// The XML declaration of a UTF-16 stream that stands alone, as an XML reader takes it.
void tst_UtilityConstants::textArchiveHeader()
{
    QXmlStreamReader reader(UtilityConstants::textArchiveHeader() + QStringLiteral("<archive/>"));
    QCOMPARE(reader.readNext(), QXmlStreamReader::StartDocument);
    QCOMPARE(reader.documentVersion().toString(), QStringLiteral("1.0"));
    QCOMPARE(reader.documentEncoding().toString(), QStringLiteral("UTF-16"));
    QVERIFY(reader.isStandaloneDocument());
    QCOMPARE(reader.readNext(), QXmlStreamReader::StartElement);
    QVERIFY(!reader.hasError());
}

void tst_UtilityConstants::invalidFileNameCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("invalid");
    for (const char *c : {"\\", "/", "?", "|", "*", "^", "<", ">", ":", "\""})
        QTest::newRow(c) << QString::fromLatin1(c) << true;
    for (const char *c : {"a", ".", "-", "_", " ", "[", "]", "(", "$", "A", "0", "+"})
        QTest::newRow(c) << QString::fromLatin1(c) << false;
}

void tst_UtilityConstants::invalidFileNameCharacters()
{
    QFETCH(QString, character);
    QFETCH(bool, invalid);
    const QRegularExpression &re = UtilityConstants::invalidFileNameCharacters();
    QVERIFY(re.isValid());
    QCOMPARE(re.match(character).hasMatch(), invalid);
    // One such character anywhere in a name, between allowed ones, is found there.
    const QString name = QStringLiteral("ab") + character + QStringLiteral("cd");
    const QRegularExpressionMatch match = re.match(name);
    QCOMPARE(match.hasMatch(), invalid);
    if (invalid) {
        QCOMPARE(match.capturedStart(), 2);
        QCOMPARE(match.capturedLength(), 1);
    }
}

void tst_UtilityConstants::naturalOrderSplitter()
{
    for (int which : {0, 1}) {
        QRegExp re = UtilityConstants::naturalOrderSplitter(which);
        QCOMPARE(re.caseSensitivity(), Qt::CaseSensitive);
        QStringList runs;
        const QString name = QStringLiteral("item10b7");
        int pos = 0;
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

QTEST_MAIN(tst_UtilityConstants)
#include "tst_utilityconstants.moc"
