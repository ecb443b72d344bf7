/*
 * Pins down two shared pieces of the user interface: the window flags for dialogs and the texts
 * for file error codes. The flags are judged on a real QDialog, since Qt may adjust what it is
 * given. The texts are checked row by row, each row installing the table and then looking up one
 * code.
 */
#include "location/utilityconstants.h"

#include "files/fileerrortext.h"

#include <QDialog>
#include <QtTest>

class tst_UtilityConstants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogFlags();
    void fileErrorTexts_data();
    void fileErrorTexts();
};

// What a dialog made with the flags offers: a title, maximise and close, and neither the help
// button QDialog adds by itself nor minimise.
void tst_UtilityConstants::dialogFlags()
{
    QDialog dialog(nullptr, UtilityConstants::dialogWindowFlags());
    const Qt::WindowFlags flags = dialog.windowFlags();
    // windowType() strips the hint bits and leaves the type alone, so the hints need their own
    // checks below.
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

void tst_UtilityConstants::fileErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no error") << 0 << QStringLiteral("No error occurred");
    QTest::newRow("write") << 2 << QStringLiteral("An error occurred when writing to the file");
    QTest::newRow("rename") << 10 << QStringLiteral("The file could not be renamed");
    QTest::newRow("copy") << 14 << QStringLiteral("The file could not be copied");
    // The table has 15 entries for codes 0 to 14, which makes 15 the first code past its end.
    QTest::newRow("beyond the table") << 15 << QStringLiteral("Unknown error");
    QTest::newRow("negative") << -1 << QStringLiteral("Unknown error");
}

void tst_UtilityConstants::fileErrorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(UtilityConstants::fileErrorTexts().size(), 15);
    // This runs once per data row, so installing the table again must leave the lookup intact.
    UtilityConstants::installFileErrorTexts();
    QCOMPARE(fileErrorText(code), text);
}

QTEST_MAIN(tst_UtilityConstants)
#include "tst_utilityconstants.moc"
