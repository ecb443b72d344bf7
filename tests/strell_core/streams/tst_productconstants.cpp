/*
 * Pins the exact bytes of the header that writeVersionHeader produces and the fixed product names
 * and file extensions, so a change to one of them shows up as a failed comparison.
 */
#include "streams/productconstants.h"

#include <QtTest>

class tst_ProductConstants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The header block of the program's own stream files: int32 1, the four version bytes as a
    // byte array, the build number text.
    void versionStamp()
    {
        // Starts out filled, so the comparison also proves that the header replaces old content
        // and is not appended to it.
        QByteArray stamp("old content");
        writeVersionHeader(stamp);
        // Integers are big-endian, and the byte array and the text are each preceded by their
        // length in bytes: 0x0a is 10, five UTF-16 units for 25640.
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
        QCOMPARE(Product::locationExtension(), QStringLiteral("tsn"));
        QCOMPARE(Product::otherLocationExtension(), QStringLiteral("trv"));
        QCOMPARE(Product::projectExtension(), QStringLiteral("wq2"));
        QCOMPARE(Product::otherProjectExtension1(), QStringLiteral("tq2"));
        QCOMPARE(Product::otherProjectExtension2(), QStringLiteral("yq2"));
    }
};

QTEST_GUILESS_MAIN(tst_ProductConstants)
#include "tst_productconstants.moc"
