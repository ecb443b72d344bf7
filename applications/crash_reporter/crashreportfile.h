#pragma once

#include "crash_reporter/crashreportdata.h"

#include <QString>

class ProgressReporter;

namespace CrashReport {

// What goes into one ".cdp" file: the dump, report.xml, and the project copy when there is one.
struct FileParts
{
    QString dumpPath;
    CrashReportData data;
    QString namespaceUri;
    // Empty when the copy is not included.
    QString projectCopyPath;
    QString projectEntryName;
    // When set: told of the bytes packed, and its cancel stops the build.
    ProgressReporter *progress = nullptr;
};

// Writes the report to destination through QSaveFile, as a gzip-compressed tar of base-named
// entries in the order dump, "report.xml", project copy. Every step is checked: a missing
// dump, a description that cannot be written, an archive that does not open, an entry that is
// not added, an archive that does not close, and a file that is not committed each fail with
// the reason, and leave a file already at the destination as it was. error gets the line for
// the debug output, userReason the reason in the user's language.
bool buildFile(const FileParts &parts, const QString &destination, QString *error = nullptr,
               QString *userReason = nullptr);

} // namespace CrashReport
