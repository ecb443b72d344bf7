/*
 * Checks the reader of the project file header against byte arrays built here, and the version
 * stamp that a binary stream carries. read() returns the number of bytes taken on success, -1 with
 * a message for a header it rejects and -2 for data that ends too early. The tests also pin the
 * device position and the members already filled, because the archive is read from the same device
 * right after the header.
 */
#include "lx_objects/projectheader.h"

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/productconstants.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

class tst_ProjectHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void failureKeepsLaterMembers();
    void archiveFollowsHeader();
    void versionStampOfBinaryStream();
    void versionStampWithoutBuild();
};

namespace {

// Not null, so read() can tell a header whose UUID was filled from one left at the default
// QUuid().
const QUuid SampleUuid(QStringLiteral("{0b7e2a55-1c3d-4e5f-8a9b-0c1d2e3f4a5b}"));

// A header as the authoring tool writes it, cut to `length` bytes when length >= 0.
QByteArray headerBytes(qint16 format, qint8 second = 0, qint32 revision = 0, int length = -1,
                       const QByteArray &magic = QByteArrayLiteral("Tolm"))
{
    QByteArray bytes = magic;
    // Append starts writing behind the magic; without it the format number would overwrite the
    // first two bytes.
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out << format;
    bytes += SampleUuid.toRfc4122();
    // The fields grow with the format: 4 bytes of magic, 2 of format and 16 of UUID make 22, the
    // second number makes 23 and the revision 27. A negative format gets neither extra field.
    if (format >= 1)
        bytes.append(char(second));
    if (format >= 2) {
        // The first stream still stands right behind the format number, since the UUID and the
        // second number were appended past it. A new stream starts at the present end.
        QDataStream tail(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        tail << revision;
    }
    return length >= 0 ? bytes.left(length) : bytes;
}

} // namespace

void tst_ProjectHeader::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("error");
    QTest::addColumn<qint64>("consumed");
    QTest::addColumn<qint32>("revision");

    const QString tooNew = QStringLiteral("File format is too new");
    QTest::newRow("format 0, 22 bytes") << headerBytes(0) << 22 << QString() << qint64(22) << 0;
    QTest::newRow("format 1 complete") << headerBytes(1, -5) << 23 << QString() << qint64(23) << 0;
    QTest::newRow("format 2 with revision") << headerBytes(2, 3, 0x01020304) << 27 << QString() << qint64(27)
                                            << 0x01020304;
    // QDataStream writes big-endian, so byte 5 is the low byte of the format. Setting it to 1
    // makes a 22-byte header claim format 1 while its last byte is missing.
    QTest::newRow("format 1 ends after uuid") << headerBytes(0).replace(5, 1, "\x01") << -2 << QString()
                                              << qint64(22) << 0;
    // 25 bytes hold only two of the four revision bytes. They are consumed, but the revision stays
    // 0.
    QTest::newRow("format 2 ends in revision") << headerBytes(2, 3, 9, 25) << -2 << QString() << qint64(25) << 0;
    // An unsupported format is refused right after the number, at byte 6, before the UUID is read.
    // Negative numbers get the same message.
    QTest::newRow("format 3") << headerBytes(3) << -1 << tooNew << qint64(6) << 0;
    QTest::newRow("negative format") << headerBytes(-1) << -1 << tooNew << qint64(6) << 0;
    QTest::newRow("other magic") << headerBytes(0, 0, 0, -1, "Tolt") << -1 << QStringLiteral("Unrecognised file format")
                                 << qint64(4) << 0;
    QTest::newRow("empty file") << QByteArray() << -2 << QString() << qint64(0) << 0;
    QTest::newRow("ends in magic") << QByteArrayLiteral("Tol") << -2 << QString() << qint64(3) << 0;
    QTest::newRow("ends in format") << headerBytes(0, 0, 0, 5) << -2 << QString() << qint64(5) << 0;
    QTest::newRow("ends in uuid") << headerBytes(0, 0, 0, 21) << -2 << QString() << qint64(21) << 0;
}

