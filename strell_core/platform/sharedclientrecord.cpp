#include "platform/sharedclientrecord.h"

#include "streams/productconstants.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSharedMemory>
#include <QtGlobal>

#include <memory>
#include <mutex>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/ipc.h>
#include <sys/sem.h>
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

// Qt's names for a key's files: the prefix, the key's letters, the SHA-1 of the key in hex.
const char SegmentFilePrefix[] = "qipc_sharedmemory_";
const char LockFilePrefix[] = "qipc_systemsem_";
// Qt keeps only a key's letters in its file names.
QString keyLetters()
{
    QString letters;
    for (const QChar c : QLatin1String(KeyPrefix)) {
        if (c.isLetter())
            letters.append(c);
    }
    return letters;
}
// A key file younger than this may belong to a start that has not made its segment yet.
constexpr qint64 KeyFileGraceMs = 10000;

bool isRunning(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Whether the segment behind a key file is gone or nobody's; removes such a segment.
bool removeAbandonedSegment(const QString &keyFile)
{
    const key_t key = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
    if (key == -1)
        return false;
    const int id = ::shmget(key, 0, 0);
    if (id == -1) {
        const QDateTime changed = QFileInfo(keyFile).lastModified();
        return errno == ENOENT && changed.isValid()
            && changed.msecsTo(QDateTime::currentDateTime()) > KeyFileGraceMs;
    }
    shmid_ds info;
    if (::shmctl(id, IPC_STAT, &info) != 0 || info.shm_nattch != 0 || isRunning(info.shm_cpid)
        || isRunning(info.shm_lpid))
        return false;
    return ::shmctl(id, IPC_RMID, nullptr) == 0;
}

void removeLockFile(const QString &lockFile)
{
    const key_t key = ::ftok(QFile::encodeName(lockFile).constData(), 'Q');
    if (key != -1) {
        const int id = ::semget(key, 0, 0);
        if (id != -1)
            ::semctl(id, 0, IPC_RMID);
    }
    QFile::remove(lockFile);
}

struct Segment
{
    std::mutex lock;
    QString key;
    std::unique_ptr<QSharedMemory> memory;
    bool cleaned = false;
};

// Attached until the process ends; its destruction at exit detaches, and the last process to
// detach removes the segment.
Segment &segment()
{
    static Segment instance;
    return instance;
}

unsigned char *openLocked(Segment &seg, int size, const QString &key, bool create = true)
{
    if (!seg.memory)
        seg.memory = std::make_unique<QSharedMemory>(key);
    QSharedMemory &memory = *seg.memory;
    if (memory.isAttached())
        return static_cast<unsigned char *>(memory.data());
    if (!create) {
        if (memory.attach(QSharedMemory::ReadWrite) && memory.size() >= size)
            return static_cast<unsigned char *>(memory.data());
        if (memory.isAttached())
            memory.detach();
        return nullptr;
    }
    if (memory.create(size, QSharedMemory::ReadWrite)) {
        std::memset(memory.data(), 0, std::size_t(memory.size()));
        return static_cast<unsigned char *>(memory.data());
    }
    if (memory.error() == QSharedMemory::AlreadyExists) {
        if (memory.attach(QSharedMemory::ReadWrite) && memory.size() >= size)
            return static_cast<unsigned char *>(memory.data());
        qDebug("Failed to attach SharedClientInfo shared memory: %d", int(memory.error()));
        if (memory.isAttached())
            memory.detach();
        return nullptr;
    }
    qDebug("Failed to create SharedClientInfo shared memory: %d", int(memory.error()));
    return nullptr;
}

} // namespace

void removeAbandonedRecords()
{
    const QDir temp(QDir::tempPath());
    const QString prefix = QLatin1String(SegmentFilePrefix) + keyLetters();
    const QStringList names = temp.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        const QString keyFile = temp.filePath(name);
        if (!removeAbandonedSegment(keyFile))
            continue;
        QFile::remove(keyFile);
        removeLockFile(temp.filePath(QLatin1String(LockFilePrefix) + name.mid(int(sizeof SegmentFilePrefix) - 1)));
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
    if (seg.memory && seg.memory->isAttached())
        seg.memory->detach();
}

} // namespace SharedClientRecord
