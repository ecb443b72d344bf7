#pragma once

#include <QString>
#include <QUuid>

class QIODevice;

// The fixed header at the start of a controller project file: it names the project and, in
// newer files, its revision, so a project can be recognised, and a changed one told apart, without
// reading the rest of the file.
//
// Layout (big-endian): the magic "Tolm" (int32), the header format (int16; 0, 1 and 2 are
// known), the project uuid (16 bytes, RFC 4122 order), from format 1 a signed byte, from format 2
// the revision (int32). The reader never reads past the header's last byte, so whatever follows
// (the project's archive) can be read from the same device.
struct ProjectHeader
{
    QUuid projectUuid;
    qint8 secondNumber = 0;
    // 0 for headers of format 0 and 1.
    qint32 revision = 0;

    // Reads from the device's current position (the caller opened it). Returns the bytes read
    // (22, 23 or 27); -1 for an invalid header, with a translated text in error; -2 when the
    // device ended before the header did, error untouched. Members after the point of a failure
    // keep their values. Never throws.
    static int read(ProjectHeader &header, QIODevice *device, QString &error);
    // Writes the newest format (27 bytes) at the device's position; false when the device
    // takes fewer bytes.
    bool write(QIODevice *device) const;
};
