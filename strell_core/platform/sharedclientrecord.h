#pragma once

#include "streams/softwareversion.h"

#include <QString>
#include <QUuid>

#include <cstddef>

// The 428-byte record the main program shares with the crash monitor and reporter: who the
// program is and which project it has open. The same layout is compiled into all three
// programs; these functions read and write it in a plain byte buffer (the shared segment's
// memory, or a test's array) and never allocate.
//
// Texts are UTF-8, zero-padded to the end of their field. A text is stored only when at least
// one zero byte follows it; one that does not fit leaves its field unchanged. Readers take the
// bytes up to the first zero.
namespace SharedClientRecord {

constexpr std::size_t Size = 428;

struct Field
{
    std::size_t offset;
    std::size_t width;
};

constexpr Field ShortName{0, 32};
constexpr Field FullName{32, 32};
constexpr Field BrandName{64, 16};
constexpr Field FileSuffix{80, 4};
constexpr Field ArchiveMember{84, 32};
constexpr Field Version{116, 4};
constexpr Field BuildNumber{120, 32};
constexpr Field ProjectTag{152, 4};
constexpr Field ProjectUuid{156, 16};
constexpr Field ProjectFolder{172, 256};

static_assert(ShortName.offset + ShortName.width == FullName.offset);
static_assert(FullName.offset + FullName.width == BrandName.offset);
static_assert(BrandName.offset + BrandName.width == FileSuffix.offset);
static_assert(FileSuffix.offset + FileSuffix.width == ArchiveMember.offset);
static_assert(ArchiveMember.offset + ArchiveMember.width == Version.offset);
static_assert(Version.offset + Version.width == BuildNumber.offset);
static_assert(BuildNumber.offset + BuildNumber.width == ProjectTag.offset);
static_assert(ProjectTag.offset + ProjectTag.width == ProjectUuid.offset);
static_assert(ProjectUuid.offset + ProjectUuid.width == ProjectFolder.offset);
static_assert(ProjectFolder.offset + ProjectFolder.width == Size);

// A tag: the four characters of its name as a number, the first in the most significant byte.
constexpr quint32 tag(const char (&name)[5])
{
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8
        | quint32(quint8(name[3]));
}

// What the main program writes once at start-up.
struct Identity
{
    QString shortName;
    QString fullName;
    QString brandName;
    QString fileSuffix;
    QString archiveMember;
    SoftwareVersion version;
    QString buildNumber;
    quint32 projectTag = 0;
};

// The name of the shared segment that holds the record of the process: "VelmoraOrvikSMKey_v",
// the version's four numbers joined by dots, "_" and the process id.
QString segmentKey(const SoftwareVersion &version, qint64 processId);

// The file that names the segment of the key: "qipc_sharedmemory_", the key's letters and its
// SHA-1 in hex, in this user's private folder (CrashHandover::privateFolder), where no other user
// can make or replace it. It holds the segment's id in decimal: the segment itself is made under
// no key at all (IPC_PRIVATE), so nobody can make one first under a name the program would
// look up. Empty without a private folder.
QString segmentFile(const QString &key);
// The segment id a key file names, or -1 when it is no regular file of this user or holds no id.
int segmentId(const QString &segmentFile);
// Whether the segment the key's file names is this user's own, made by this user and by the
// process the key names (when it names one), open to nobody else (0600) and large enough for the
// record.
bool isOwnSegment(const QString &key);

// Stores text in field by the text rule; false (field unchanged) when it does not fit.
bool writeText(unsigned char *record, const Field &field, const QString &text);
// The field's text up to its first zero byte.
QString readText(const unsigned char *record, const Field &field);

// Start-up: the identity's texts by the text rule, the version's four bytes, the build number
// into a cleared field, the tag in the machine's byte order, and no project.
void writeIdentity(unsigned char *record, const Identity &identity);
// Whenever the open project changes: clears the uuid and the folder, then stores the folder
// when it is not empty and fits, and the uuid (RFC 4122 byte order) when it is not null.
void writeProject(unsigned char *record, const QString &workingFolder, const QUuid &uuid);

quint32 readTag(const unsigned char *record);
SoftwareVersion readVersion(const unsigned char *record);
QUuid readUuid(const unsigned char *record);

// Removes the segments of this user that nobody holds and whose programs no longer run (left when
// a program and its monitor both died abnormally), and key files whose segments are gone. The first
// setSharedClientInfoKey of a process does this before it opens its own.
void removeAbandonedRecords();

// The process's one segment. The key is built from the running build's version and the given
// process id and kept for the rest of the process; returns what openSharedClientInfo gives for it.
unsigned char *setSharedClientInfoKey(qint64 processId);
// The same for a reader that must not make the record up: attaches an existing segment only,
// else null (the key is kept all the same).
unsigned char *attachSharedClientInfo(qint64 processId);
// The segment's memory when a key has been set (opening it when needed), else null.
unsigned char *sharedClientInfo();
// The segment's memory: attached when the key's file names this user's own segment (isOwnSegment),
// else, for the program whose process the key names, made zero-filled (0600) and named in a new
// key file; null (with a debug
// line) when neither works. The first call fixes the key of the process's one segment; later
// calls return the same memory.
unsigned char *openSharedClientInfo(int size, const QString &key);
// Detaches the process's segment before its end (which does so anyway); the last process to
// detach removes it. The key stays, so a later sharedClientInfo opens it again.
void closeSharedClientInfo();

} // namespace SharedClientRecord
