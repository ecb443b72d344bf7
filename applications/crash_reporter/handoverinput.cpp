/*
 * Decides whether a hand-over file and a crash dump named by path may be used, and reads the first
 * of them. Both entry points test the path as text and its folder, then open the file and judge
 * the open descriptor rather than the name. The hand-over then goes to the parser in
 * CrashHandover, while a dump must prove by its ELF headers and process note that it is a core of
 * one of the suite's programs, run by this user. Each refusal leaves its reason in the optional
 * error string. No state is kept between calls.
 */
#include "crash_reporter/handoverinput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/procfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HandoverInput {

namespace {

// Returns false in every case, so a bool caller can report and leave in one statement; a null
// error drops the reason.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The folder exists as a folder of this user, not a link, closed to others; nothing is made.
bool isPrivateFolder(const QString &folder, QString *error)
{
    struct stat info;
    // lstat describes a link itself and not its target, so a link to a folder fails the S_ISDIR
    // test below.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return fail(error, QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    // The mask 077 covers all rights of group and others: mode 0700 leaves 0 and passes, 0750
    // leaves 050 and is refused.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return fail(error, QStringLiteral("%1 is not a private folder of this user").arg(folder));
    return true;
}

bool isOwnRegularFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// An absolute path whose folder is the private dump folder and whose name passes the test.
bool checkPlace(const QString &path, bool (*nameTest)(const QString &), QString *error)
{
    // A path that cleaning would change is refused, not repaired: "/a/../b" becomes "/b" and so
    // differs. The folder can then be compared as plain text below.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return fail(error, QStringLiteral("\"%1\" is not a plain absolute path").arg(path));
    const QFileInfo info(path);
    if (!nameTest(info.fileName()))
        return fail(error, QStringLiteral("%1 does not carry the expected name").arg(path));
    const QString folder = CrashHandover::dumpFolder();
    if (info.path() != QDir::cleanPath(folder))
        return fail(error, QStringLiteral("%1 is not in the private dump folder %2").arg(path, folder));
    return isPrivateFolder(folder, error);
}

#if defined(__x86_64__)
// The header structs and elf_prpsinfo are read in this machine's own layout, so a core of another
// machine kind could not be interpreted here.
constexpr quint16 MachineKind = EM_X86_64;
#elif defined(__aarch64__)
constexpr quint16 MachineKind = EM_AARCH64;
#else
#error "the machine kind of this platform's core files"
#endif

// A note segment larger than this is no dump this suite writes.
constexpr qint64 MaximumNotesSize = 64 << 20;

bool readAt(QIODevice &device, qint64 offset, void *data, qint64 size)
{
    // The bounds are tested by subtraction, since offset + size could overflow with values taken
    // from a damaged file. A short read counts as failure, so data is complete whenever this
    // returns true.
    return offset >= 0 && size >= 0 && offset <= device.size() && size <= device.size() - offset && device.seek(offset)
           && device.read(static_cast<char *>(data), size) == size;
}

struct ProcessNote
{
    uint owner = 0;
    qint64 processId = 0;
    QByteArray name;
};

// The process note among the notes; false when there is none.
bool processNote(const QByteArray &notes, ProcessNote &out)
{
    qint64 at = 0;
    const qint64 size = notes.size();
    while (size - at >= qint64(sizeof(Elf64_Nhdr))) {
        // Copied out because a header inside the byte array need not be aligned for its struct.
        Elf64_Nhdr head;
        std::memcpy(&head, notes.constData() + at, sizeof head);
        at += sizeof head;
        // Name and descriptor are each padded to four bytes: the five bytes of "CORE" with its
        // zero take (5 + 3) & ~3 = 8. Widening to 64 bits first keeps a size near the 32-bit limit
        // from wrapping to a small one.
        const qint64 nameSize = (qint64(head.n_namesz) + 3) & ~qint64(3);
        const qint64 descSize = (qint64(head.n_descsz) + 3) & ~qint64(3);
        // Has to come before the comparison and the copy below, which read inside these two ranges
        // without a check of their own.
        if (nameSize > size - at || descSize > size - at - nameSize)
            return false;
        if (head.n_type == NT_PRPSINFO && head.n_namesz == 5 && std::memcmp(notes.constData() + at, "CORE", 5) == 0
            && head.n_descsz == sizeof(elf_prpsinfo)) {
            elf_prpsinfo process;
            std::memcpy(&process, notes.constData() + at + nameSize, sizeof process);
            out.owner = process.pr_uid;
            out.processId = process.pr_pid;
            // strnlen stops at the end of the field, which may be filled without a terminating
            // zero.
            out.name = QByteArray(process.pr_fname, int(strnlen(process.pr_fname, sizeof process.pr_fname)));
            return true;
        }
        at += nameSize + descSize;
    }
    return false;
}

// The system keeps a process's name cut to the field, less its terminating zero.
bool isClientProgram(const QByteArray &name)
{
    // With a field of 16 bytes, 15 are compared: a program name of 20 bytes matches on its first
    // 15. An empty name in the note matches no program.
    constexpr int Kept = int(sizeof(elf_prpsinfo::pr_fname)) - 1;
    const QStringList names = CrashHandover::clientProgramNames();
    return std::any_of(names.begin(), names.end(),
                       [&name](const QString &program) { return !name.isEmpty() && QFile::encodeName(program).left(Kept) == name; });
}

} // namespace

