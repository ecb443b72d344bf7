/*
 * Pins down the binary stream format and the way its errors surface. The tests write through
 * BinaryOutStream, then compare the raw bytes with fixed hex or read them back through
 * BinaryInStream. They share one path in a temporary directory, so a test writes the file it needs
 * before reading it, and the output stream is closed or destroyed first because data may still sit
 * in its buffer. Failures are provoked with version numbers, bad paths, a full device and a file
 * size limit, and the tests check which step of open, write and close reports them.
 */
#include "filetesthelpers.h"
#include "privilegetesthelpers.h"
#include "streamtestclasses.h"

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/version_exception.h"
#include "utils/bitvector.h"
#include "values/datetime.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <stdexcept>

using namespace FileTest;
using namespace StreamTest;

using Writer = std::function<void(OutStream &)>;
// Lets QTest store a Writer in a data row and QFETCH get it back, as both go through QVariant. The
// macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Writer)

namespace {

// The eight bytes at the start of a file, ahead of the two-byte version and the header block.
const QByteArray magic = QByteArray::fromHex("5c5cff335c5c33ff");

// Limits the size of files this process writes while it lives.
class FileSizeLimit
{
public:
    // SIGXFSZ would end the process at the first write over the limit. With the signal ignored the
    // write fails with an error instead, which a stream can report. The signal stays ignored after
    // this object is gone; the destructor puts back the limit alone.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Starting from the saved values keeps the hard limit as it was. Lowering just the soft
        // limit lets an unprivileged process raise it again in the destructor.
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

} // namespace

// QtTest runs the private slots in order of declaration. A slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class tst_BinaryStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        registerClasses();
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("stream.tolm"));
    }

    void headerLayout()
    {
        BinaryOutStream out(275);
        out.open(m_path, QByteArray("AB"));
        out.close();
        // 275 is 0x0113, stored high byte first. The header block is a byte array: its length 2 in
        // four bytes, then the two characters, which makes 16 bytes in all.
        QCOMPARE(readFile(m_path), magic + QByteArray::fromHex("0113") + QByteArray::fromHex("00000002") + "AB");
    }

    void headerlessFileStoresNullBlock()
    {
        {
            BinaryOutStream out(275);
            out.open(m_path);
            out.close();
        }
        // Without a header argument the block is a null byte array, whose length field is ffffffff
        // with no data after it. The file is then 8 + 2 + 4 = 14 bytes long.
        QCOMPARE(readFile(m_path), magic + QByteArray::fromHex("0113ffffffff"));
        BinaryInStream in;
        // Filled beforehand, so a null result proves that open overwrites the caller's variable.
        QByteArray header("not touched");
        in.open(m_path, 275, &header);
        QVERIFY(header.isNull());
        QCOMPARE(in.version(), quint16(275));
    }

    void headerBlockIsHandedBack()
    {
        BinaryOutStream out(200);
        out.open(m_path, QByteArray::fromHex("000102ff"));
        out.close();
        BinaryInStream in;
        QByteArray header;
        // 275 is the newest version the reader accepts, not the one it expects. version() then
        // gives the 200 found in the file.
        in.open(m_path, 275, &header);
        QCOMPARE(header, QByteArray::fromHex("000102ff"));
        QCOMPARE(in.version(), quint16(200));
    }

    void versionBeforeOpening()
    {
        BinaryInStream in;
        // An unopened stream reports the largest quint16 and not 0, because 0 is a version a file
        // may have, as the versionGate rows show.
        QCOMPARE(in.version(), quint16(65535));
        QVERIFY(!in.isValid());
    }

    // Each row pairs a function that writes a body with the bytes it must produce. Numbers are
    // big-endian, so quint16(0x1234) becomes 12 34. Changing an expected value here means that
    // files already written no longer match.
    void bodyEncodings_data()
    {
        QTest::addColumn<Writer>("write");
        QTest::addColumn<QByteArray>("body");
        using W = Writer;
        QTest::newRow("null object") << W([](OutStream &o) { o.writeObject<Archive::ObjectBase>(nullptr); })
                                     << QByteArray::fromHex("0012");
        QTest::newRow("date-time record") << W([](OutStream &o) { o.writeDateTime(DateTime(1, 2, 3, 4, 5, 6, 7)); })
                                          << QByteArray::fromHex("00230102030405060" "7");
        // An unset record keeps the full seven bytes after its tag: ff in each place but the
        // fourth, which holds 07.
        QTest::newRow("unset date-time record") << W([](OutStream &o) { o.writeDateTime(DateTime()); })
                                                << QByteArray::fromHex("0023ffffff07ffffff");
        // The float is widened to eight bytes, so a reader has to take a double's worth of data.
        QTest::newRow("float is a double") << W([](OutStream &o) { o << 0.5f; }) << QByteArray::fromHex("3fe0000000000000");
        QTest::newRow("bool") << W([](OutStream &o) { o << true << false; }) << QByteArray::fromHex("0100");
        QTest::newRow("integers") << W([](OutStream &o) { o << qint8(-1) << quint16(0x1234) << qint32(-2) << quint64(1); })
                                  << QByteArray::fromHex("ff1234fffffffe0000000000000001");
        // The length counts bytes, not characters: two UTF-16 units give 4.
        QTest::newRow("string") << W([](OutStream &o) { o << QStringLiteral("Aé"); }) << QByteArray::fromHex("00000004004100e9");
        // Null and empty strings stay distinct: null has the length ffffffff and empty has 0, with
        // no data after either.
        QTest::newRow("null string") << W([](OutStream &o) { o << QString(); }) << QByteArray::fromHex("ffffffff");
        QTest::newRow("empty string") << W([](OutStream &o) { o << QString(""); }) << QByteArray::fromHex("00000000");
        QTest::newRow("null byte array") << W([](OutStream &o) { o << QByteArray(); }) << QByteArray::fromHex("ffffffff");
        QTest::newRow("string list") << W([](OutStream &o) { o << QStringList{QStringLiteral("a")}; })
                                     << QByteArray::fromHex("00000001000000020061");
        QTest::newRow("uuid") << W([](OutStream &o) { o << QUuid(QStringLiteral("{01020304-0506-0708-090a-0b0c0d0e0f10}")); })
                              << QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");
        QTest::newRow("date as julian day") << W([](OutStream &o) { o << QDate(2000, 1, 1); })
                                            << QByteArray::fromHex("0000000000256859"); // 2451545
        QTest::newRow("null time") << W([](OutStream &o) { o << QTime(); }) << QByteArray::fromHex("ffffffff");
        // Milliseconds since midnight: 1 s and 5 ms make 1005, or 0x3ed.
        QTest::newRow("time") << W([](OutStream &o) { o << QTime(0, 0, 1, 5); }) << QByteArray::fromHex("000003ed");
        // The corners are stored, not the size. Right is 1 + 10 - 1 = 10 and bottom is 2 + 20 - 1
        // = 21, or 0x15.
        QTest::newRow("rect corners") << W([](OutStream &o) { o << QRect(1, 2, 10, 20); })
                                      << QByteArray::fromHex("00000001" "00000002" "0000000a" "00000015");
        QTest::newRow("point and size") << W([](OutStream &o) { o << QPoint(1, -1) << QSize(2, 3); })
                                        << QByteArray::fromHex("00000001ffffffff0000000200000003");
        // Type id 2, a null flag of 0, then the value in four bytes.
        QTest::newRow("variant int") << W([](OutStream &o) { o << QVariant(7); }) << QByteArray::fromHex("000000020000000007");
        QTest::newRow("bit vector of 0 bits") << W([](OutStream &o) { o.writeBitvector(bitvector()); })
                                              << QByteArray::fromHex("001800000000");
        // Tag 0018, the bit count 9, then the bits in whole bytes. Bit 8 is the lowest bit of the
        // second byte, hence 00 01.
        QTest::newRow("bit vector of 9 bits") << W([](OutStream &o) { o.writeBitvector(bitvector(9, 8)); })
                                              << QByteArray::fromHex("0018000000090001");
        // The closing tag adds no bytes in this form, so the body ends with the value.
        QTest::newRow("record tags: opening only") << W([](OutStream &o) {
            o.writeOpeningTag(RecordCode, true);
            o << qint32(1);
            o.writeClosingTag(RecordCode);
        }) << QByteArray::fromHex("ea6a00000001");
        // Raw bytes carry no length, so a reader has to know it from elsewhere.
        QTest::newRow("raw bytes") << W([](OutStream &o) { QCOMPARE(o.writeRaw("\x01\x02", 2), qint64(2)); })
                                   << QByteArray::fromHex("0102");
    }
    void bodyEncodings()
    {
        QFETCH(Writer, write);
        QFETCH(QByteArray, body);
        BinaryOutStream out(275);
        out.open(m_path);
        write(out);
        out.close();
        const QByteArray bytes = readFile(m_path);
        // Skips the 14 bytes ahead of the body: 8 of magic, 2 of version and 4 of null header
        // block. Hex text keeps a failed comparison readable.
        QCOMPARE(bytes.mid(14).toHex(), body.toHex());
    }

    void largeBodiesPassTheBuffer()
    {
        // The body comes to 80000 bytes of integers, 200004 of byte array, 140004 of string and
        // 200000 of raw data, so it covers many small writes as well as single large ones.
        const QByteArray big(200000, 'x');
        const QString text(70000, QLatin1Char('y'));
        {
            BinaryOutStream out(275);
            out.open(m_path);
            for (int i = 0; i < 20000; ++i)
                out << qint32(i);
            out << big << text;
            out.writeRaw(big.constData(), big.size());
            out.close();
        }
        BinaryInStream in;
        in.open(m_path, 275);
        for (int i = 0; i < 20000; ++i) {
            qint32 value = 0;
            in >> value;
            QCOMPARE(value, i);
        }
        QByteArray bytes;
        QString readText;
        in >> bytes >> readText;
        QCOMPARE(bytes, big);
        QCOMPARE(readText, text);
        QByteArray raw(big.size(), '\0');
        QCOMPARE(in.readRaw(raw.data(), raw.size()), qint64(big.size()));
        QCOMPARE(raw, big);
        // Nothing left over shows that reader and writer agree on the size of the values.
        QCOMPARE(in.bytesAvailable(), qint64(0));
    }

    // Drag payloads use the same form in memory: byte for byte the file's, past the write
    // buffer too, and read back under the same version gate.
    void memoryStreamsMatchTheFileForm()
    {
        const QByteArray big(100000, 'z');
        const auto write = [&](BinaryOutStream &out) {
            out << qint32(7) << big << QStringLiteral("tail");
        };
        {
            BinaryOutStream out(275);
            out.open(m_path, QByteArray("H"));
            write(out);
            out.close();
        }
        BinaryOutStream memory(275);
        memory.openBuffer(QByteArray("H"));
        write(memory);
        // Hands over the bytes and leaves the stream's buffer empty, which the second call below
        // checks.
        const QByteArray bytes = memory.takeBuffer();
        QCOMPARE(bytes, readFile(m_path));
        QVERIFY(memory.takeBuffer().isEmpty());

        BinaryInStream in;
        QByteArray header;
        in.openData(bytes, 275, &header);
        QVERIFY(in.isValid());
        QCOMPARE(header, QByteArray("H"));
        qint32 number = 0;
        QByteArray readBig;
        QString tail;
        in >> number >> readBig >> tail;
        QCOMPARE(number, 7);
        QCOMPARE(readBig, big);
        QCOMPARE(tail, QStringLiteral("tail"));
        QVERIFY(in.isStatusOk());
        QCOMPARE(in.bytesAvailable(), qint64(0));
        // The bytes carry version 275, so a reader that supports 274 at most refuses them in
        // openData, before a body value is read.
        QVERIFY_EXCEPTION_THROWN(in.openData(bytes, 274), version_exception);
    }

    void versionGate_data()
    {
        QTest::addColumn<quint16>("fileVersion");
        QTest::addColumn<bool>("opens");
        QTest::newRow("same version") << quint16(275) << true;
        QTest::newRow("older version") << quint16(100) << true;
        QTest::newRow("version 0") << quint16(0) << true;
        QTest::newRow("one newer") << quint16(276) << false;
        QTest::newRow("largest") << quint16(65535) << false;
    }
    void versionGate()
    {
        QFETCH(quint16, fileVersion);
        QFETCH(bool, opens);
        {
            BinaryOutStream out(fileVersion);
            // This block has to come back through the exception, so open must read it before
            // refusing the version.
            out.open(m_path, QByteArray("writer"));
            out.close();
        }
        BinaryInStream in;
        try {
            in.open(m_path, 275);
            // Reached when open returned. For a version that should be refused this check fails,
            // so a missing exception does not go unnoticed.
            QVERIFY(opens);
            QCOMPARE(in.version(), fileVersion);
        } catch (const version_exception &error) {
            QVERIFY(!opens);
            QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("File version too new"));
            QCOMPARE(error.supportedVersion(), quint16(275));
            QCOMPARE(error.fileVersion(), fileVersion);
            QCOMPARE(error.fileHeader(), QByteArray("writer"));
        }
    }

    void peekLeavesThePosition()
    {
        {
            BinaryOutStream out(275);
            out.open(m_path);
            out.writeOpeningTag(RecordCode, true);
            out << qint32(9);
            out.writeClosingTag(RecordCode);
            out.close();
        }
        BinaryInStream in;
        in.open(m_path, 275);
        QCOMPARE(in.peekTag(), quint16(RecordCode));
        QCOMPARE(in.peekTag(), quint16(RecordCode));
        in.readOpeningTag(RecordCode);
        qint32 value = 0;
        in >> value;
        QCOMPARE(value, 9);
        in.readClosingTag(RecordCode);
        // The record was the whole body, and at its end peekTag throws instead of returning some
        // default tag.
        QCOMPARE(errorOf([&] { in.peekTag(); }), QStringLiteral("Error reading from file"));
    }

    void tagMismatchNamesTheExpectedType()
    {
        {
            BinaryOutStream out(275);
            out.open(m_path);
            out.writeOpeningTag(23, false);
            out.close();
        }
        BinaryInStream in;
        in.open(m_path, 275);
        // The file holds tag 23 and the reader asks for 24. The message names the type wanted, not
        // the one found.
        QCOMPARE(errorOf([&] { in.readOpeningTag(24); }), QStringLiteral("Tag mismatch when trying to read opening tag bitvector"));
    }

    // A read past the end yields zeros; the next tag reports it.
    void shortBodyIsReportedAtTheNextTag()
    {
        {
            BinaryOutStream out(275);
            out.open(m_path);
            out << quint16(7);
            out.close();
        }
        BinaryInStream in;
        in.open(m_path, 275);
        // Starts at -1 so that the 0 checked below must come from the read. Two of the four bytes
        // are there, yet they do not show up in the value.
        qint32 value = -1;
        in >> value;
        QCOMPARE(value, 0);
        QVERIFY(!in.isStatusOk());
        QCOMPARE(errorOf([&] { in.readOpeningTag(RecordCode); }), QStringLiteral("Error reading from file"));
    }

    void readingAStoredObjectReplacesTheHeldOne()
    {
        {
            BinaryOutStream out(275);
            out.open(m_path);
            Object object(QStringLiteral("stored"), 5);
            out.writeObject(&object);
            // A null pointer is stored as well, and reading it empties the holder. The type is
            // spelled out because nullptr gives none to deduce.
            out.writeObject<Object>(nullptr);
            out.close();
        }
        BinaryInStream in;
        in.open(m_path, 275);
        auto held = std::make_unique<Object>(QStringLiteral("held"), 1);
        in.readObject(held);
        QVERIFY(held);
        QCOMPARE(held->name, QStringLiteral("stored"));
        QCOMPARE(held->value, 5);
        in.readObject(held);
        QVERIFY(!held);
    }

    void contextValues()
    {
        // Context values need no open file. Setting index 2 first leaves 0 and 1 invalid, an index
        // past the end gives an invalid value, and setting a negative index has no effect.
        BinaryInStream in;
        QVERIFY(!in.contextValue(0).isValid());
        in.setContextValue(2, QSize(3, 4));
        QVERIFY(!in.contextValue(0).isValid());
        QVERIFY(!in.contextValue(1).isValid());
        QCOMPARE(in.contextValue(2).toSize(), QSize(3, 4));
        QVERIFY(!in.contextValue(7).isValid());
        in.setContextValue(-1, 5);
        QVERIFY(!in.contextValue(-1).isValid());
        in.setContextValue(0, 17u);
        QCOMPARE(in.contextValue(0).toUInt(), 17u);
    }

    void openFailures()
    {
        BinaryInStream in;
        QCOMPARE(errorOf([&] { in.open(m_dir.filePath(QStringLiteral("missing")), 275); }),
                 QStringLiteral("Unable to open file, file doesn't exist"));
        BinaryOutStream out(275);
        QCOMPARE(errorOf([&] { out.open(m_dir.filePath(QStringLiteral("no/such/folder/file"))); }),
                 QStringLiteral("Unable to open file"));
    }

    void unreadableFile()
    {
        // Root may read a file whatever its permission bits, so the open would succeed for it.
        STRELL_REQUIRE_UNPRIVILEGED();
        writeFile(m_path, magic);
        QFile::setPermissions(m_path, QFileDevice::WriteOwner);
        BinaryInStream in;
        const QString message = errorOf([&] { in.open(m_path, 275); });
        // Put back before the comparison, because a failing QCOMPARE leaves the function and later
        // tests use the same path.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(message, QStringLiteral("Unable to open file"));
    }

    void openOnAFullDevice()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        BinaryOutStream out(275);
        // Opening /dev/full works, but writes to it fail for lack of space. The error comes out of
        // open, so the header must reach the device there and not wait in the buffer for close.
        QCOMPARE(errorOf([&] { out.open(QStringLiteral("/dev/full")); }), QStringLiteral("Error writing to file"));
        QVERIFY(!out.isValid());
        out.close(); // nothing left to report
    }

    // The file may grow to 4 KiB only: the header fits, the body does not.
    void writeFailureReachesTheCaller()
    {
        FileSizeLimit limit(4096);
        BinaryOutStream out(275);
        out.open(m_path);
        // The body would be 800000 bytes. The loop stands outside errorOf, so the operators must
        // not throw; the failure is kept until close.
        for (int i = 0; i < 100000; ++i)
            out << qint64(i);
        QCOMPARE(errorOf([&] { out.close(); }), QStringLiteral("Error writing to file"));
        QVERIFY(!out.isValid());
    }

    void destructorClosesAndSwallowsFailures()
    {
        {
            // Declared before the stream and so destroyed after it, which keeps the limit in force
            // while the stream's destructor writes out the rest.
            FileSizeLimit limit(4096);
            BinaryOutStream out(275);
            out.open(m_path);
            for (int i = 0; i < 100000; ++i)
                out << qint64(i);
        } // logs the failure, must not throw
        {
            // There is no close call, so the four bytes can reach the file only through the
            // destructor.
            BinaryOutStream out(275);
            out.open(m_path);
            out << qint32(0x01020304);
        }
        QCOMPARE(readFile(m_path).right(4), QByteArray::fromHex("01020304"));
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(tst_BinaryStream)
#include "tst_binarystream.moc"
