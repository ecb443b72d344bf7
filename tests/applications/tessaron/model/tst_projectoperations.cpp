/*
 * Tests how the header of a project file is read and which message is left when that fails.
 * header() builds the bytes for a given format and revision, the data rows pair them with the
 * expected result, and the test hands them to the reader in a buffer that is not open yet. A
 * further test uses a file that does not exist.
 */
#include "model/lastmessagehandler.h"
#include "model/projectoperations.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_ProjectOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readProjectHeader_data();
    void readProjectHeader();
    void unreadableFile();
};

namespace {

const QUuid SampleUuid(QStringLiteral("{4d1c9f3e-2b7a-4c85-9e61-3f0a2b5c7d19}"));

// Later formats only add to the end: 22 bytes of mark, format and uuid come first, format 1 adds
// one byte and format 2 the revision, 27 bytes in all.
QByteArray header(qint16 format, qint32 revision)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData("Tolm", 4);
    out << format;
    out.writeRawData(SampleUuid.toRfc4122().constData(), 16);
    if (format >= 1)
        out << qint8(1);
    if (format >= 2)
        out << revision;
    return bytes;
}

} // namespace

void tst_ProjectOperations::readProjectHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint32>("revision");

    QTest::newRow("revision 12") << header(2, 12) + "archive" << QString() << 12;
    QTest::newRow("format 1 has no revision")
        << header(1, 0)
        << QStringLiteral("The project is too old to be used with Tessaron, it must be saved in Draftel 2.5 or later")
        << 0;
    // Revision 0 in a format 2 header is refused with the same message as a format without a
    // revision.
    QTest::newRow("revision 0") << header(2, 0)
                                << QStringLiteral("The project is too old to be used with Tessaron, it must be "
                                                  "saved in Draftel 2.5 or later")
                                << 0;
    QTest::newRow("other file") << QByteArray("PK\x03\x04 not a project")
                                << QStringLiteral("The project header is not valid: Unrecognised file format") << 0;
    // Keeping 20 of the 27 bytes ends the data 14 bytes into the uuid.
    QTest::newRow("too short") << header(2, 5).left(20) << QStringLiteral("The project header is not valid: ") << 0;
}

void tst_ProjectOperations::readProjectHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(qint32, revision);

    QBuffer device(&bytes);
    LastMessageHandler messages;
    const ProjectHeader read = VeskOperations::readProjectHeader(device, messages);
    QCOMPARE(static_cast<const QString &>(messages), message);
    // A refused header has to come back empty, even where its uuid was complete, as in the format
    // 1 row.
    QCOMPARE(read.projectUuid, message.isEmpty() ? SampleUuid : QUuid());
    QCOMPARE(read.revision, revision);
    // The reader leaves the device open just behind the header, so that the caller can go on with
    // the archive.
    if (message.isEmpty()) {
        QVERIFY(device.isOpen());
        QCOMPARE(device.readAll(), QByteArray("archive"));
    }
}

void tst_ProjectOperations::unreadableFile()
{
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("gone.wq2")));
    LastMessageHandler messages;
    QVERIFY(VeskOperations::readProjectHeader(missing, messages).projectUuid.isNull());
    QVERIFY(messages.startsWith(QStringLiteral("Failed to open the project file: ")));
    QCOMPARE(static_cast<const QString &>(messages),
             QStringLiteral("Failed to open the project file: ") + missing.errorString());
}

QTEST_GUILESS_MAIN(tst_ProjectOperations)
#include "tst_projectoperations.moc"
