#pragma once

#include "streams/softwareversion.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QIODevice;

// Who crashed, as the shared record tells it. The record is outside input: its texts lose
// control characters when read, and whatever becomes a file name keeps only [a-z0-9._-].
struct CrashIdentity
{
    bool present = false;
    QString shortName;
    QString fullName;
    QString brandName;
    QString fileSuffix;
    QString buildNumber;
    SoftwareVersion version;

    // Empty (not present) for a null record.
    static CrashIdentity fromRecord(const unsigned char *record);
};

// What report.xml is written from.
struct CrashReportData
{
    QDateTime crashTime;
    CrashIdentity identity;
    QStringList logLines;
    // Written only when contact was requested and the address validated; else empty.
    QString emailAddress;
    QString comments;
};

namespace CrashReport {

// The dump's file name up to its first ".": the GUID.
QString dumpBaseName(const QString &dumpPath);

// name_version_crash_report_GUID.cdp, with "unknown" for the name and version without a
// record, lower case, and every character outside [a-z0-9._-] dropped (blanks become "_").
QString fileName(const CrashIdentity &identity, const QString &dumpPath);

// The project copy's entry in the report: GUID "." location file extension (plain letters and
// digits only; "dat" when the record gives none).
QString projectEntryName(const CrashIdentity &identity, const QString &dumpPath);

// report.xml: UTF-8, indented by 4, the root "CrashReport" in namespaceUri. Characters that XML
// cannot carry are dropped. False when the device did not take it all.
bool writeXml(QIODevice &device, const CrashReportData &data, const QString &namespaceUri);

// The mail's subject and text.
QString mailSubject(const CrashIdentity &identity, const QString &dumpPath);
QString mailBody(const CrashIdentity &identity, const QDateTime &crashTime, const QString &dumpPath,
                 const QString &comments);

// The crash time as the mail gives it: "yyyy-MM-dd_hh-mm-ss".
QString crashTimeStamp(const QDateTime &crashTime);

} // namespace CrashReport
