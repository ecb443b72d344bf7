/*
 * Feeds broken binary and text files to the input streams and checks the message each one fails
 * with. A data row carries the file's bytes, the name of a reader and the expected error; the test
 * writes the bytes to a shared path, and errorReading opens that file and runs the reader found in
 * readers(). The random test instead writes a sound sample, damages copies of it and accepts
 * either success or an exception. Object lookups go through a registry, so initTestCase has to
 * register the classes before a row is read.
 */
#include "filetesthelpers.h"
#include "streamfiletesthelpers.h"
#include "streamtestclasses.h"

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/streamcontainers.h"
#include "streams/textinstream.h"
#include "streams/textoutstream.h"
#include "utils/bitvector.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <functional>
#include <map>
#include <stdexcept>

using namespace FileTest;
using namespace StreamFileTest;
using namespace StreamTest;

namespace {

using Reader = std::function<void(InStream &)>;

// A complete 14-byte prologue: magic, version 275 as 0113 and a null header block as ffffffff.
// Rows that start with it have their damage in the body.
const QByteArray binaryHeader = QByteArray::fromHex("5c5cff335c5c33ff0113ffffffff");
// A text file up to its first body element, with the version as an attribute. The two elements
// opened here stay open, as text() appends no closing tags.
const QString textHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n\n"
                                        "<StreamData version=\"\">\n<ArchiveStream version=\"275\">\n");

// Takes the body as hex text, not as bytes, so rows can join pieces of hex that are then decoded
// once, here.
QByteArray binary(const QByteArray &hexBody)
{
    return binaryHeader + QByteArray::fromHex(hexBody);
}

QByteArray text(const QString &body)
{
    return (textHead + body).toUtf8();
}

// Thrown by readers whose data was read without an error where one was expected.
const Reader thenTag = [](InStream &in) { in.readOpeningTag(RecordCode); };

// Readers are found by name because a data row carries a string. Reading a plain value may just
// mark the stream as failed, so those entries finish with thenTag, whose tag check turns the mark
// into an exception. The object, element and record readers work with tags themselves and need no
// such step.
std::map<QString, Reader> &readers()
{
    static std::map<QString, Reader> table = {
        {"object", [](InStream &in) { std::unique_ptr<Object> held; in.readObject(held); }},
        {"any object", [](InStream &in) { std::unique_ptr<Archive::ObjectBase> held; in.readObject(held); }},
        {"string", [](InStream &in) { QString value; in >> value; thenTag(in); }},
        {"bytes", [](InStream &in) { QByteArray value; in >> value; thenTag(in); }},
        {"int32", [](InStream &in) { qint32 value; in >> value; thenTag(in); }},
        {"string list", [](InStream &in) { QStringList value; in >> value; thenTag(in); }},
        {"variant", [](InStream &in) { QVariant value; in >> value; thenTag(in); }},
        {"date-time", [](InStream &in) { QDateTime value; in >> value; thenTag(in); }},
        {"vector", [](InStream &in) { std::vector<qint32> value; Archive::readElement(in, value); }},
        {"map", [](InStream &in) { std::map<QString, qint64> value; Archive::readElement(in, value); }},
        {"array of 4", [](InStream &in) { std::array<quint8, 4> value{}; Archive::readElement(in, value); }},
        {"bitvector", [](InStream &in) { bitvector value; in.readBitvector(value); }},
        {"record", [](InStream &in) { Record value; Archive::readRecord(in, value); }},
    };
    return table;
}

// Each level is ten bytes: code ea6b, an empty name and the value 1, with the next level in the
// place of the child. Closing tags take no bytes, and 0012, the null object, ends the chain. The
// data is therefore complete at whatever depth, and a row built here tests depth alone.
QByteArray nestedObjects(int depth)
{
    QByteArray body;
    for (int i = 0; i < depth; ++i)
        body += QByteArray::fromHex("ea6b" "00000000" "00000001");
    body += QByteArray::fromHex("0012");
    return binaryHeader + body;
}

// Each level is a variant of type 9, a list, with a null flag of 0 and a count of 1, whose single
// entry is the next level. The innermost entry is the int 1. A level costs nine bytes, so 100
// levels of recursion fit in about 900.
QByteArray nestedVariantLists(int depth)
{
    QByteArray body;
    for (int i = 0; i < depth; ++i)
        body += QByteArray::fromHex("00000009" "00" "00000001");
    body += QByteArray::fromHex("00000002" "00" "00000001");
    return binaryHeader + body;
}

} // namespace

