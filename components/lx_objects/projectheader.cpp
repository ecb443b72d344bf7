/*
 * Reads and writes the short big-endian header that identifies a project file. Reading goes field
 * by field and stops at the first failure, returning a negative code, or else the number of bytes
 * consumed, which depends on the format number. Writing produces the newest format alone.
 */
#include "lx_objects/projectheader.h"

#include <QDataStream>
#include <QIODevice>
#include <QObject>

namespace {

// "Tolm" read as one big-endian number.
constexpr qint32 Magic = 0x546f6c6d;
// Both the highest format the reader accepts and the one the writer emits, so raising it means
// extending read() and write() together.
constexpr quint16 NewestFormat = 2;
constexpr int UuidBytes = 16;

// Negative, so they cannot be confused with the byte counts that read() returns.
enum : int { Invalid = -1, Truncated = -2 };

// Invalid (with the parse text) or Truncated when the last read failed, 0 when it did not.
int readFailure(const QDataStream &in, QString &error)
{
    switch (in.status()) {
    case QDataStream::Ok:
        return 0;
    case QDataStream::ReadPastEnd:
        return Truncated;
    default:
        error = QObject::tr("Error parsing file header");
        return Invalid;
    }
}

} // namespace

int ProjectHeader::read(ProjectHeader &header, QIODevice *device, QString &error)
{
    QDataStream in(device);
    in.setByteOrder(QDataStream::BigEndian);

    qint32 magic = 0;
    in >> magic;
    if (const int failure = readFailure(in, error))
        return failure;
    if (magic != Magic) {
        error = QObject::tr("Unrecognised file format");
        return Invalid;
    }

    qint16 format = 0;
    in >> format;
    if (const int failure = readFailure(in, error))
        return failure;
    // Compared unsigned, so a negative format counts as too new as well.
    if (quint16(format) > NewestFormat) {
        error = QObject::tr("File format is too new");
        return Invalid;
    }

    char uuid[UuidBytes];
    const int got = in.readRawData(uuid, UuidBytes);
    if (got < 0) {
        error = QObject::tr("Error parsing file header");
        return Invalid;
    }
    // Fewer than 16 bytes means that the device ended inside the uuid.
    if (got < UuidBytes)
        return Truncated;
    // fromRawData() does not copy the bytes, which is fine as the buffer outlives the conversion.
    header.projectUuid = QUuid::fromRfc4122(QByteArray::fromRawData(uuid, UuidBytes));
    // 4 bytes of magic, 2 of format and 16 of uuid.
    int result = 22;

    if (format >= 1) {
        qint8 second = 0;
        in >> second;
        if (const int failure = readFailure(in, error))
            return failure;
        // Stored only after the status check, so a failed read leaves the member as it was.
        header.secondNumber = second;
        result = 23;
    }
    if (format >= 2) {
        qint32 revision = 0;
        in >> revision;
        if (const int failure = readFailure(in, error))
            return failure;
        header.revision = revision;
        // 23 + 4 = 27 bytes for format 2.
        result += 4;
    }
    return result;
}

bool ProjectHeader::write(QIODevice *device) const
{
    QDataStream out(device);
    out.setByteOrder(QDataStream::BigEndian);
    out << Magic << qint16(NewestFormat);
    const QByteArray uuid = projectUuid.toRfc4122();
    // Written raw, because streaming the byte array with << would put a length before the 16
    // bytes.
    out.writeRawData(uuid.constData(), uuid.size());
    out << secondNumber << revision;
    return out.status() == QDataStream::Ok;
}
