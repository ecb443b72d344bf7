/*
 * Builds the names, folders and files that a crashing program, the monitor and the reporter meet
 * under, and checks what passes between them. Paths start from privateFolder(); the functions that
 * scan the dump folder run preparePrivateFolder() on it first, so nothing is listed or removed in
 * a folder open to others. A reporter's claim is an flock on the dump itself, which the scans
 * probe through isHeld(). No result is cached: the state lies in the file system, and the static
 * locals hold patterns only. Requests and hand-over files are decoded into a local value and reach
 * the caller's object only after every check has passed.
 */
#include "platform/crashhandover.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace CrashHandover {

bool isValidKey(const QString &key)
{
    // Anchored to the whole text: "$" alone would let a final line feed through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]+")));
    return pattern.match(key).hasMatch();
}

// The key is checked first because it becomes part of a file path and of a semaphore name, where a
// "/" would change the meaning; an empty key fails as well. The fields of out are filled along the
// way, so after a false return they may be partly set and must not be used.
bool names(const QString &key, qint64 processId, Names &out, QString *error)
{
    if (!isValidKey(key)) {
        if (error)
            *error = QStringLiteral("the crash service key \"%1\" holds more than letters, digits and \"_\"").arg(key);
        return false;
    }
    if (processId < 1) {
        if (error)
            *error = QStringLiteral("the process id %1 names no process").arg(processId);
        return false;
    }
    out.runtimeFolder = privateFolder();
    if (out.runtimeFolder.isEmpty()) {
        if (error)
            *error = QStringLiteral("no private folder of this user can be made");
        return false;
    }
    out.socketPath = out.runtimeFolder + QStringLiteral("/velmora-crash-%1-%2.sock").arg(key).arg(processId);
    out.semaphoreName = QStringLiteral("/semaphore_%1_%2").arg(key).arg(processId);
    out.dumpFolder = out.runtimeFolder + QStringLiteral("/crash-dumps");
    // The size is counted in encoded bytes, since one character may take several. ">=" keeps room
    // for the ending zero: with the 108 bytes Linux gives sun_path, 107 bytes pass and 108 do not.
    if (QFile::encodeName(out.socketPath).size() >= int(sizeof(sockaddr_un::sun_path))) {
        if (error)
            *error = QStringLiteral("the socket path %1 is too long").arg(out.socketPath);
        return false;
    }
    return true;
}

QString newStartupSemaphoreName(const Names &names)
{
    // Four numbers of 32 bits are 16 bytes, which toHex() turns into the 32 lower-case digits that
    // isStartupSemaphoreName() asks for. Change both together.
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    return names.semaphoreName + QLatin1Char('_')
        + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex());
}

bool isStartupSemaphoreName(const Names &names, const QString &name)
{
    static const QRegularExpression random(QRegularExpression::anchoredPattern(QStringLiteral("_[0-9a-f]{32}")));
    // The prefix is compared as plain text and only the rest by the pattern, which must begin with
    // "_". So a name for process 123 is not taken for process 12: after the prefix the rest begins
    // with "3_". An empty prefix would fit any name, hence the first test.
    return !names.semaphoreName.isEmpty() && name.startsWith(names.semaphoreName)
        && random.match(name.mid(names.semaphoreName.size())).hasMatch();
}

bool postStartupSemaphore(const Names &names, const QString &name)
{
    if (!isStartupSemaphoreName(names, name))
        return false;
    const QByteArray encoded = name.toLatin1();
    // Without O_CREAT this opens an existing semaphore only, so a name the client has already
    // removed fails here instead of coming back to life.
    sem_t *ready = ::sem_open(encoded.constData(), 0);
    if (ready == SEM_FAILED)
        return false;
    ::sem_post(ready);
    ::sem_close(ready);
    // A client that waits holds it open; one that gave up left nobody to remove it.
    ::sem_unlink(encoded.constData());
    return true;
}

