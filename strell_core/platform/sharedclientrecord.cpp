#include "platform/sharedclientrecord.h"

#include "platform/crashhandover.h"
#include "streams/productconstants.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSharedMemory>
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

// Qt's name for a key's file: the prefix, the key's letters, the SHA-1 of the key in hex.
const char SegmentFilePrefix[] = "qipc_sharedmemory_";
// Qt keeps only a key's letters in its file names.
QString keyLetters(const QString &key)
{
    QString letters;
    for (const QChar c : key) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            letters.append(c);
    }
    return letters;
}
// A key file younger than this may belong to a start that has not made its segment yet.
constexpr qint64 KeyFileGraceMs = 10000;
// How often a start makes a new key file while other users' segments hold its IPC key.
constexpr int KeyRenewals = 8;

bool isRunning(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

int segmentId(const QString &keyFile)
{
    const key_t key = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
    return key == -1 ? -1 : ::shmget(key, 0, 0);
}

// Whether the segment behind a key file is gone or nobody's; removes such a segment.
bool removeAbandonedSegment(const QString &keyFile)
{
    const int id = segmentId(keyFile);
    if (id == -1) {
        const QDateTime changed = QFileInfo(keyFile).lastModified();
        return errno == ENOENT && changed.isValid()
            && changed.msecsTo(QDateTime::currentDateTime()) > KeyFileGraceMs;
    }
    shmid_ds info;
    if (::shmctl(id, IPC_STAT, &info) != 0 || info.shm_perm.uid != ::geteuid() || info.shm_nattch != 0
        || isRunning(info.shm_cpid) || isRunning(info.shm_lpid))
        return false;
    return ::shmctl(id, IPC_RMID, nullptr) == 0;
}

// Replaces the key file by a new one: made before the old one goes, it cannot take its inode,
// and so neither its IPC key.
bool renewKeyFile(const QString &keyFile)
{
    QTemporaryFile next(keyFile + QStringLiteral(".XXXXXX"));
    if (!next.open())
        return false;
    next.close();
    if (::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(keyFile).constData()) != 0)
        return false;
    next.setAutoRemove(false);
    return true;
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

std::unique_ptr<QSharedMemory> memoryFor(const QString &key)
{
    auto memory = std::make_unique<QSharedMemory>();
    // By its file alone: Qt's own key would put the file, and a lock of its own, in the
    // temporary folder, where anybody may make them first.
    memory->setNativeKey(segmentFile(key));
    return memory;
}

// Attaches the segment that exists under the key, only when it is this user's own. Checked
// before attaching: nobody else can remove or change a segment of this user, and Qt's detach
// would try to remove one it finds without attachments.
unsigned char *attachOwn(QSharedMemory &memory, int size, bool &foreign)
{
    foreign = segmentId(memory.nativeKey()) != -1 && !isOwnSegment(memory.nativeKey());
    if (foreign || !memory.attach(QSharedMemory::ReadWrite))
        return nullptr;
    if (memory.size() >= size)
        return static_cast<unsigned char *>(memory.data());
    memory.detach();
    return nullptr;
}

unsigned char *openLocked(Segment &seg, int size, const QString &key, bool create = true)
{
    if (!seg.memory)
        seg.memory = memoryFor(key);
    if (seg.memory->isAttached())
        return static_cast<unsigned char *>(seg.memory->data());
    if (seg.memory->nativeKey().isEmpty()) {
        qDebug("Failed to create SharedClientInfo shared memory: %d", int(QSharedMemory::KeyError));
        return nullptr;
    }
    bool foreign = false;
    if (!create) {
        unsigned char *memory = attachOwn(*seg.memory, size, foreign);
        if (foreign)
            qDebug("Refused SharedClientInfo shared memory of another user");
        return memory;
    }
    // Only the program whose record it is may give the key a new file.
    const bool ownRecord = key == segmentKey(Product::softwareVersion(), QCoreApplication::applicationPid());
    // The IPC key holds only the low bits of the file's inode: a segment found under a key file
    // made just now is another record's, of this user or not, and is never taken.
    bool newFile = !QFileInfo::exists(seg.memory->nativeKey());
    for (int renewal = 0;; ++renewal) {
        QSharedMemory &memory = *seg.memory;
        if (memory.create(size, QSharedMemory::ReadWrite)) {
            std::memset(memory.data(), 0, std::size_t(memory.size()));
            return static_cast<unsigned char *>(memory.data());
        }
        if (memory.error() != QSharedMemory::AlreadyExists) {
            qDebug("Failed to create SharedClientInfo shared memory: %d", int(memory.error()));
            return nullptr;
        }
        // A fresh object: Qt's lock of this one keeps the failed creation's error.
        seg.memory = memoryFor(key);
        if (newFile && ownRecord) {
            qDebug("SharedClientInfo shared memory key is taken by another record");
        } else {
            if (unsigned char *own = attachOwn(*seg.memory, size, foreign))
                return own;
            if (!foreign) {
                qDebug("Failed to attach SharedClientInfo shared memory: %d", int(seg.memory->error()));
                return nullptr;
            }
            qDebug("Refused SharedClientInfo shared memory of another user");
        }
        if (!ownRecord || renewal == KeyRenewals || !renewKeyFile(seg.memory->nativeKey()))
            return nullptr;
        newFile = true;
        seg.memory = memoryFor(key);
    }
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

bool isOwnSegment(const QString &segmentFile)
{
    const int id = segmentId(segmentFile);
    shmid_ds info;
    if (id == -1 || ::shmctl(id, IPC_STAT, &info) != 0)
        return false;
    return info.shm_perm.uid == ::geteuid() && info.shm_perm.cuid == ::geteuid() && (info.shm_perm.mode & 0777) == 0600;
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
        if (removeAbandonedSegment(keyFile))
            QFile::remove(keyFile);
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
