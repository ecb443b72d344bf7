#include "archive/databaseinfo.h"
#include "streams/productconstants.h"

#include <QtTest>

class tst_ProductConstants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void databaseRecords_data()
    {
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("applicationName");
        QTest::addColumn<QString>("indexFile");
        QTest::newRow("show location") << true << "Vesk" << ".vesk_project";
        QTest::newRow("imported project") << false << "Orvik" << ".orvik_project";
    }
    void databaseRecords()
    {
        QFETCH(bool, show);
        QFETCH(QString, applicationName);
        QFETCH(QString, indexFile);
        const DatabaseInfo info = show ? DatabaseInfo::forShowProject(5000, 60000)
                                       : DatabaseInfo::forAuthoringProject(DatabaseInfo::Never, DatabaseInfo::Never);
        QCOMPARE(info.applicationName, applicationName);
        QCOMPARE(info.indexFileName, indexFile);
        QCOMPARE(info.singleStreamFile, false);
        QCOMPARE(info.binary, true);
        QCOMPARE(info.binarySuffix, QStringLiteral("tolm"));
        QCOMPARE(info.textSuffix, QStringLiteral("tolmt"));
        QCOMPARE(info.formatVersion, quint16(275));
        QCOMPARE(info.autoSaveDelay, show ? 5000 : DatabaseInfo::Never);
        QCOMPARE(info.maximumAutoSaveDelay, show ? 60000 : DatabaseInfo::Never);
    }

    // The header block of the program's own stream files: int32 1, the four version bytes as a
    // byte array, the build number text.
    void versionStamp()
    {
        QByteArray stamp("old content");
        writeVersionHeader(stamp);
        QCOMPARE(stamp.toHex(), QByteArray("00000001"
                                           "00000004" "02070700"
                                           "0000000a" "00320035003600340030"));
    }

    void productTexts()
    {
        QCOMPARE(Product::organisationName(), QStringLiteral("Velmora Ruvudeva"));
        QCOMPARE(Product::applicationName(), QStringLiteral("Tessaron"));
        QCOMPARE(Product::fullProductName(), QStringLiteral("Velmora Tessaron"));
        QCOMPARE(Product::brandName(), QStringLiteral("Velmora"));
        QCOMPARE(Product::authoringToolName(), QStringLiteral("Draftel"));
        QCOMPARE(Product::locationExtension(), QStringLiteral("wvk"));
        QCOMPARE(Product::otherLocationExtension(), QStringLiteral("tvk"));
        QCOMPARE(Product::projectExtension(), QStringLiteral("wq2"));
        QCOMPARE(Product::otherProjectExtension1(), QStringLiteral("tq2"));
        QCOMPARE(Product::otherProjectExtension2(), QStringLiteral("yq2"));
    }

    void themeColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("black") << colourBlack << QColor(0, 0, 0);
        QTest::newRow("accent") << colourAccent << QColor(0, 128, 255);
        QTest::newRow("accent dark") << colourAccentDark << QColor(44, 104, 153);
        QTest::newRow("accent mid") << colourAccentMid << QColor(48, 127, 191);
        QTest::newRow("accent pale") << colourAccentPale << QColor(192, 227, 255);
        QTest::newRow("text") << colourText << QColor(77, 77, 77);
        QTest::newRow("grey") << colourGrey << QColor(153, 153, 153);
        QTest::newRow("silver") << colourSilver << QColor(192, 192, 192);
        QTest::newRow("light grey") << colourLightGrey << QColor(230, 230, 230);
        QTest::newRow("panel") << colourPanel << QColor(242, 242, 242);
        QTest::newRow("near white") << colourNearWhite << QColor(253, 253, 253);
    }
    void themeColours()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, expected);
        QCOMPARE(colour, expected);
        QCOMPARE(colour.alpha(), 255);
    }
};

QTEST_GUILESS_MAIN(tst_ProductConstants)
#include "tst_productconstants.moc"