// The first process note found decides; later ones are not looked at. A processId of 0 means the
// caller knows no process, and only the owner and program name are then tested.
bool isCoreDump(QIODevice &device, uint owner, qint64 processId, QString *error)
{
    Elf64_Ehdr header;
    if (!readAt(device, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return fail(error, QStringLiteral("not an ELF file"));
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB
        || header.e_ident[EI_VERSION] != EV_CURRENT || header.e_type != ET_CORE || header.e_machine != MachineKind)
        return fail(error, QStringLiteral("not a core file of this machine's kind"));
    // The entry size must equal the struct because the loop steps by it. PN_XNUM says that the
    // real count is stored elsewhere, so such a file is refused as well.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 || header.e_phnum == PN_XNUM)
        return fail(error, QStringLiteral("a core file without its program headers"));
    const qint64 tableSize = qint64(header.e_phnum) * qint64(sizeof(Elf64_Phdr));
    // The offset is compared unsigned first; only then is it certain to stay positive as a qint64
    // in the subtraction.
    if (header.e_phoff > quint64(device.size()) || tableSize > device.size() - qint64(header.e_phoff))
        return fail(error, QStringLiteral("program headers beyond the end of the file"));
    for (quint16 i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!readAt(device, qint64(header.e_phoff) + i * qint64(sizeof segment), &segment, sizeof segment))
            return fail(error, QStringLiteral("program headers beyond the end of the file"));
        if (segment.p_type != PT_NOTE)
            continue;
        // The size limit also makes the conversion to int below lossless: 64 MiB is 67108864.
        if (segment.p_filesz > quint64(MaximumNotesSize) || segment.p_offset > quint64(device.size())
            || qint64(segment.p_filesz) > device.size() - qint64(segment.p_offset))
            return fail(error, QStringLiteral("notes beyond the end of the file"));
        QByteArray notes(int(segment.p_filesz), Qt::Uninitialized);
        if (!readAt(device, qint64(segment.p_offset), notes.data(), notes.size()))
            return fail(error, QStringLiteral("notes beyond the end of the file"));
        ProcessNote process;
        // A note segment without a process note is no error, as a later segment may hold it.
        if (!processNote(notes, process))
            continue;
        if (process.owner != owner)
            return fail(error, QStringLiteral("the core of another user's process"));
        if (!isClientProgram(process.name))
            return fail(error, QStringLiteral("the core of another program, %1").arg(QString::fromLocal8Bit(process.name)));
        if (processId != 0 && process.processId != processId)
            return fail(error, QStringLiteral("the core of process %1, not of the crashed %2").arg(process.processId).arg(processId));
        return true;
    }
    return fail(error, QStringLiteral("a core file without a process note"));
}

// Refused means that the path or the file behind it failed the tests; Unreadable means that it is
// this user's file in the right place, but too large or not parsable. The caller can treat the two
// differently. out changes only with Read.
Outcome readHandover(const QString &path, CrashHandover::HandoverFile &out, QString *error)
{
    if (!checkPlace(path, &CrashHandover::isHandoverFileName, error))
        return Outcome::Refused;
    // O_NONBLOCK keeps the open from waiting when the name belongs to a pipe without a writer; the
    // regular file test then turns it away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A link is refused by O_NOFOLLOW (ELOOP); a missing file has nothing to delete.
        fail(error, QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::Refused;
    }
    struct stat info;
    // fstat asks about the opened file, so the one tested is the one read, even if the name is
    // given to another file meanwhile.
    if (::fstat(fd, &info) != 0 || !isOwnRegularFile(info)) {
        ::close(fd);
        fail(error, QStringLiteral("%1 is not a regular file of this user").arg(path));
        return Outcome::Refused;
    }
    if (info.st_size > MaximumHandoverSize) {
        ::close(fd);
        fail(error, QStringLiteral("%1 is too large for a crash hand-over file").arg(path));
        return Outcome::Unreadable;
    }
    QFile file;
    // After this succeeds the QFile owns the descriptor and closes it on each return below.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(error, QStringLiteral("cannot read %1").arg(path));
        return Outcome::Unreadable;
    }
    CrashHandover::HandoverFile read;
    QString reason;
    if (!CrashHandover::readHandoverFile(file, read, &reason)) {
        fail(error, QStringLiteral("%1: %2").arg(path, reason));
        return Outcome::Unreadable;
    }
    out = read;
    return Outcome::Read;
}

// Gives back the path unchanged when the dump passes and an empty string otherwise. The descriptor
// used for the test is closed on return, so no lock or open file is handed on.
QString checkedDumpPath(const QString &path, qint64 processId, QString *error)
{
    if (!checkPlace(path, &CrashHandover::isDumpFileName, error))
        return QString();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    // The order matters: info is filled only once the open and fstat have both succeeded.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !isOwnRegularFile(info)) {
        if (fd >= 0)
            ::close(fd);
        fail(error, QStringLiteral("%1 is not a regular file of this user").arg(path));
        return QString();
    }
    QFile dump;
    QString why;
    if (!dump.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(error, QStringLiteral("cannot read %1").arg(path));
        return QString();
    }
    if (!isCoreDump(dump, ::geteuid(), processId, &why)) {
        fail(error, QStringLiteral("%1 is no crash dump: %2").arg(path, why));
        return QString();
    }
    return path;
}

} // namespace HandoverInput