void tst_ProjectHeader::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QString, error);
    QFETCH(qint64, consumed);
    QFETCH(qint32, revision);

    QByteArray data = bytes;
    QBuffer device(&data);
    QVERIFY(device.open(QIODevice::ReadOnly));
    ProjectHeader header;
    // A failure with -2 leaves the text as it was.
    QString text = QStringLiteral("unchanged");
    QCOMPARE(ProjectHeader::read(header, &device, text), result);
    QCOMPARE(text, error.isEmpty() ? QStringLiteral("unchanged") : error);
    QCOMPARE(device.pos(), consumed);
    QCOMPARE(header.revision, revision);
    // The UUID is kept as soon as its 16 bytes are in, even if a later field fails. That covers
    // the two -2 rows that stop at 22 and 25 bytes.
    QCOMPARE(header.projectUuid, result > 0 || consumed >= 22 ? SampleUuid : QUuid());
}

void tst_ProjectHeader::failureKeepsLaterMembers()
{
    // 23 bytes end exactly after the second number. Members are filled as they are read and not
    // rolled back, so the UUID and 7 arrive while the revision keeps the 42 set beforehand.
    QByteArray data = headerBytes(2, 7, 11, 23);
    QBuffer device(&data);
    QVERIFY(device.open(QIODevice::ReadOnly));
    ProjectHeader header;
    header.revision = 42;
    QString text;
    QCOMPARE(ProjectHeader::read(header, &device, text), -2);
    QCOMPARE(header.projectUuid, SampleUuid);
    QCOMPARE(header.secondNumber, qint8(7));
    QCOMPARE(header.revision, 42);
}

void tst_ProjectHeader::archiveFollowsHeader()
{
    // The reader takes no byte beyond the header, so the archive after it reads from the same device.
    QByteArray data = headerBytes(2, 0, 5) + QByteArrayLiteral("\x1f\x8b rest");
    QBuffer device(&data);
    QVERIFY(device.open(QIODevice::ReadOnly));
    ProjectHeader header;
    QString text;
    // The result equals the offset of the first byte after the header, here 4 + 2 + 16 + 1 + 4 =
    // 27.
    QCOMPARE(ProjectHeader::read(header, &device, text), 27);
    QCOMPARE(device.readAll(), QByteArrayLiteral("\x1f\x8b rest"));
}

void tst_ProjectHeader::versionStampOfBinaryStream()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stamped.tolm"));
    QByteArray written;
    // The stamp travels as an opaque block: it is built here, handed to open() on the writing
    // side, returned by open() on the reading side and only then parsed.
    writeVersionHeader(written);
    {
        BinaryOutStream out(275);
        out.open(path, written);
        out << quint32(1);
        // The file must be closed before it is opened for reading, or buffered bytes could still
        // be missing from it.
        out.close();
    }
    BinaryInStream in;
    QByteArray block;
    in.open(path, 275, &block);

    QDataStream stream(block);
    VersionStamp stamp;
    readVersionHeader(stream, stamp);
    QCOMPARE(stream.status(), QDataStream::Ok);
    QCOMPARE(stamp.flag, 1);
    QCOMPARE(stamp.version, Product::softwareVersion());
    QCOMPARE(stamp.buildNumber, buildNumber());
}

void tst_ProjectHeader::versionStampWithoutBuild()
{
    QByteArray block;
    {
        QDataStream out(&block, QIODevice::WriteOnly);
        // With flag 0 the reader stops after the version, so the string behind it stays in the
        // stream and the build number stays empty. The stamp written above has flag 1 and does
        // carry a build number.
        out << qint32(0) << SoftwareVersion(2, 5, 0, SoftwareVersion::RC | 3).toByteArray()
            << QStringLiteral("not read");
    }
    QDataStream in(block);
    VersionStamp stamp;
    readVersionHeader(in, stamp);
    QCOMPARE(stamp.version.toString(), QStringLiteral("2.5 RC3"));
    QVERIFY(stamp.buildNumber.isEmpty());
    QVERIFY(!in.atEnd());

    // A cut stamp says so through the stream.
    QDataStream cut(block.left(6));
    VersionStamp partial;
    readVersionHeader(cut, partial);
    QCOMPARE(cut.status(), QDataStream::ReadPastEnd);
}

QTEST_GUILESS_MAIN(tst_ProjectHeader)
#include "tst_projectheader.moc"
