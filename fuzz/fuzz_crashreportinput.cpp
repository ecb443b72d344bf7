// The input is what the reporter reads from outside: the 428-byte shared record, then a crash
// hand-over file. Whatever they hold, the report's name keeps to its characters, report.xml reads
// back as well-formed XML, and a project folder is accepted only inside the working-folder root.
#include "fuzzsupport.h"

#include "crash_reporter/crashreportdata.h"
#include "crash_reporter/projectcopy.h"
#include "platform/crashhandover.h"
#include "platform/sharedclientrecord.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdlib>
#include <cstring>

namespace {

// Created once in LLVMFuzzerInitialize and shared by the runs, which only use its path.
QTemporaryDir *root = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    root = new QTemporaryDir;
    // Makes both levels as directories, archive.suld included, so an input naming them points at
    // something that exists below the root.
    QDir(root->path()).mkpath(QStringLiteral("location/archive.suld"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input shorter than the record leaves the tail zero: 100 bytes fill the first 100, and the
    // hand-over part is then empty.
    unsigned char record[SharedClientRecord::Size] = {};
    const size_t recordBytes = size < sizeof record ? size : sizeof record;
    std::memcpy(record, data, recordBytes);
    QByteArray rest(reinterpret_cast<const char *>(data) + recordBytes, int(size - recordBytes));
    QBuffer input(&rest);
    input.open(QIODevice::ReadOnly);
    CrashHandover::HandoverFile file;
    // The result is ignored, so the record is still exercised when the hand-over file is refused.
    CrashHandover::readHandoverFile(input, file);

    const CrashIdentity identity = CrashIdentity::fromRecord(record);
    // The anchored pattern must match the whole name, so one foreign character anywhere fails the
    // check.
    static const QRegularExpression reportName(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9._-]+\\.cdp")));
    if (!reportName.match(CrashReport::fileName(identity, file.dumpPath)).hasMatch())
        abort();
    if (CrashReport::projectEntryName(identity, file.dumpPath).contains(QLatin1Char('/')))
        abort();

    CrashReportData report;
    report.crashTime = file.crashTime;
    report.identity = identity;
    report.logLines = file.logLines;
    // The dump path stands in as the address, which brings input text into that field too.
    report.emailAddress = file.dumpPath;
    report.comments = file.logLines.join(QLatin1Char('\n'));
    QByteArray xml;
    QBuffer output(&xml);
    output.open(QIODevice::WriteOnly);
    if (!CrashReport::writeXml(output, report, QStringLiteral("urn:fuzz")))
        abort();
    QXmlStreamReader reader(xml);
    // atEnd() also turns true on a parse error, so the loop ends on malformed XML and hasError()
    // tells the two cases apart.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        abort();
    CrashReport::mailBody(identity, file.crashTime, file.dumpPath, report.comments);

    ProjectCopy::Source source;
    const QString folder = SharedClientRecord::readText(record, SharedClientRecord::ProjectFolder);
    const QString member = SharedClientRecord::readText(record, SharedClientRecord::ArchiveMember);
    if (ProjectCopy::checkedSource(SharedClientRecord::readTag(record), SharedClientRecord::readUuid(record), folder,
                                   member, root->path(), source)) {
        // The comparison needs the root with symbolic links resolved. The added slash keeps out
        // siblings: for a root "/tmp/ab", "/tmp/abc" does not pass.
        const QString canonicalRoot = QDir(root->path()).canonicalPath();
        if (!source.folder.startsWith(canonicalRoot + QLatin1Char('/')) || source.member.contains(QLatin1Char('/')))
            abort();
    }
    return 0;
}
