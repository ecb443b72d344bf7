/*
 * Pins down the text form of the streams, character by character on the writing side and by
 * tolerance on the reading side. One test compares a written file with its full expected text. The
 * others feed the reader files made by streamFile, or bytes built by hand, to check encodings,
 * line ends, escapes, shared names, header errors and the version limit. The tests share one path
 * and write it anew before reading it, so each depends on its own file only; a writer must be
 * closed before the file is read.
 */
#include "filetesthelpers.h"
#include "streamtestclasses.h"

#include "streams/streamcontainers.h"
#include "streams/textinstream.h"
#include "streams/textoutstream.h"
#include "streams/version_exception.h"
#include "utils/bitvector.h"
#include "values/datetime.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <stdexcept>

using namespace FileTest;
using namespace StreamTest;

namespace {

// Names UTF-16 although the writer stores UTF-8; the text is a fixed part of the format, and
// headerErrors shows that a single changed character makes the reader refuse the file.
const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>");

// Wraps the body in the header lines and the closing tag, with an empty header block. StreamData
// is opened but not closed, which matches what the writer produces: headerWithoutBlock compares
// the two byte for byte.
QByteArray streamFile(const QString &body, const QString &version = QStringLiteral("275"))
{
    return (declaration + "\n\n<StreamData version=\"\">\n<ArchiveStream version=\"" + version + "\">\n" + body
            + "</ArchiveStream>\n")
        .toUtf8();
}

} // namespace

