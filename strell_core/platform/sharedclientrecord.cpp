#include "platform/sharedclientrecord.h"

#include "platform/crashhandover.h"
#include "streams/productconstants.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtGlobal>

#include <memory>
#include <mutex>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace SharedClientRecord {

namespace {

void clear(unsigned char *record, const Field &field)
{
    std::memset(record + field.offset, 0, field.width);
}

// Every record's key starts so; its version and process follow.
const char KeyPrefix[] = "VelmoraOrvikSMKey_v";

} // namespace

QString segmentKey(const SoftwareVersion &version, qint64 processId)
{
    return (QLatin1String(KeyPrefix) + QStringLiteral("%1.%2.%3.%4_%5"))
        .arg(version.majorNumber())
        .arg(version.minorNumber())
        .arg(version.patchNumber())
        .arg(version.stageByte())
        .arg(processId);
}

bool writeText(unsigned char *record, const Field &field, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (std::size_t(bytes.size()) >= field.width)
        return false;
    clear(record, field);
    std::memcpy(record + field.offset, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

QString readText(const unsigned char *record, const Field &field)
{
    const char *start = reinterpret_cast<const char *>(record + field.offset);
    const void *zero = std::memchr(start, 0, field.width);
    const std::size_t length = zero ? std::size_t(static_cast<const char *>(zero) - start) : field.width;
    return QString::fromUtf8(start, int(length));
}

void writeIdentity(unsigned char *record, const Identity &identity)
{
    writeText(record, ShortName, identity.shortName);
    writeText(record, FullName, identity.fullName);
    writeText(record, BrandName, identity.brandName);
    writeText(record, FileSuffix, identity.fileSuffix);
    writeText(record, ArchiveMember, identity.archiveMember);
    const QByteArray version = identity.version.toByteArray();
    std::memcpy(record + Version.offset, version.constData(), Version.width);
    clear(record, BuildNumber);
    writeText(record, BuildNumber, identity.buildNumber);
    // The reporter compares the tag as a number of its own machine.
    std::memcpy(record + ProjectTag.offset, &identity.projectTag, ProjectTag.width);
    clear(record, ProjectUuid);
    clear(record, ProjectFolder);
}

void writeProject(unsigned char *record, const QString &workingFolder, const QUuid &uuid)
{
    clear(record, ProjectFolder);
    clear(record, ProjectUuid);
    if (!workingFolder.isEmpty())
        writeText(record, ProjectFolder, workingFolder);
    if (!uuid.isNull()) {
        const QByteArray bytes = uuid.toRfc4122();
        std::memcpy(record + ProjectUuid.offset, bytes.constData(), ProjectUuid.width);
    }
}

quint32 readTag(const unsigned char *record)
{
    quint32 value = 0;
    std::memcpy(&value, record + ProjectTag.offset, ProjectTag.width);
    return value;
}

SoftwareVersion readVersion(const unsigned char *record)
{
    return SoftwareVersion::fromByteArray(
        QByteArray(reinterpret_cast<const char *>(record + Version.offset), int(Version.width)));
}

QUuid readUuid(const unsigned char *record)
{
    return QUuid::fromRfc4122(
        QByteArray::fromRawData(reinterpret_cast<const char *>(record + ProjectUuid.offset), int(ProjectUuid.width)));
}

namespace {

// The key file's name, as Qt once named a key's file: the prefix, the key's letters, the SHA-1 of
// the key in hex.
const char SegmentFilePrefix[] = "qipc_sharedmemory_";
QString keyLetters(const QString &key)
{
    QString letters;
    for (const QChar c : key) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            letters.append(c);
    }
    return letters;
}
// A key file younger than this may belong to a start that is still writing it.
constexpr qint64 KeyFileGraceMs = 10000;
// The debug lines keep the codes QSharedMemory gave these failures.
constexpr int KeyError = 3;
constexpr int NotFound = 5;
constexpr int OutOfResources = 7;

bool isRunning(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// The process a key names (its last number), 0 when it names none.
pid_t keyProcess(const QString &key)
{
    bool ok = false;
    const qint64 pid = key.mid(key.lastIndexOf(QLatin1Char('_')) + 1).toLongLong(&ok);
    return ok && pid > 0 && pid == pid_t(pid) ? pid_t(pid) : 0;
}

// With a maker, the segment must also have been made by that process: a stale key file may name
// an id that came free and went to another program of this user.
bool ownSegment(int id, std::size_t size, shmid_ds *out = nullptr, pid_t maker = 0)
{
    shmid_ds info;
    if (id < 0 || ::shmctl(id, IPC_STAT, &info) != 0)
        return false;
    if (out)
        *out = info;
    return info.shm_perm.uid == ::geteuid() && info.shm_perm.cuid == ::geteuid() && (info.shm_perm.mode & 0777) == 0600
        && info.shm_segsz >= size && (maker == 0 || info.shm_cpid == maker);
}

// Writes the id into a new file that then replaces the key file whole, so a reader never sees a
// half-written one.
bool writeKeyFile(const QString &keyFile, int id)
{
    QTemporaryFile next(keyFile + QStringLiteral(".XXXXXX"));
    if (!next.open())
        return false;
    const QByteArray text = QByteArray::number(id) + '\n';
    if (next.write(text) != text.size() || !next.flush())
        return false;
    next.close();
    if (::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(keyFile).constData()) != 0)
        return false;
    next.setAutoRemove(false);
    return true;
}

// Detaches; the last process to detach removes the segment and the key file that names it. One
// that ends without detaching (a crash) leaves both to the next start's removeAbandonedRecords.
void detach(void *memory, int id, const QString &keyFile)
{
    ::shmdt(memory);
    shmid_ds info;
    if (!ownSegment(id, 0, &info) || info.shm_nattch != 0)
        return;
    ::shmctl(id, IPC_RMID, nullptr);
    if (segmentId(keyFile) == id)
        QFile::remove(keyFile);
}

struct Segment
{
    std::mutex lock;
    QString key;
    void *memory = nullptr;
    int id = -1;
    QString keyFile;
    bool cleaned = false;

    ~Segment()
    {
        if (memory)
            detach(memory, id, keyFile);
    }
};

// Attached until the process ends: the record outlives a crashed program for its reporter.
Segment &segment()
{
    static Segment instance;
    return instance;
}

unsigned char *attachOwn(int id)
{
    void *memory = ::shmat(id, nullptr, 0);
    return memory == reinterpret_cast<void *>(-1) ? nullptr : static_cast<unsigned char *>(memory);
}

unsigned char *openLocked(Segment &seg, int size, const QString &key, bool create = true)
{
    if (seg.key.isEmpty())
        seg.key = key;
    if (seg.memory)
        return static_cast<unsigned char *>(seg.memory);
    const QString file = segmentFile(seg.key);
    if (file.isEmpty() || size <= 0) {
        qDebug("Failed to create SharedClientInfo shared memory: %d", KeyError);
        return nullptr;
    }
    const int named = segmentId(file);
    if (named >= 0 && ownSegment(named, std::size_t(size), nullptr, keyProcess(seg.key))) {
        if (unsigned char *memory = attachOwn(named)) {
            seg.memory = memory;
            seg.id = named;
            seg.keyFile = file;
            return memory;
        }
    } else if (named >= 0) {
        shmid_ds info;
        if (::shmctl(named, IPC_STAT, &info) == 0 || errno == EACCES)
            qDebug("Refused SharedClientInfo shared memory of another user or process");
    }
    // Only the program whose record it is makes one; the others find it or go without.
    const bool ownRecord = seg.key == segmentKey(Product::softwareVersion(), QCoreApplication::applicationPid());
    if (!create || !ownRecord) {
        if (create)
            qDebug("Failed to attach SharedClientInfo shared memory: %d", NotFound);
        return nullptr;
    }
    // Under no key: nobody can make it first, nor find it but through the key file.
    const int id = ::shmget(IPC_PRIVATE, std::size_t(size), IPC_CREAT | 0600);
    unsigned char *memory = id == -1 ? nullptr : attachOwn(id);
    if (!memory) {
        if (id != -1)
            ::shmctl(id, IPC_RMID, nullptr);
        qDebug("Failed to create SharedClientInfo shared memory: %d", OutOfResources);
        return nullptr;
    }
    std::memset(memory, 0, std::size_t(size));
    if (!writeKeyFile(file, id))
        qDebug("Failed to name SharedClientInfo shared memory in %s", qPrintable(file));
    seg.memory = memory;
    seg.id = id;
    seg.keyFile = file;
    return memory;
}

} // namespace

QString segmentFile(const QString &key)
{
    const QString folder = CrashHandover::privateFolder();
    if (folder.isEmpty() || key.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + QLatin1String(SegmentFilePrefix) + keyLetters(key)
        + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

int segmentId(const QString &segmentFile)
{
    if (segmentFile.isEmpty() || !CrashHandover::isOwnFile(segmentFile))
        return -1;
    QFile file(segmentFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.read(32).trimmed();
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id >= 0 ? id : -1;
}

bool isOwnSegment(const QString &key)
{
    return ownSegment(segmentId(segmentFile(key)), Size, nullptr, keyProcess(key));
}

void removeAbandonedRecords()
{
    const QString folder = CrashHandover::privateFolder();
    if (folder.isEmpty())
        return;
    const QDir place(folder);
    const QString prefix = QLatin1String(SegmentFilePrefix) + keyLetters(QLatin1String(KeyPrefix));
    const QStringList names = place.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        const QString keyFile = place.filePath(name);
        const QDateTime changed = QFileInfo(keyFile).lastModified();
        const bool old = changed.isValid() && changed.msecsTo(QDateTime::currentDateTime()) > KeyFileGraceMs;
        const int id = segmentId(keyFile);
        shmid_ds info;
        if (id >= 0 && ownSegment(id, 0, &info)) {
            // Held, or its makers may still come back to it.
            if (info.shm_nattch != 0 || isRunning(info.shm_cpid) || isRunning(info.shm_lpid))
                continue;
            ::shmctl(id, IPC_RMID, nullptr);
            QFile::remove(keyFile);
        } else if (old || (id >= 0 && ::shmctl(id, IPC_STAT, &info) != 0 && errno == EINVAL)) {
            // Its segment is gone (or was never named): written whole after the segment was made.
            QFile::remove(keyFile);
        }
    }
}

unsigned char *setSharedClientInfoKey(qint64 processId)
{
    Segment &seg = segment();
    std::lock_guard<std::mutex> guard(seg.lock);
    if (!seg.cleaned) {
        seg.cleaned = true;
        removeAbandonedRecords();
    }
    seg.key = segmentKey(Product::softwareVersion(), processId);
    return openLocked(seg, int(Size), seg.key);
}

unsigned char *attachSharedClientInfo(qint64 processId)
{
    Segment &seg = segment();
    std::lock_guard<std::mutex> guard(seg.lock);
    seg.key = segmentKey(Product::softwareVersion(), processId);
    return openLocked(seg, int(Size), seg.key, false);
}

unsigned char *sharedClientInfo()
{
    Segment &seg = segment();
    std::lock_guard<std::mutex> guard(seg.lock);
    if (seg.key.isEmpty())
        return nullptr;
    return openLocked(seg, int(Size), seg.key);
}

unsigned char *openSharedClientInfo(int size, const QString &key)
{
    Segment &seg = segment();
    std::lock_guard<std::mutex> guard(seg.lock);
    return openLocked(seg, size, key);
}

void closeSharedClientInfo()
{
    Segment &seg = segment();
    std::lock_guard<std::mutex> guard(seg.lock);
    if (seg.memory)
        detach(seg.memory, seg.id, seg.keyFile);
    seg.memory = nullptr;
    seg.id = -1;
}

} // namespace SharedClientRecord
