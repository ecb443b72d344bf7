/*
 * Turns the shared record, the dump's path and the reporter's texts into the XML report, the
 * mail's subject and body, and file names. CrashIdentity::fromRecord copies the record into
 * cleaned strings; the CrashReport functions format those and keep no state. Without a record the
 * report's name and the subject say "unknown", while the XML and the mail body leave out the
 * application's details. The names, the subject and the body share dumpBaseName, which ties them
 * to the same dump.
 */
#include "crash_reporter/crashreportdata.h"

#include "platform/sharedclientrecord.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSysInfo>
#include <QXmlStreamWriter>

namespace {

// Drops what XML 1.0 cannot carry (control characters but tab and line breaks, lone
// surrogates, U+FFFE and U+FFFF); keepLines false drops tab and line breaks as well.
QString xmlSafe(const QString &text, bool keepLines = true)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // A valid pair is copied whole and the index steps over its second half, so a surrogate
        // that reaches the next test has no partner.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xfffe || u == 0xffff)
            continue;
        // With "a", a tab and "b" as input, keepLines true returns all three characters and false
        // returns "ab".
        if (u < 0x20 && !(keepLines && (u == '\t' || u == '\n' || u == '\r')))
            continue;
        out += c;
    }
    return out;
}

// These fields go into one-line places such as the mail's subject, so line breaks are dropped
// here. The functions below rely on this and write the fields into the XML without a second
// filter.
QString recordText(const unsigned char *record, const SharedClientRecord::Field &field)
{
    return xmlSafe(SharedClientRecord::readText(record, field), false);
}

QString unknownOr(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("unknown") : text;
}

} // namespace

CrashIdentity CrashIdentity::fromRecord(const unsigned char *record)
{
    CrashIdentity identity;
    // No record leaves present false and the texts empty, which the functions below accept.
    if (!record)
        return identity;
    identity.present = true;
    identity.shortName = recordText(record, SharedClientRecord::ShortName);
    identity.fullName = recordText(record, SharedClientRecord::FullName);
    identity.brandName = recordText(record, SharedClientRecord::BrandName);
    identity.fileSuffix = recordText(record, SharedClientRecord::FileSuffix);
    identity.buildNumber = recordText(record, SharedClientRecord::BuildNumber);
    identity.version = SharedClientRecord::readVersion(record);
    return identity;
}

namespace CrashReport {

QString dumpBaseName(const QString &dumpPath)
{
    // Cuts at the first dot, not the last: "/x/ab-12.old.dmp" gives "ab-12". A name that starts
    // with a dot gives an empty text.
    return QFileInfo(dumpPath).fileName().section(QLatin1Char('.'), 0, 0);
}

QString fileName(const CrashIdentity &identity, const QString &dumpPath)
{
    // A record with an empty full name gives "unknown" too. For the name "Foo Bar", a version that
    // prints as 1.2 and the dump ab-12.dmp, the result is "foo_bar_1.2_crash_report_ab-12.cdp".
    const QString name = identity.present ? unknownOr(identity.fullName) : QStringLiteral("unknown");
    const QString version = identity.present ? identity.version.toString(true) : QStringLiteral("unknown");
    QString text = name;
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    text += QLatin1Char('_') + version + QStringLiteral("_crash_report_") + dumpBaseName(dumpPath) + QStringLiteral(".cdp");
    // Filtered first: lowercasing unfiltered text may grow, shrink or shift it (a lone surrogate,
    // a letter whose lower case is two characters), and what it left could be anything.
    QString kept;
    for (const QChar c : qAsConst(text)) {
        const ushort u = c.unicode();
        // Slashes fall out as well, so the result stays a single file name. Letters outside ASCII
        // are dropped, not replaced.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-')
            kept += c;
    }
    return kept.toLower();
}

QString projectEntryName(const CrashIdentity &identity, const QString &dumpPath)
{
    QString suffix;
    // A suffix of ".Dr1" becomes "Dr1": the dot goes, since one is added below, and the case
    // stays, unlike in fileName. If nothing is left, "dat" steps in.
    for (const QChar c : identity.fileSuffix) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            suffix += c;
    }
    return dumpBaseName(dumpPath) + QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("dat") : suffix);
}