// Reads and writes real files in a temporary directory, so the encoding on disk is tested along
// with the text.
class tst_TextStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Needed before the tests that read objects, which look classes up by their stored name
        // and code.
        registerClasses();
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("stream.tolmt"));
    }

    void declarationIs57Characters() { QCOMPARE(TextOutStream::declarationLine(), declaration); QCOMPARE(declaration.size(), 57); }

    // Writes at least one value of each kind listed below and compares the whole file. A change to
    // a tag, an indent or a number format breaks this test, and with it the files that already
    // exist.
    void writesTheExactText()
    {
        {
            TextOutStream out(275);
            // The block appears percent-encoded in the version attribute: the bytes 00 41 2f
            // become %00A%2F, where only the letter stays readable.
            out.open(m_path, QByteArray::fromHex("00412f"));
            Record record{-5, QStringLiteral("A<b>&\"c'")};
            Archive::writeRecord(out, record);
            // Doubles keep six significant digits, so 0.1234567 is written as 0.123457. The text
            // &amp gets its ampersand escaped and is stored as &ampamp.
            out << qint8(-5) << 0.1234567 << QStringLiteral("&amp") << QString() << 1e20 << 0.5f << true << quint64(18446744073709551615ULL);
            out << QDate(2023, 5, 20) << QTime(13, 20, 9) << QDateTime(QDate(2020, 6, 15), QTime(13, 20, 9));
            out << QUuid(QStringLiteral("{67C8770B-44F1-410A-AB9A-F9B5446F13EE}"));
            out << QPoint(3, -4) << QPointF(0.5, 1e-7) << QSize(10, 20) << QSizeF(1.5, 2) << QRect(1, 2, 30, 40);
            // The first array is stored as it is, ampersand included; the less-than sign in the
            // second one switches it to base64, YTxi.
            out << QByteArray("plain & text") << QByteArray("a<b");
            out.writeObject<Object>(nullptr);
            out.writeDateTime(DateTime(9, 20, 13, 1, 14, 5, 20));
            // Both classes are stored as Vesk. This one carries its code 351 in the tag, while the
            // first class, which has the lowest code, is written without one.
            SecondShared shared;
            shared.marker = 7;
            out.writeObject(&shared);
            FirstShared first;
            out.writeObject(&first);
            // Nine bits with bit 0 set take two bytes, 01 and 00, shown as hex after the bit
            // count.
            out.writeBitvector(bitvector(9, 0));
            out << QStringList{QStringLiteral("x")};
            out.close();
        }
        // Escapes have no semicolon, and a QDate element closes with the QDateTime name. The
        // reader depends on both, so neither may be tidied up here alone.
        const QString expected = declaration + QStringLiteral(R"(

<StreamData version="%00A%2F">
<ArchiveStream version="275">
    <StreamTestRecord>
        <int32>-5</int32>
        <string>A&ltb&gt&amp&quotc&apos</string>
    </StreamTestRecord>
    <int8>-5</int8>
    <double>0.123457</double>
    <string>&ampamp</string>
    <string></string>
    <double>1e+20</double>
    <float>0.5</float>
    <bool>1</bool>
    <uint64>18446744073709551615</uint64>
    <QDate>Sat May 20 2023</QDateTime>
    <QTime>13:20:09</QTime>
    <QDateTime>Mon Jun 15 13:20:09 2020</QDateTime>
    <QUuid>{67c8770b-44f1-410a-ab9a-f9b5446f13ee}</QUuid>
    <QPoint>3,-4</QPoint>
    <QPointF>0.5,1e-07</QPointF>
    <QSize>10,20</QSize>
    <QSizeF>1.5,2</QSizeF>
    <QRect>1,2,30,40</QRect>
    <QByteArray>plain & text</QByteArray>
    <QByteArray encoding="base64">YTxi</QByteArray>
    <NULL></NULL>
    <DateTime>
        <uint8>9</uint8>
        <uint8>20</uint8>
        <uint8>13</uint8>
        <uint8>1</uint8>
        <uint8>14</uint8>
        <uint8>5</uint8>
        <uint8>20</uint8>
    </DateTime>
    <Vesk code="351">
        <uint16>7</uint16>
    </Vesk>
    <Vesk>
    </Vesk>
    <bitvector>
        <uint32>9</uint32>
        <raw>0100</raw>
    </bitvector>
    <QStringList>
        <uint32>1</uint32>
        <string>x</string>
    </QStringList>
</ArchiveStream>
)");
        QCOMPARE(QString::fromUtf8(readFile(m_path)), expected);
    }

    void headerWithoutBlock()
    {
        {
            TextOutStream out(12);
            out.open(m_path);
            out.close();
        }
        QCOMPARE(readFile(m_path), streamFile(QString(), QStringLiteral("12")));
        TextInStream in;
        // Filled beforehand to show that open clears the caller's array when the file has no
        // block.
        QByteArray header("untouched");
        in.open(m_path, 275, &header);
        QVERIFY(header.isEmpty());
        // The version comes from the file; 275 is only the highest one the caller accepts.
        QCOMPARE(in.version(), quint16(12));
    }

    void headerBlockRoundTrip()
    {
        // Mixes control bytes, a byte that is not valid UTF-8, a space and the percent sign that
        // the encoding itself uses.
        const QByteArray block = QByteArray::fromHex("000102ff41") + "-._~ %";
        {
            TextOutStream out(275);
            out.open(m_path, block);
            out.close();
        }
        TextInStream in;
        QByteArray header;
        in.open(m_path, 275, &header);
        QCOMPARE(header, block);
    }

    void textIsUtf8WithoutByteOrderMark()
    {
        {
            TextOutStream out(275);
            out.open(m_path);
            out << QString::fromUtf8("é");
            out.close();
        }
        const QByteArray bytes = readFile(m_path);
        QVERIFY(bytes.startsWith("<?xml"));
        // The letter takes the two bytes c3 a9 in UTF-8; UTF-16 would give other bytes and also
        // spread out the tag names.
        QVERIFY(bytes.contains("<string>\xc3\xa9</string>"));
    }

    void utf16FileWithByteOrderMarkReads()
    {
        const QString text = QString::fromUtf8(streamFile(QStringLiteral("    <string>Grüße</string>\n")));
        QTextCodec *codec = QTextCodec::codecForName("UTF-16LE");
        // The bytes ff fe are the little-endian UTF-16 mark, by which the reader can tell this
        // encoding from its usual UTF-8.
        writeFile(m_path, QByteArray::fromHex("fffe") + codec->fromUnicode(text));
        TextInStream in;
        in.open(m_path, 275);
        QString value;
        in >> value;
        QCOMPARE(value, QString::fromUtf8("Grüße"));
    }

    // Values need not be laid out as the writer does it: they may share a line, follow tabs and
    // have blanks before the number.
    void readsHandWrittenValues()
    {
        writeFile(m_path, streamFile(QStringLiteral(
                               "<int8>-5</int8><uint8>300</uint8>\n"
                               "  <int32>  42</int32>\t<double>-1.5e3</double><float>inf</float>\n"
                               "<bool>0</bool><bool></bool><string>keep &lt;</string>")));
        TextInStream in;
        in.open(m_path, 275);
        qint8 small = 0;
        quint8 low = 0;
        qint32 number = 0;
        double real = 0;
        float infinite = 0;
        bool a = true, b = true;
        QString text = QStringLiteral("previous content");
        in >> small >> low >> number >> real >> infinite >> a >> b >> text;
        QCOMPARE(small, qint8(-5));
        // 300 does not fit into eight bits and is cut down to its low byte, 44, without an error.
        QCOMPARE(low, quint8(300 & 0xff));
        QCOMPARE(number, 42);
        QCOMPARE(real, -1500.0);
        QVERIFY(qIsInf(infinite));
        QVERIFY(!a);
        // An element without content reads as false, not as the true the variable held before.
        QVERIFY(!b);
        // The escape is &lt without a semicolon, so the semicolon that follows is kept as ordinary
        // text.
        QCOMPARE(text, QStringLiteral("keep <;"));
    }

    void crlfLineEndsRead()
    {
        // Written on Windows or through a tool that changed the line ends: read, not refused.
        QByteArray bytes = streamFile(QStringLiteral("    <int32>42</int32>\n    <string>two\nlines</string>\n"
                                                     "    <StreamTestRecord code=\"60010\">\n"
                                                     "        <int32>7</int32>\n        <string>r</string>\n"
                                                     "    </StreamTestRecord>\n"));
        // Changes each line end in the file, the ones in the header and the one inside the string
        // value included.
        bytes.replace("\n", "\r\n");
        writeFile(m_path, bytes);
        TextInStream in;
        in.open(m_path, 275);
        qint32 number = 0;
        QString text;
        in >> number >> text;
        QCOMPARE(number, 42);
        QCOMPARE(text, QStringLiteral("two\r\nlines")); // text inside a value is kept as written
        Record record;
        Archive::readRecord(in, record);
        QCOMPARE(record.number, 7);
        QCOMPARE(record.text, QStringLiteral("r"));
    }

    // Covers stored texts in which one escape could be taken for another, depending on the order
    // of replacement.
    void unescapeOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("all five") << "A&ltb&gt&amp&quotc&apos" << "A<b>&\"c'";
        // If the ampersand were restored first, &amplt would become &lt and then a less-than sign.
        // The right result is the text &lt.
        QTest::newRow("escaped ampersand before lt") << "&amplt" << "&lt";
        QTest::newRow("amp amp") << "&ampamp" << "&amp";
        QTest::newRow("lone ampersand") << "a & b" << "a & b";
    }
    void unescapeOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QCOMPARE(TextInStream::unescaped(stored), text);
        QCOMPARE(TextOutStream::escaped(text).isEmpty(), text.isEmpty());
        // Checks the way back only, since stored and escaped text may differ: a lone ampersand is
        // read as it is but written as &amp.
        QCOMPARE(TextInStream::unescaped(TextOutStream::escaped(text)), text);
    }

    // Files without content in these elements leave the destination as it was.
    void emptyVariantAndStringListOfOlderFiles()
    {
        writeFile(m_path, streamFile(QStringLiteral("    <QVariant></QVariant>\n    <QStringList></QStringList>\n")));
        TextInStream in;
        in.open(m_path, 275);
        // Both variables start with content, because a default value could not show whether the
        // reader touched them.
        QVariant variant(5);
        QStringList list{QStringLiteral("kept")};
        in >> variant >> list;
        QCOMPARE(variant, QVariant(5));
        QCOMPARE(list, QStringList{QStringLiteral("kept")});
    }

    // The counterpart of the odd closing tag in the expected text: a matching QDate pair is
    // refused.
    void dateMustCloseWithDateTimeName()
    {
        writeFile(m_path, streamFile(QStringLiteral("    <QDate>Sat May 20 2023</QDate>\n")));
        TextInStream in;
        in.open(m_path, 275);
        QDate date;
        QCOMPARE(errorOf([&] { in >> date; }), QStringLiteral("Tag mismatch when trying to read opening tag QDateTime"));
    }

    void datesWrittenWithLocalNamesOrIsoRead()
    {
        // ISO dates are accepted besides the written form, and the trailing Z makes the second
        // value UTC.
        writeFile(m_path, streamFile(QStringLiteral("<QDate>2023-05-20</QDateTime><QDateTime>2020-06-15T13:20:09Z</QDateTime>")));
        TextInStream in;
        in.open(m_path, 275);
        QDate date;
        QDateTime dateTime;
        in >> date >> dateTime;
        QCOMPARE(date, QDate(2023, 5, 20));
        QCOMPARE(dateTime, QDateTime(QDate(2020, 6, 15), QTime(13, 20, 9), Qt::UTC));
    }

    // Without a code attribute, a name used by two classes stands for the lower code, 350 here;
    // the higher one needs its attribute.
    void sharedNameWithoutCodeReadsTheLowestCode()
    {
        writeFile(m_path, streamFile(QStringLiteral("    <Vesk>\n    </Vesk>\n    <Vesk code=\"351\">\n<uint16>3</uint16>    </Vesk>\n")));
        TextInStream in;
        in.open(m_path, 275);
        QCOMPARE(in.peekTag(), quint16(350));
        // Asked twice because peeking must not move the reader; the object is still read in full
        // afterwards.
        QCOMPARE(in.peekTag(), quint16(350));
        std::unique_ptr<Archive::ObjectBase> object;
        in.readObject(object);
        QCOMPARE(object->typeId(), SharedNameFirstCode);
        QCOMPARE(in.peekTag(), quint16(351));
        in.readObject(object);
        QCOMPARE(object->typeId(), SharedNameSecondCode);
    }

    void headerErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QByteArray oneCharacterOff = streamFile(QString());
        // Replaces the i of "version", so the length stays right and only the content differs.
        oneCharacterOff[10] = '2';
        QTest::newRow("declaration off by one character") << oneCharacterOff << "Error file not in valid format";
        QTest::newRow("empty file") << QByteArray() << "Error file not in valid format";
        QTest::newRow("binary file") << QByteArray::fromHex("5c5cff335c5c33ff0113ffffffff") << "Error file not in valid format";
        QTest::newRow("no version line") << (declaration + "\n\n<StreamData version=\"\">\n").toUtf8()
                                         << "Error file version information not present";
        // The version number must stand in quotes; without them it counts as missing, not as 0.
        QTest::newRow("version without quotes") << (declaration + "\n\n<StreamData version=\"\">\n<ArchiveStream version=275>\n").toUtf8()
                                                << "Error file version information not present";
    }
    void headerErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        writeFile(m_path, bytes);
        TextInStream in;
        QCOMPARE(errorOf([&] { in.open(m_path, 275); }), error);
    }

    // A file newer than the supported version is refused with an exception that carries both
    // numbers. A version that is not a number reads as 0 and is accepted as old.
    void versionGate()
    {
        writeFile(m_path, streamFile(QString(), QStringLiteral("276")));
        TextInStream in;
        try {
            in.open(m_path, 275);
            // Reached only when open returns normally.
            QFAIL("opened a newer file");
        } catch (const version_exception &error) {
            QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("File version too new"));
            QCOMPARE(error.supportedVersion(), quint16(275));
            QCOMPARE(error.fileVersion(), quint16(276));
        }
        writeFile(m_path, streamFile(QString(), QStringLiteral("not a number")));
        TextInStream older;
        older.open(m_path, 275);
        QCOMPARE(older.version(), quint16(0));
    }

    void missingFile()
    {
        TextInStream in;
        QCOMPARE(errorOf([&] { in.open(m_dir.filePath(QStringLiteral("missing")), 275); }),
                 QStringLiteral("Unable to open file, file doesn't exist"));
        TextOutStream out(275);
        QCOMPARE(errorOf([&] { out.open(m_dir.filePath(QStringLiteral("no/folder/file"))); }), QStringLiteral("Unable to open file"));
    }

    // isValid is true only between open and close, so a new writer and a closed one both report
    // false.
    void depthReturnsToZero()
    {
        TextOutStream out(275);
        QVERIFY(!out.isValid());
        out.open(m_path);
        QVERIFY(out.isValid());
        out.close();
        QVERIFY(!out.isValid());
        out.close(); // a second close does nothing
    }

private:
    QTemporaryDir m_dir;
    // Set once in initTestCase and overwritten by the tests that need a file.
    QString m_path;
};

QTEST_GUILESS_MAIN(tst_TextStream)
#include "tst_textstream.moc"
