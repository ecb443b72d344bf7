#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

class QIODevice;

// What the main program's crash client and the crash monitor share: the names they meet under,
// the one request a crashing program sends, the liveness check, and the file the monitor hands
// to the reporter.
namespace CrashHandover {

// A service key may only name things: letters, digits and "_".
bool isValidKey(const QString &key);

// This user's private folder (0700) for everything of the crash path: the monitor's socket, the
// shared record's key files, the single-instance locks and the dump folder. The first that is a
// real folder of this user open to nobody else, made when missing: "velmora" in XDG_RUNTIME_DIR
// (else in the system's /run/user/<uid>), "velmora-crash" in the cache folder (XDG_CACHE_HOME,
// else .cache in HOME or, without HOME, in the password database's home), then in the temporary
// folder a folder "velmora-<uid>-" and six random characters made with mkdtemp, or the first of
// this user's own made so before. A folder another user made first is passed over, as is one
// whose parent another user could change; no fixed name in a shared folder is ever used. Empty
// (and the reason in error) when none is usable.
QString privateFolder(QString *error = nullptr);

struct Names
{
    // privateFolder().
    QString runtimeFolder;
    // The monitor's socket for the key and the watched process, in the runtime folder.
    QString socketPath;
    // How the start-up semaphore's name begins, "/semaphore_<key>_<pid>" as sem_open takes it;
    // the client adds "_" and 32 random hexadecimal digits, so that no other user can make it
    // first, and hands the whole name to the monitor.
    QString semaphoreName;
    // dumpFolder(): where dumps are written.
    QString dumpFolder;
};

// The names for the key and the watched process id; false (and a reason) for a bad key or a
// socket path too long for a socket address.
bool names(const QString &key, qint64 processId, Names &out, QString *error = nullptr);

// A new start-up semaphore name for these names, as the client makes it: 32 random hexadecimal
// digits after names.semaphoreName and "_".
QString newStartupSemaphoreName(const Names &names);
// Whether name is a start-up semaphore name the client makes for these names.
bool isStartupSemaphoreName(const Names &names, const QString &name);
// Posts and removes the start-up semaphore called name, only when it is one the client makes for
// these names and it exists; whether it was posted. Any other is left as it is: another program's
// semaphore would be woken, or its waiter left waiting.
bool postStartupSemaphore(const Names &names, const QString &name);

// This user's private dump folder, "crash-dumps" in privateFolder(): dumps ("GUID.dmp") and the
// files handed to the reporter lie there. Empty when there is no private folder.
QString dumpFolder();
// Where the monitor makes a hand-over file: "velmora_crash_" and six letters or digits, in the
// dump folder (a QTemporaryFile template).
QString handoverFileTemplate();
bool isHandoverFileName(const QString &name);
// A dump's name: a GUID in lower case and ".dmp".
bool isDumpFileName(const QString &name);

// Beside the dump "<guid>.dmp": the copy of the crashed program's project its reporter made,
// "<guid>.project", and the mark that a later start offered the dump, "<guid>.offered". Both go
// with the dump.
QString projectCopyPath(const QString &dumpPath);
QString offeredMarkPath(const QString &dumpPath);
// A regular file (not a link) of this user.
bool isOwnFile(const QString &path);

// The file names of the programs that hand their crashes over: a dump is one of theirs when its
// process note names one of them, as the system keeps a process's name (its first 15 bytes).
QStringList clientProgramNames();

// A reporter holds its dump with an exclusive flock for as long as it runs: the descriptor, or -1
// when the dump cannot be opened or another reporter holds it. The lock goes with the process,
// so the dump of a reporter that crashed is free again.
int claimDump(const QString &path);
// The dumps in the dump folder that no reporter holds and that are older than minimumAgeMs (a
// younger one may be on its way to a reporter): left by a program whose reporter never came,
// or by a reporter that crashed.
QStringList unreportedDumps(qint64 minimumAgeMs);
// Removes what reporters that ended abnormally left in the dump folder (project copies and marks
// whose dump is gone, report files, their scratch folders, hand-over files older than
// minimumAgeMs); only while no reporter runs, which might still use them.
void removeReporterLeftovers(qint64 minimumAgeMs);

// Makes the folder when it is missing (0700), then checks it before use: a real folder (not a
// link), owned by this user, and open to nobody else. False with the reason otherwise.
bool preparePrivateFolder(const QString &path, QString *error = nullptr);

// Whether the process still runs: it exists (or exists under another user) and is no zombie.
bool isProcessAlive(qint64 processId);

// The fixed request. A crashing program sends Crash; one ending cleanly sends Goodbye.
enum class RequestKind : std::uint32_t { Crash = 1, Goodbye = 2 };

struct Request
{
    std::uint32_t magic = 0;
    std::uint32_t kind = 0;
    std::int32_t processId = 0;
    std::int32_t threadId = 0;
    std::int32_t signal = 0;
    std::int32_t code = 0;
    std::uint64_t address = 0;
    // The crashed thread's stack pointer at the fault (the handler runs on another stack).
    std::uint64_t stackPointer = 0;
};
static_assert(sizeof(Request) == 40, "the request travels as it lies in memory");

// The monitor's one-byte answer to a crash: DumpWritten, or a failure with the system's error
// number in the low seven bits (0 when there is none).
constexpr unsigned char DumpWritten = 1;
constexpr unsigned char dumpFailedAnswer(int systemError)
{
    return static_cast<unsigned char>(0x80 | (systemError > 0 && systemError < 0x80 ? systemError : 0));
}
constexpr int answerError(unsigned char answer)
{
    return (answer & 0x80) != 0 ? answer & 0x7f : 0;
}

// After a crash whose dump neither the monitor nor the handler could write, an empty file in the
// dump folder says so (empty, so that even a full disk takes it): "unwritten-", the system's
// error number (0 when unknown) and "-" with six random letters or digits.
bool isUnwrittenMarkName(const QString &name, int *systemError = nullptr);
// The error numbers of the marks in the dump folder, oldest first; the marks are removed.
QList<int> takeUnwrittenDumpMarks();

constexpr std::uint32_t RequestMagic = 0x564d4352; // "VMCR"
constexpr std::size_t RequestSize = sizeof(Request);

// Reads a request as it arrived: exactly RequestSize bytes, the magic, a known kind, and for a
// crash a signal the client handles. False with the reason otherwise.
bool readRequest(const void *data, std::size_t size, Request &out, QString *error = nullptr);

// The file handed to the reporter: a data stream at version 17 (Qt 5.6), without header.
struct HandoverFile
{
    QString dumpPath;
    QDateTime crashTime;
    QStringList logLines;
};

bool writeHandoverFile(QIODevice &device, const HandoverFile &file);
// False with the reason for a file that is cut short or holds more than the three values. The
// crash time comes back in local time: the monitor writes it so, the program's own handler in
// UTC (time spec 1), which is turned into the local time of the reading moment's zone rules.
bool readHandoverFile(QIODevice &device, HandoverFile &out, QString *error = nullptr);

} // namespace CrashHandover
