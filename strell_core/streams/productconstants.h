#pragma once

#include "streams/softwareversion.h"

#include <QByteArray>
#include <QString>

class QDataStream;

namespace Archive {
// The archive format version this program writes and the newest it reads.
constexpr quint16 currentFormatVersion = 275;
} // namespace Archive

// Constants that identify the running program, shared by all three programs.
namespace Product {

// The version of this build; it goes into stream headers, the settings group and the crash key.
constexpr SoftwareVersion softwareVersion() { return SoftwareVersion(2, 7, 7, 0); }

inline QString organisationName() { return QStringLiteral("Velmora Ruvudeva"); }
inline QString applicationName() { return QStringLiteral("Tessaron"); }
inline QString fullProductName() { return QStringLiteral("Velmora Tessaron"); }
inline QString brandName() { return QStringLiteral("Velmora"); }
inline QString authoringToolName() { return QStringLiteral("Draftel"); }

// The suffix of location files; the Open dialog also offers the other brand's locations.
inline QString locationExtension() { return QStringLiteral("tsn"); }
inline QString otherLocationExtension() { return QStringLiteral("trv"); }
inline QString projectExtension() { return QStringLiteral("wq2"); }
inline QString otherProjectExtension1() { return QStringLiteral("tq2"); }
inline QString otherProjectExtension2() { return QStringLiteral("yq2"); }

// Suffixes of archive stream files in the binary and the text form.
inline QString binaryStreamSuffix() { return QStringLiteral("tolm"); }
inline QString textStreamSuffix() { return QStringLiteral("tolmt"); }

// Index files of the folder form of a database.
inline QString showProjectIndexFile() { return QStringLiteral(".vesk_project"); }
inline QString authoringProjectIndexFile() { return QStringLiteral(".orvik_project"); }

} // namespace Product

// Build stamp of this build: stream headers, the about box and the crash record.
QString buildDate();
QString buildTime();
QString buildNumber();

// Replaces header with the version stamp that the program's own stream files carry as their
// header block: int32 1, the running version's four bytes as a byte array, the build number.
void writeVersionHeader(QByteArray &header);

// What writeVersionHeader puts into a header block.
struct VersionStamp
{
    // The writer puts 1; with 0 the build number is absent.
    qint32 flag = 0;
    SoftwareVersion version;
    QString buildNumber;
};

// Reads a stamp that writeVersionHeader wrote; the stream's status tells of truncation, and a
// damaged version field gives whatever version its bytes make.
QDataStream &readVersionHeader(QDataStream &in, VersionStamp &stamp);
