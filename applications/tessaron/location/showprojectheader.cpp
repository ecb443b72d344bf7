/*
 * Reads and writes the fixed header in front of a location archive through a QDataStream over the
 * caller's device. The reader takes magic, version and uuid in that order and stops at the first
 * failure, so the caller's uuid changes only after a complete header.
 */
#include "location/showprojectheader.h"

#include <QDataStream>
#include <QIODevice>
#include <QObject>

namespace {

// -2 for a short read, -1 with a text for any other stream failure, 0 when the value was read.
int checkStatus(const QDataStream &stream, QString &error)
{
    switch (stream.status()) {
    case QDataStream::Ok:
        return 0;
    case QDataStream::ReadPastEnd:
        return -2;
    default:
        error = QObject::tr("Error parsing file header");
        return -1;
    }
}

} // namespace

int readShowProjectHeader(QUuid &uuid, QIODevice *device, QString &error)
{
    QDataStream stream(device);
    stream.setByteOrder(QDataStream::BigEndian);

    qint32 magic = 0;
    stream >> magic;
    if (const int status = checkStatus(stream, error))
        return status;
    if (magic != showProjectMagic) {
        error = QObject::tr("Unrecognised file format");
        return -1;
    }

    quint16 version = 0;
    stream >> version;
    if (const int status = checkStatus(stream, error))
        return status;
    // With the current version 0 only a stored 0 passes; a stored 1 already gives -1.
    if (version > showProjectHeaderVersion) {
        error = QObject::tr("File format is too new");
        return -1;
    }

    char bytes[16];
    // The count returned here tells a short read from an error: a device with 10 bytes has 4 left
    // after magic and version, so got is 4 and the result is -2.
    const int got = stream.readRawData(bytes, sizeof bytes);
    if (got < 0) {
        error = QObject::tr("Error parsing file header");
        return -1;
    }
    if (got < int(sizeof bytes))
        return -2;
    uuid = QUuid::fromRfc4122(QByteArray(bytes, sizeof bytes));
    return showProjectHeaderSize;
}

bool writeShowProjectHeader(const QUuid &uuid, QIODevice *device)
{
    QDataStream stream(device);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << showProjectMagic << showProjectHeaderVersion;
    const QByteArray bytes = uuid.toRfc4122();
    stream.writeRawData(bytes.constData(), bytes.size());
    return true;
}
