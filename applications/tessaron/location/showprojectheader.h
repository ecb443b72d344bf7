#pragma once

#include <QString>
#include <QUuid>

class QIODevice;

// The 22 bytes in front of a location file's archive: the magic "Suld", the header format
// version 0 and the location uuid in RFC 4122 order, all big-endian.
constexpr int showProjectHeaderSize = 22;
constexpr qint32 showProjectMagic = 0x53756c64; // "Suld"
constexpr quint16 showProjectHeaderVersion = 0;

// Reads from the device's position: the header size on success with the uuid set; -2 when the
// device ends inside the header (no text); -1 with the error text set on any other failure.
int readShowProjectHeader(QUuid &uuid, QIODevice *device, QString &error);
// Writes at the device's position; always true.
bool writeShowProjectHeader(const QUuid &uuid, QIODevice *device);