namespace {

// Nobody but this user (or root) can rename, remove or replace what lies in it.
bool isSafeParent(const QString &path)
{
    // stat, not lstat: a parent may be reached through a link, and the folder it leads to is the
    // one judged.
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return false;
    // 022 are the write bits of group and others. A temporary folder of mode 1777 has them but
    // passes through its sticky bit, which stops users from renaming or removing each other's
    // entries; 0775 without that bit fails.
    return (info.st_mode & 022) == 0 || (info.st_mode & S_ISVTX) != 0;
}

QString absoluteFromEnvironment(const char *name)
{
    const QString value = QFile::decodeName(qgetenv(name));
    // A relative value counts as unset, because it would lead programs with different working
    // directories to different folders.
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

// The user's home: HOME, else the password database's (su, sudo and services may leave HOME unset).
QString homeFolder()
{
    const QString home = absoluteFromEnvironment("HOME");
    if (!home.isEmpty())
        return home;
    // The entry lies in storage the library uses again, so the path is copied into a QString at
    // once.
    const passwd *entry = ::getpwuid(::geteuid());
    const QString system = entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
    return QDir::isAbsolutePath(system) ? QDir::cleanPath(system) : QString();
}

// The cache folder, made (0700) when it is missing.
QString cacheFolder()
{
    QString folder = absoluteFromEnvironment("XDG_CACHE_HOME");
    if (folder.isEmpty()) {
        const QString home = homeFolder();
        if (home.isEmpty())
            return QString();
        folder = home + QStringLiteral("/.cache");
    }
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // The result of mkdir is not examined: it fails normally when the folder exists, and if the
    // folder is still missing, isSafeParent() turns the candidate down in privateFolder().
    return folder;
}

// A folder of this user's alone, as it stands: never made, followed or changed.
bool isPrivateAsItStands(const QString &path)
{
    struct stat info;
    // lstat looks at a link itself, so even a link to a suitable folder fails the S_ISDIR test.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0;
}

// The system's runtime folder of the user when the environment names none.
QString systemRuntimeFolder()
{
    const QString folder = QStringLiteral("/run/user/%1").arg(::geteuid());
    return isPrivateAsItStands(folder) ? folder : QString();
}

// In the shared temporary folder only a name nobody can make first: "velmora-<uid>-" and six
// random characters (mkdtemp). An earlier start's folder of this user is found again by that
// pattern, the first by name, so that every program of the user meets in the same one.
QString sharedTemporaryFolder(QString *error)
{
    const QString temporary = QDir::tempPath();
    if (!isSafeParent(temporary)) {
        if (error)
            *error = QStringLiteral("%1 is open to other users without the sticky bit").arg(temporary);
        return QString();
    }
    const QString prefix = QStringLiteral("velmora-%1-").arg(::geteuid());
    // Finds the first folder by name that fits the pattern and is private to this user. The check
    // of the owner is needed because any user can make a folder with such a name in a shared
    // place; the wildcard only narrows the list, and the pattern then limits the six characters to
    // letters and digits.
    auto existing = [&temporary, &prefix] {
        static const QRegularExpression tail(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{6}")));
        const QStringList names = QDir(temporary).entryList({prefix + QStringLiteral("??????")},
                                                            QDir::Dirs | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QString &name : names) {
            const QString path = temporary + QLatin1Char('/') + name;
            if (tail.match(name.mid(prefix.size())).hasMatch() && isPrivateAsItStands(path))
                return path;
        }
        return QString();
    };
    QString found = existing();
    if (!found.isEmpty())
        return found;
    // mkdtemp writes the chosen characters over the X's in this buffer, so afterwards made holds
    // the real name. The folder gets mode 0700, as isPrivateAsItStands() demands.
    QByteArray made = QFile::encodeName(temporary + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(made.data())) {
        if (error)
            *error = QStringLiteral("cannot make a folder in %1: %2").arg(temporary, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    // Another start may have made one at the same moment: all take the first.
    found = existing();
    // The names differ when a folder that sorts earlier is there: with "1aaaaa" beside our
    // "2bbbbb", the first is used and ours is given up. rmdir removes an empty folder only, so
    // files already put there would survive.
    if (found != QFile::decodeName(made))
        ::rmdir(made.constData());
    return found;
}

} // namespace

// Tries the candidates in a fixed order and returns the first usable one, making it if needed. The
// search runs anew on each call, so the answer can change when the environment or the folders do.
// error is set only when the last resort fails too, and then tells about the temporary folder
// alone.
QString privateFolder(QString *error)
{
    // The parent is judged before anything is made in it: a folder that is private itself could
    // still be swapped for another one if its parent were open to change.
    auto usable = [](const QString &candidate) {
        return isSafeParent(QFileInfo(candidate).path()) && preparePrivateFolder(candidate);
    };
    QString runtime = absoluteFromEnvironment("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = systemRuntimeFolder();
    if (!runtime.isEmpty() && usable(runtime + QStringLiteral("/velmora")))
        return runtime + QStringLiteral("/velmora");
    // Only now: a user with a runtime folder gets no cache folder made.
    const QString cache = cacheFolder();
    if (!cache.isEmpty() && usable(cache + QStringLiteral("/velmora-crash")))
        return cache + QStringLiteral("/velmora-crash");
    QString reason;
    const QString shared = sharedTemporaryFolder(&reason);
    if (shared.isEmpty() && error)
        *error = reason;
    return shared;
}

QString dumpFolder()
{
    // Only the path is put together here. The subfolder itself is made by preparePrivateFolder(),
    // which the scanning functions below call before they use it.
    const QString folder = privateFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/crash-dumps");
}

QString handoverFileTemplate()
{
    const QString folder = dumpFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/velmora_crash_XXXXXX");
}

bool isHandoverFileName(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("velmora_crash_[A-Za-z0-9]{6}")));
    return pattern.match(name).hasMatch();
}

bool isUnwrittenMarkName(const QString &name, int *systemError)
{
    // At most three digits are taken, so toInt() cannot overflow: "unwritten-28-aB3dE9" gives 28.
    // For a name that does not fit, systemError keeps its old value.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("unwritten-(\\d{1,3})-[A-Za-z0-9]{6}")));
    const QRegularExpressionMatch match = pattern.match(name);
    if (match.hasMatch() && systemError)
        *systemError = match.captured(1).toInt();
    return match.hasMatch();
}

QList<int> takeUnwrittenDumpMarks()
{
    const QString folder = dumpFolder();
    // This also stops an empty path, for which mkdir fails. QDir would take an empty path as the
    // working directory, and files there would be searched.
    if (!preparePrivateFolder(folder))
        return {};
    QList<int> errors;
    // QDir::Time puts the newest first, so Reversed gives the oldest first.
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("unwritten-*")}, QDir::Files | QDir::Hidden,
                                                             QDir::Time | QDir::Reversed);
    for (const QFileInfo &entry : entries) {
        int error = 0;
        if (!isUnwrittenMarkName(entry.fileName(), &error) || !isOwnFile(entry.filePath()))
            continue;
        // An error counts only when its mark is really gone. A mark that cannot be removed is thus
        // not told again at every start, and of two programs reading at once only one gets it.
        if (QFile::remove(entry.filePath()))
            errors.append(error);
    }
    return errors;
}

bool isDumpFileName(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.dmp")));
    return pattern.match(name).hasMatch();
}

namespace {

QString besideDump(const QString &dumpPath, const char *suffix)
{
    // Exactly the four characters of ".dmp" are cut off, so "x.dmp" becomes "x" and the suffix.
    // Any other path gives an empty string, never the name of an unrelated file.
    return dumpPath.endsWith(QLatin1String(".dmp")) ? dumpPath.chopped(4) + QLatin1String(suffix) : QString();
}

} // namespace

QString projectCopyPath(const QString &dumpPath)
{
    return besideDump(dumpPath, ".project");
}

QString offeredMarkPath(const QString &dumpPath)
{
    return besideDump(dumpPath, ".offered");
}

QStringList clientProgramNames()
{
    return {QStringLiteral("velmora_tessaron")};
}

bool isOwnFile(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

int claimDump(const QString &path)
{
    // O_NOFOLLOW makes a link fail to open. O_CLOEXEC keeps the descriptor out of programs the
    // reporter starts, which would otherwise hold the lock on after it ended.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    // LOCK_NB gives up at once instead of waiting for the other reporter to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and must keep it open as long as it uses the dump, since
    // closing it gives up the lock.
    return fd;
}

namespace {

// Probes by claiming the dump and letting it go again at once. A dump that exists but cannot be
// opened counts as held, so doubt leaves files in place; one that has vanished does not.
bool isHeld(const QString &dump)
{
    const int fd = claimDump(dump);
    if (fd < 0)
        return QFileInfo::exists(dump);
    ::close(fd);
    return false;
}

bool isOlderThan(const QFileInfo &info, qint64 ageMs)
{
    // A file dated in the future gives a negative age and so is not old enough for any minimum of
    // zero or more.
    return info.lastModified().msecsTo(QDateTime::currentDateTime()) >= ageMs;
}

} // namespace

QStringList unreportedDumps(qint64 minimumAgeMs)
{
    const QString folder = dumpFolder();
    if (!preparePrivateFolder(folder))
        return {};
    QStringList found;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.dmp")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &entry : entries) {
        // The lock is probed last, so dumps that are too young or wrongly named are never opened.
        if (isDumpFileName(entry.fileName()) && !entry.isSymLink() && isOlderThan(entry, minimumAgeMs)
            && !isHeld(entry.filePath()))
            found << entry.filePath();
    }
    return found;
}

void removeReporterLeftovers(qint64 minimumAgeMs)
{
    const QString folder = dumpFolder();
    if (!preparePrivateFolder(folder))
        return;
    const QDir dumps(folder);
    // A single held dump ends the whole clean-up, because nothing here tells which reporter a
    // scratch file or folder belongs to.
    for (const QFileInfo &dump : dumps.entryInfoList({QStringLiteral("*.dmp")}, QDir::Files)) {
        if (isHeld(dump.filePath()))
            return;
    }
    const QFileInfoList entries = dumps.entryInfoList(
        {QStringLiteral("project-*"), QStringLiteral("report-*"), QStringLiteral("*.cdp"), QStringLiteral("velmora_crash_*")},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        // Only hand-over files must reach the minimum age: a fresh one may be meant for a reporter
        // that has not claimed its dump yet, which the lock test above cannot see.
        if (entry.fileName().startsWith(QLatin1String("velmora_crash_")) && !isOlderThan(entry, minimumAgeMs))
            continue;
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    // A dump's copy and mark stay while the dump does.
    for (const QFileInfo &entry : dumps.entryInfoList({QStringLiteral("*.project"), QStringLiteral("*.offered")},
                                                      QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        // completeBaseName() drops the last suffix only, so "<guid>.project" is checked as
        // "<guid>.dmp". A file such as "notes.project" fails the name test and stays, as does one
        // whose dump still exists.
        if (!isDumpFileName(entry.completeBaseName() + QStringLiteral(".dmp"))
            || QFileInfo::exists(entry.path() + QLatin1Char('/') + entry.completeBaseName() + QStringLiteral(".dmp")))
            continue;
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

bool preparePrivateFolder(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // Making comes before looking, which leaves no gap between a test and the mkdir. EEXIST is no
    // failure yet: the checks below judge whatever already has that name.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info;
    if (::lstat(native.constData(), &info) != 0) {
        if (error)
            *error = QStringLiteral("cannot examine %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // A folder with wider rights is refused, not repaired, since others may already have reached
    // into it. Mode 0750, for example, leaves 050 after the mask 077.
    QString reason;
    if (S_ISLNK(info.st_mode))
        reason = QStringLiteral("is a link");
    else if (!S_ISDIR(info.st_mode))
        reason = QStringLiteral("is not a folder");
    else if (info.st_uid != ::geteuid())
        reason = QStringLiteral("belongs to another user");
    else if ((info.st_mode & 077) != 0)
        reason = QStringLiteral("is open to other users");
    if (reason.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("%1 %2").arg(path, reason);
    return false;
}

bool isProcessAlive(qint64 processId)
{
    // kill() takes zero and negative numbers as process groups, and a number beyond 32 bits would
    // be cut to another process's id: 4294967297 would become 1.
    if (processId < 1 || processId > qint64(INT32_MAX))
        return false;
    // Signal 0 is not delivered; kill only checks that the process exists and may be signalled.
    // EPERM therefore means that it exists under another user.
    if (::kill(pid_t(processId), 0) != 0 && errno != EPERM)
        return false;
    // A zombie has ended; only its parent has not noticed yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    // When the file cannot be read, the answer of kill() stands.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The state follows the command name, which is in parentheses and may hold any byte.
    const int close = line.lastIndexOf(')');
    // In "12 (a) b) S 1" the last parenthesis ends the name "a) b", and the state S comes two
    // bytes after it. A line too short to hold a state counts as alive.
    if (close < 0 || close + 2 >= line.size())
        return true;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

namespace {

// readRequest() refuses a crash with a signal not listed here, so a signal newly handled by the
// client must be added.
bool isHandledSignal(std::int32_t signal)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS:
        return true;
    default:
        return false;
    }
}

} // namespace

bool readRequest(const void *data, std::size_t size, Request &out, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The size comes first because the copy below reads RequestSize bytes from data whatever was
    // received.
    if (size != RequestSize)
        return fail(QStringLiteral("a request of %1 bytes, not %2").arg(size).arg(RequestSize));
    Request request;
    // Copied instead of cast, since the received bytes need not be aligned for the 64-bit fields.
    std::memcpy(&request, data, RequestSize);
    if (request.magic != RequestMagic)
        return fail(QStringLiteral("a request without the crash client's mark"));
    // A goodbye is accepted before the ids and the signal are looked at, so those fields are
    // unchecked in it.
    if (request.kind == std::uint32_t(RequestKind::Goodbye)) {
        out = request;
        return true;
    }
    if (request.kind != std::uint32_t(RequestKind::Crash))
        return fail(QStringLiteral("a request of unknown kind %1").arg(request.kind));
    if (request.processId < 1 || request.threadId < 1)
        return fail(QStringLiteral("a crash request naming no process or thread"));
    if (!isHandledSignal(request.signal))
        return fail(QStringLiteral("a crash request for signal %1").arg(request.signal));
    out = request;
    return true;
}

bool writeHandoverFile(QIODevice &device, const HandoverFile &file)
{
    QDataStream stream(&device);
    // The version fixes the byte layout whichever Qt runs on either side; readHandoverFile() must
    // set the same one and read the values in the same order.
    stream.setVersion(QDataStream::Qt_5_6);
    stream << file.dumpPath << file.crashTime << file.logLines;
    return stream.status() == QDataStream::Ok;
}

bool readHandoverFile(QIODevice &device, HandoverFile &out, QString *error)
{
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_5_6);
    HandoverFile file;
    // The crash time by hand as well: local time from the monitor, UTC from the crashed program's
    // own handler, and the stream would take any time spec byte, some of which it cannot write
    // again. UTC becomes the local time of now, not of the crashed program's start.
    qint64 julianDay = 0;
    quint32 milliseconds = 0;
    qint8 spec = -1;
    stream >> file.dumpPath >> julianDay >> milliseconds >> spec;
    // After a short read this check is skipped, and the status test further down reports the file
    // as cut short.
    if (stream.status() == QDataStream::Ok) {
        const QDate date = QDate::fromJulianDay(julianDay);
        if ((spec != qint8(Qt::LocalTime) && spec != qint8(Qt::UTC)) || !date.isValid()
            || milliseconds >= 24u * 60 * 60 * 1000) {
            if (error)
                *error = QStringLiteral("the crash hand-over file holds no valid crash time");
            return false;
        }
        // The test above left at most 86,399,999, which is 23:59:59.999, so the number fits an
        // int.
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(milliseconds));
        file.crashTime = spec == qint8(Qt::UTC) ? QDateTime(date, time, Qt::UTC).toLocalTime()
                                                : QDateTime(date, time, Qt::LocalTime);
    }
    // The list by hand: the stream would reserve whatever count the file claims.
    qint32 count = 0;
    stream >> count;
    const qint64 left = device.bytesAvailable();
    // Each line takes at least the four bytes of its length, so 40 bytes left can hold no more
    // than 10 lines. A larger count is false and is refused before the loop starts.
    if (stream.status() == QDataStream::Ok && (count < 0 || qint64(count) > left / 4)) {
        if (error)
            *error = QStringLiteral("the crash hand-over file claims %1 log lines").arg(count);
        return false;
    }
    // The status is tested in every round, so a damaged line ends the loop instead of adding empty
    // lines up to count.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString line;
        stream >> line;
        file.logLines.append(line);
    }
    if (stream.status() != QDataStream::Ok) {
        if (error)
            *error = QStringLiteral("the crash hand-over file is cut short or damaged");
        return false;
    }
    // Bytes after the last line mean that the file was not written in this layout, even though all
    // values could be read.
    if (!stream.atEnd()) {
        if (error)
            *error = QStringLiteral("the crash hand-over file holds more than a crash");
        return false;
    }
    out = file;
    return true;
}

} // namespace CrashHandover