class tst_DamagedStreams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        registerClasses();
        registerDirectory();
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("damaged"));
    }

    // Rows go from damage in the prologue to damage in the body. A trailing ea6a is the tag that
    // thenTag looks for: with it in place, a value accepted by mistake leads to no exception, so
    // such a row cannot pass just by running into the end of the file.
    void binaryFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("error");
        const QString readError = QStringLiteral("Error reading from file");

        // A wrong or incomplete magic means that the file is not of this format. Once the magic
        // has matched, a short version, length or header block is reported as a header error
        // instead.
        QTest::newRow("empty file") << QByteArray() << "object" << "Error file not in valid format";
        QTest::newRow("shorter than the magic") << QByteArray::fromHex("5c5cff33") << "object" << "Error file not in valid format";
        QTest::newRow("wrong magic") << QByteArray::fromHex("5c5cff335c5c33fe0113ffffffff") << "object" << "Error file not in valid format";
        QTest::newRow("ends inside the version") << QByteArray::fromHex("5c5cff335c5c33ff01") << "object" << "Error reading file header";
        QTest::newRow("ends inside the header length") << QByteArray::fromHex("5c5cff335c5c33ff01130000") << "object" << "Error reading file header";
        // The length field says 16 bytes and two follow.
        QTest::newRow("header block longer than the file") << QByteArray::fromHex("5c5cff335c5c33ff011300000010abcd") << "object" << "Error reading file header";

        QTest::newRow("empty body") << binary("") << "object" << readError;
        QTest::newRow("body ends inside a record") << binary("ea6b0000000800") << "object" << readError;
        // Messages give codes in decimal: 0011 is 17, 0089 is 137, 0037 is 55 and 015e is 350.
        QTest::newRow("unregistered code") << binary("0011") << "object" << "Bad registry lookup, id 17";
        QTest::newRow("code never registered anywhere") << binary("ffff") << "object" << "Bad registry lookup, id 65535";
        QTest::newRow("abstract code") << binary("0089") << "object" << "Trying to make an abstract object, id 137";
        QTest::newRow("value code as object") << binary("000d") << "object" << "Trying to make an abstract object, id 13";
        // Here and in the next row the code passes the lookup, and the class is then found not to
        // fit the Object holder.
        QTest::newRow("code of another family") << binary("0037") << "object" << "Wrong object type for id 55";
        QTest::newRow("class other than the holder's") << binary("015e") << "object" << "Wrong object type for id 350";
        // Sound data that is merely too deep, so the reader has to stop at a nesting limit before
        // the stack runs out.
        QTest::newRow("objects nested without end") << nestedObjects(1000) << "object" << readError;
        QTest::newRow("record of another type") << binary("0037") << "record" << "Tag mismatch when trying to read opening tag StreamTestRecord";
        // A record's closing tag checks that its values were all there.
        QTest::newRow("record cut in its last value") << binary("ea6a" "00000001" "00000004" "0041") << "record" << readError;
        // The string needs two bytes and has one. In the row above it needs four and has two.
        QTest::newRow("record one byte short") << binary("ea6a" "00000001" "00000002" "00") << "record" << readError;

        // The length claims 2147483647 bytes and two follow. Taken at its word, it would ask for 2
        // GB of memory.
        QTest::newRow("string longer than the file") << binary("7fffffff0041") << "string" << readError;
        // All three bytes are present and the tag follows, so the odd length alone has to cause
        // the error: a UTF-16 unit takes two bytes.
        QTest::newRow("string of odd length") << binary("00000003004100ea6a") << "string" << readError;
        // fffffffe is the largest length that is not the null marker ffffffff.
        QTest::newRow("bytes longer than the file") << binary("fffffffe00") << "bytes" << readError;
        QTest::newRow("value past the end") << binary("0001") << "int32" << readError;
        // The count announces 4294967295 entries, and a single empty string follows.
        QTest::newRow("string list count beyond the data") << binary("ffffffff00000000ea6a") << "string list" << readError;
        QTest::newRow("variant of unknown type") << binary("00007fff00ea6a") << "variant" << readError;
        QTest::newRow("variant of a type that holds lists") << binary("0000004700ffffffffea6a") << "variant" << readError;
        QTest::newRow("variant list count beyond the data") << binary("0000000900ffffffffea6a") << "variant" << readError;
        QTest::newRow("variant map count beyond the data") << binary("0000000800ffffffffea6a") << "variant" << readError;
        QTest::newRow("variant string list count beyond the data") << binary("0000000b0040000000ea6a") << "variant" << readError;
        QTest::newRow("variant of an unknown user type") << binary("0000040000000000034162630000ea6a") << "variant" << readError;
        QTest::newRow("variant lists nested without end") << nestedVariantLists(100) << "variant" << readError;
        QTest::newRow("date-time cut short") << binary("00000000") << "date-time" << readError;
        // Qt reads these but cannot write them back: the file's next save would crash.
        const QString formatError = QStringLiteral("Error file not in valid format");
        // Hex text for a Julian day in eight bytes and a time of 3600000 ms, one hour past
        // midnight, in four. The time spec byte is left for the rows to append.
        const QByteArray day = "00000000002590b2" "0036ee80";
        // Spec 3 announces a time zone, whose name follows as a string: 14 bytes for seven
        // characters.
        const QByteArray unknownZone = day + "03" "0000000e" "004e006f00770068006500720065";
        QTest::newRow("date-time with time spec 7") << binary(day + "07" "ea6a") << "date-time" << formatError;
        QTest::newRow("date-time with time spec 0xff") << binary(day + "ff" "ea6a") << "date-time" << formatError;
        QTest::newRow("date-time with time spec 4") << binary(day + "04" "ea6a") << "date-time" << formatError;
        QTest::newRow("date-time in an unknown zone") << binary(unknownZone + "ea6a") << "date-time" << formatError;
        // The date-time sits inside a variant here, after type id 0x10 and a null flag of 0, and
        // one level deeper in the list row below. The check has to reach nested values to catch
        // these.
        QTest::newRow("variant date-time with time spec 7") << binary("0000001000" + day + "07" "ea6a") << "variant" << formatError;
        QTest::newRow("variant date-time in an unknown zone")
            << binary("0000001000" + unknownZone + "ea6a") << "variant" << formatError;
        QTest::newRow("variant list holding a date-time with time spec 0xff")
            << binary("0000000900" "00000001" "0000001000" + day + "ff" "ea6a") << "variant" << formatError;

        QTest::newRow("vector count beyond the data") << binary("0006ffffffff00000001") << "vector" << readError;
        QTest::newRow("map count beyond the data") << binary("000880000000") << "map" << readError;
        // All five elements are present, and just the count is wrong for a type of four. Storing
        // by that count would write past the end of the array.
        QTest::newRow("fixed array longer than its type") << binary("00220000000501020304050000") << "array of 4" << readError;
        QTest::newRow("bit vector longer than the data") << binary("0018ffffffff00") << "bitvector" << readError;
        // The first map pairs 1.0 with 7 and the second pairs 8 with 1.0. Each is sound by itself,
        // but they are not the inverse of each other.
        QTest::newRow("directory maps that disagree")
            << binary("0194" "0034" "0035" "0008" "00000001" "3ff0000000000000" "00000007"
                      "0008" "00000001" "00000008" "3ff0000000000000")
            << "any object" << readError;
        QTest::newRow("directory map shorter than its count")
            << binary("0194" "0034" "0035" "0008" "00000002" "3ff0000000000000" "00000007") << "any object" << readError;
    }
    void binaryFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reader);
        QFETCH(QString, error);
        writeFile(m_path, bytes);
        // A reader that gets through yields "<no exception>", which matches no row, so unnoticed
        // damage fails here.
        QCOMPARE(errorReading<BinaryInStream>(reader), error);
    }

    void textFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("error");
        const QString readError = QStringLiteral("Error reading from file");

        QTest::newRow("empty body") << text("") << "object" << readError;
        QTest::newRow("ends inside an element") << text("    <StreamTestObject>\n        <string>na") << "object" << readError;
        QTest::newRow("ends inside a tag") << text("    <StreamTestObj") << "object" << readError;
        QTest::newRow("unknown element name") << text("    <Nothing>\n") << "object" << "Bad registry lookup, string Nothing";
        QTest::newRow("closing tag for an object") << text("    </Vesk>\n") << "object" << "Bad registry lookup, string /Vesk";
        QTest::newRow("abstract element") << text("    <SkinProperty>\n") << "object" << "Trying to make an abstract object, id 151";
        // Vesk belongs to code 350, as the row on the holder's class shows, so 111 contradicts the
        // name.
        QTest::newRow("code attribute of another name") << text("    <Vesk code=\"111\">\n") << "object" << readError;
        QTest::newRow("code attribute not a number") << text("    <Vesk code=\"x\">\n") << "object" << readError;
        QTest::newRow("class other than the holder's") << text("    <Vesk>\n    </Vesk>\n") << "object" << "Wrong object type for id 350";
        QTest::newRow("value element where a record is expected") << text("    <int32>1</int32>\n") << "record"
                                                                  << "Tag mismatch when trying to read opening tag StreamTestRecord";
        // 60011 is ea6b, the code nestedObjects uses, while the record has 60010. A matching name
        // is not enough when the code attribute differs.
        QTest::newRow("name that matches with another code")
            << text("    <StreamTestRecord code=\"60011\">\n    </StreamTestRecord>\n") << "record"
            << "Tag mismatch when trying to read opening tag StreamTestRecord";
        // The wrong closing tag brings the message for an opening tag, and it names the int32
        // being read, not the record tag that thenTag would ask for.
        QTest::newRow("closing tag of another element") << text("    <int32>1</int8>\n") << "int32"
                                                        << "Tag mismatch when trying to read opening tag int32";
        QTest::newRow("not a number") << text("    <int32>one</int32>\n") << "int32" << readError;
        // Digits throughout, but far above the largest qint32, 2147483647.
        QTest::newRow("number too long") << text("    <int32>99999999999999999999999</int32>\n") << "int32" << readError;
        QTest::newRow("empty number") << text("    <int32></int32>\n") << "int32" << readError;
        QTest::newRow("bytes that are not base64") << text("    <QByteArray encoding=\"base64\">%%%</QByteArray>\n") << "bytes" << readError;
        QTest::newRow("variant that is not base64") << text("    <QVariant>not base64!</QVariant>\n") << "variant" << readError;
        // Decodes to 00000002 00 00000007 00, an int variant of nine bytes with one byte too many.
        QTest::newRow("variant with trailing data") << text("    <QVariant>AAAAAgAAAAAHAA==</QVariant>\n") << "variant" << readError;
        // Decodes to 00000009 00 ffffffff, the same list start as in the binary row.
        QTest::newRow("variant list count beyond the data") << text("    <QVariant>AAAACQD/////</QVariant>\n") << "variant" << readError;
        // The text form holds a variant's binary encoding in base64, so bad date-times can come in
        // this way too.
        QTest::newRow("variant date-time with time spec 7")
            << text(QStringLiteral("    <QVariant>") + QString::fromLatin1(QByteArray::fromHex("0000001000" "00000000002590b2" "0036ee80" "07").toBase64())
                    + QStringLiteral("</QVariant>\n"))
            << "variant" << QStringLiteral("Error file not in valid format");
        // 4000000000 still fits in a uint32, so the number itself is read without error and it is
        // the count that has to be refused.
        QTest::newRow("string list count beyond the data")
            << text("    <QStringList>\n        <uint32>4000000000</uint32>\n    </QStringList>\n") << "string list" << readError;
        QTest::newRow("vector count beyond the data")
            << text("    <vector>\n        <uint32>4000000000</uint32>\n    </vector>\n") << "vector" << readError;
        QTest::newRow("fixed array longer than its type")
            << text("<array><uint32>5</uint32><uint8>1</uint8><uint8>2</uint8><uint8>3</uint8><uint8>4</uint8><uint8>5</uint8></array>")
            << "array of 4" << readError;
        // Nine bits need two bytes and one is given.
        QTest::newRow("raw bytes of the wrong length")
            << text("<bitvector><uint32>9</uint32><raw>01</raw></bitvector>") << "bitvector" << readError;
        // Four characters are the right length for nine bits, so the letters alone are at fault.
        QTest::newRow("raw bytes that are not hex")
            << text("<bitvector><uint32>9</uint32><raw>zz00</raw></bitvector>") << "bitvector" << readError;
        QTest::newRow("bit vector longer than the data")
            << text("<bitvector><uint32>4000000000</uint32><raw>00</raw></bitvector>") << "bitvector" << readError;
    }
    void textFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reader);
        QFETCH(QString, error);
        writeFile(m_path, bytes);
        QCOMPARE(errorReading<TextInStream>(reader), error);
    }

    // A text file whose decoded text cannot fit in one string is refused before it is read: the
    // decoding would otherwise fail its allocation. The file is sparse, so this costs no space.
    void textFileTooLargeToDecode()
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(text(QString())) > 0);
        // The file keeps its sound head, so size is what gets it refused. INT_MAX / 2 is
        // 1073741823 bytes; at two bytes per decoded character that makes 2147483646, one below
        // INT_MAX before the string's own overhead.
        QVERIFY(file.resize(qint64(INT_MAX) / 2));
        file.close();
        QCOMPARE(errorOf([&] {
                     TextInStream in;
                     in.open(m_path, 275);
                 }),
                 QStringLiteral("Error reading from file"));
    }

    // Whatever a file's damage, reading either succeeds or throws; it never crashes or hangs.
    void randomDamage_data()
    {
        QTest::addColumn<bool>("binaryForm");
        QTest::newRow("binary") << true;
        QTest::newRow("text") << false;
    }
    void randomDamage()
    {
        QFETCH(bool, binaryForm);
        const QByteArray original = sampleFile(binaryForm);
        // Fixed seeds make a failing round repeatable.
        QRandomGenerator random(binaryForm ? 1234 : 5678);
        int failures = 0;
        // Even rounds truncate the file and odd rounds overwrite bytes, 200 of each.
        for (int round = 0; round < 400; ++round) {
            QByteArray damaged = original;
            if (round % 2 == 0) {
                // bounded gives 0 to size - 1, so at least one byte is lost and the file may end
                // up empty.
                damaged.truncate(int(random.bounded(damaged.size())));
            } else {
                // Places may repeat and a new value may equal the old one, so a file treated this
                // way can still be sound.
                for (int flips = 0; flips < 3; ++flips)
                    damaged[int(random.bounded(damaged.size()))] = char(random.bounded(256));
            }
            writeFile(m_path, damaged);
            try {
                // Returning and throwing a std::exception are both accepted. An exception of
                // another type is not caught here and fails the test.
                readSample(binaryForm);
            } catch (const std::exception &) {
                ++failures;
            }
        }
        // No exact number is expected, since some damage leaves a readable file. Zero would mean
        // that even the truncated files were read without complaint.
        QVERIFY(failures > 0);
    }