bool writeXml(QIODevice &device, const CrashReportData &data, const QString &namespaceUri)
{
    // The writer escapes markup such as < and & by itself; xmlSafe is needed for characters that
    // XML 1.0 cannot hold even when escaped.
    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(namespaceUri, QStringLiteral("CrashReport"));
    writer.writeTextElement(QStringLiteral("Date"), data.crashTime.toString(QStringLiteral("dd/MM/yyyy")));
    writer.writeTextElement(QStringLiteral("Time"), data.crashTime.toString(QStringLiteral("hh:mm:ss")));
    if (data.identity.present) {
        writer.writeStartElement(QStringLiteral("ApplicationInfo"));
        writer.writeTextElement(QStringLiteral("Application"), data.identity.fullName);
        writer.writeTextElement(QStringLiteral("Version"), data.identity.version.toString()
                                                               + QStringLiteral(" (Revision ")
                                                               + data.identity.buildNumber + QLatin1Char(')'));
        writer.writeTextElement(QStringLiteral("CPU"), QSysInfo::currentCpuArchitecture());
        writer.writeTextElement(QStringLiteral("Platform"), xmlSafe(QSysInfo::prettyProductName()));
        writer.writeEndElement();
    }
    // OutputLog is written in both cases, so a reader of the report finds the element even without
    // log lines.
    if (data.logLines.isEmpty()) {
        writer.writeEmptyElement(QStringLiteral("OutputLog"));
    } else {
        writer.writeStartElement(QStringLiteral("OutputLog"));
        for (const QString &line : data.logLines)
            writer.writeTextElement(QStringLiteral("Entry"), xmlSafe(line));
        writer.writeEndElement();
    }
    // An address is a single line, so its line breaks go; the comments keep theirs.
    writer.writeTextElement(QStringLiteral("EmailAddress"), xmlSafe(data.emailAddress, false));
    writer.writeTextElement(QStringLiteral("Comments"), xmlSafe(data.comments));
    writer.writeEndElement();
    writer.writeEndDocument();
    // The writer remembers a failed write to the device, so one check at the end covers the whole
    // document. A buffered device may still hold data, so true does not mean that it has reached
    // the disk.
    return !writer.hasError();
}

// Keeps spaces and case, unlike fileName, because this text is for people to read.
QString mailSubject(const CrashIdentity &identity, const QString &dumpPath)
{
    const QString name = identity.present ? unknownOr(identity.fullName) : QStringLiteral("unknown");
    const QString version = identity.present ? identity.version.toString(true) : QStringLiteral("unknown");
    return name + QLatin1Char(' ') + version + QStringLiteral(" crash report ") + dumpBaseName(dumpPath);
}

QString crashTimeStamp(const QDateTime &crashTime)
{
    // Largest unit first and padded with zeros, so stamps sort by time as plain text. There is no
    // colon or space, which suits file names. MM is the month and mm the minute.
    return crashTime.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
}

QString mailBody(const CrashIdentity &identity, const QDateTime &crashTime, const QString &dumpPath,
                 const QString &comments)
{
    QString body;
    if (identity.present) {
        body += QStringLiteral("Application: ") + identity.fullName + QLatin1Char('\n');
        body += QStringLiteral("Version: ") + identity.version.toString(true) + QStringLiteral(" (Revision ")
            + identity.buildNumber + QStringLiteral(")\n");
    }
    body += QStringLiteral("Platform: ") + QSysInfo::prettyProductName() + QLatin1Char('\n');
    body += QStringLiteral("Date/Time: ") + crashTimeStamp(crashTime) + QLatin1Char('\n');
    // The server names its dumps with a UUID, so this is the same id that the report's file name
    // and the subject carry.
    body += QStringLiteral("UUID: ") + dumpBaseName(dumpPath) + QLatin1Char('\n');
    // The comments come last, after an empty line, as they may run over many lines. This is plain
    // text, so xmlSafe is not applied.
    body += QLatin1Char('\n') + comments;
    return body;
}

} // namespace CrashReport