private:
    // The error text of reading the file with the named reader, or "<no exception>".
    template <typename In>
    QString errorReading(const QString &reader)
    {
        // The stream is created inside the lambda, so errors from open are caught along with those
        // from the reader.
        return errorOf([&] {
            In in;
            in.open(m_path, 275);
            readers().at(reader)(in);
        });
    }

    // readSampleFrom has to read these values in the same order and with matching types, so the
    // two functions must change together.
    static void writeSample(OutStream &out)
    {
        Object object(QStringLiteral("parent"), 1);
        object.child = std::make_unique<Object>(QStringLiteral("child"), 2);
        out.writeObject(&object);
        // The < in the second string has a meaning in the text form's markup, so it tests escaping
        // there.
        Archive::writeElement(out, std::vector<QString>{QStringLiteral("a"), QStringLiteral("b<")});
        Archive::writeElement(out, std::map<QString, qint64>{{QStringLiteral("k"), 5}});
        out << QVariant(QVariantList{1, QStringLiteral("x"), QVariantMap{{"m", 2.5}}}) << QStringList{QStringLiteral("s")};
        // The bytes include 00, ff and 3c, the code of <, none of which could stand as they are in
        // a text element.
        out << QByteArray::fromHex("00ff3c") << QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3), Qt::UTC);
        out.writeBitvector(bitvector(20, 3));
        TestDirectory directory;
        directory.insertEntry(1.0, 4);
        out.writeObject(&directory);
    }

    // Opens the file at m_path in the given form. Both branches end in the same readSampleFrom,
    // which knows InStream alone, so the two forms face the same sequence of reads.
    void readSample(bool binaryForm)
    {
        if (binaryForm) {
            BinaryInStream in;
            in.open(m_path, 275);
            readSampleFrom(in);
        } else {
            TextInStream in;
            in.open(m_path, 275);
            readSampleFrom(in);
        }
    }

    static void readSampleFrom(InStream &in)
    {
        std::unique_ptr<Object> object;
        in.readObject(object);
        std::vector<QString> list;
        Archive::readElement(in, list);
        std::map<QString, qint64> map;
        Archive::readElement(in, map);
        QVariant variant;
        QStringList strings;
        QByteArray bytes;
        QDateTime dateTime;
        in >> variant >> strings >> bytes >> dateTime;
        bitvector bits;
        in.readBitvector(bits);
        // Held by base class, so the stored code decides which class is made. This is why
        // registerDirectory has to run first.
        std::unique_ptr<Archive::ObjectBase> directory;
        in.readObject(directory);
    }

    // Returns the bytes of a sound sample in the given form. Reading it back first shows that
    // later failures come from the damage and not from the sample itself. It leaves its file at
    // m_path, which the caller then overwrites in each round.
    QByteArray sampleFile(bool binaryForm)
    {
        // The undamaged file reads.
        if (binaryForm)
            writeThenRead<BinaryForm>(m_path, writeSample, readSampleFrom);
        else
            writeThenRead<TextForm>(m_path, writeSample, readSampleFrom);
        return readFile(m_path);
    }

    // The directory and what the tests left in it are removed together with the test object.
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(tst_DamagedStreams)
#include "tst_damagedstreams.moc"
