/*
 * Reads and writes tar and zip archives with libarchive on top of a QIODevice that the caller has
 * already opened. open() picks the direction and registers callbacks through which libarchive
 * moves blocks to or from the device. Writing walks a tree, a header before each file's data, and
 * needs the device until close() has flushed the rest. Reading hands each header to an Extractor,
 * which checks it and writes below one folder; when an entry fails, the files and folders made so
 * far are taken out again.
 */
#include "files/packagearchive.h"

#include "files/progressreporter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <climits>
#include <limits>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Big buffers keep the per-call overhead of libarchive and the device small.
constexpr qint64 deviceReadSize = 64 * 1024;
constexpr qint64 fileReadSize = 256 * 1024;
constexpr int writeBlockSize = 64 * 1024;
// The length of the progress stage for one extraction; reportReadProgress() maps device bytes onto
// its steps 0 to 999.
constexpr qint64 extractStageRange = 1000;

// Lets a unique_ptr free the entry on every way out of writeHeader().
struct EntryDeleter
{
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};

} // namespace

// The bridge from libarchive's C callbacks to the device. The client pointer is the PackageArchive
// that open() passed along.
struct PackageArchive::Callbacks
{
    static int open(archive *a, void *client)
    {
        auto *self = static_cast<PackageArchive *>(client);
        // Only checks the device and never opens it, so a closed device makes open() fail with
        // this text.
        if (self->m_device && self->m_device->isOpen())
            return ARCHIVE_OK;
        archive_set_error(a, EBADF, "IO device isn't open");
        return ARCHIVE_FATAL;
    }

    static la_ssize_t read(archive *a, void *client, const void **buffer)
    {
        auto *self = static_cast<PackageArchive *>(client);
        const qint64 got = self->m_device->read(self->m_readBuffer.data(), qint64(self->m_readBuffer.size()));
        if (got < 0) {
            // A QIODevice need not set errno, so EIO stands in when it is 0.
            archive_set_error(a, errno ? errno : EIO, "IO device read error");
            return -1;
        }
        // Counted here because a sequential device has no position to ask for; compressedSize()
        // and the progress rest on it.
        self->m_devicePosition += got;
        self->reportReadProgress();
        *buffer = self->m_readBuffer.data();
        // A count of 0 tells libarchive that the input has ended.
        return la_ssize_t(got);
    }

    static la_ssize_t write(archive *a, void *client, const void *buffer, size_t length)
    {
        auto *self = static_cast<PackageArchive *>(client);
        const qint64 done = self->m_device->write(static_cast<const char *>(buffer), qint64(length));
        // A short write is treated as a failure too, so libarchive is never handed a partial
        // count.
        if (done < 0 || size_t(done) != length) {
            archive_set_error(a, errno ? errno : EIO, "IO device write error");
            return -1;
        }
        return la_ssize_t(done);
    }

    // Leaves the device open, as it belongs to the caller.
    static int close(archive *, void *) { return ARCHIVE_OK; }
};

// Writes entries below one folder through directory descriptors, so that no name in the
// archive and no link already in the folder can lead the writes anywhere else. Remembers what
// it made so that a refused archive can be taken out again, and why it refused an entry.
class PackageArchive::Extractor
{
public:
    explicit Extractor(PackageArchive &owner)
        : m_owner(owner)
        , m_handle(owner.m_handle)
    {
    }

    ~Extractor()
    {
        if (m_rootFd >= 0)
            ::close(m_rootFd);
    }

    bool openRoot(const QString &folder)
    {
        // Resolves links in the target path and gives an empty string when the folder does not
        // exist, so the folder must be there beforehand. splitName() compares against this
        // resolved form.
        m_root = QFileInfo(folder).canonicalFilePath();
        if (m_root.isEmpty())
            return false;
        m_rootFd = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_rootFd < 0)
            return false;
        struct statvfs fs;
        if (::fstatvfs(m_rootFd, &fs) != 0)
            return false;
        // Taken once, before anything is written. That is why admits() weighs the running total of
        // the extraction, not just the next entry, against it.
        m_freeBytes = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        m_fileSystemBytes = qint64(fs.f_blocks) * qint64(fs.f_frsize);
        const long nameMax = ::fpathconf(m_rootFd, _PC_NAME_MAX);
        const long pathMax = ::fpathconf(m_rootFd, _PC_PATH_MAX);
        // fpathconf() gives -1 when there is no limit or it cannot tell; the compile-time constant
        // is used then, and it also caps larger answers.
        m_nameMax = nameMax > 0 ? int(qMin<long>(nameMax, NAME_MAX)) : NAME_MAX;
        m_pathMax = pathMax > 0 ? int(qMin<long>(pathMax, PATH_MAX)) : PATH_MAX;
        return true;
    }

    bool extract(archive_entry *entry)
    {
        // The UTF-8 form is null when the stored name cannot be converted; the raw bytes are tried
        // next.
        const char *rawName = archive_entry_pathname_utf8(entry);
        if (!rawName)
            rawName = archive_entry_pathname(entry);
        if (!rawName)
            return refuse("Damaged archive entry");
        QStringList parts;
        if (!splitName(QString::fromUtf8(rawName), parts))
            return refuse("Damaged archive entry");
        // Only the first part is compared, so a reserved name is refused at the top of the folder
        // but allowed deeper down.
        if (!parts.isEmpty() && m_owner.m_reservedNames.contains(parts.first()))
            return refuse("Archive entry takes a reserved name");
        if (!fitsNameLimits(parts))
            return refuse("Archive entry name is too long");

        // Tested before the type, because a hard link entry can carry the type of a regular file.
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return refuse("Damaged archive entry");
        const mode_t type = archive_entry_filetype(entry);
        const mode_t mode = archive_entry_perm(entry);
        if (type == AE_IFDIR)
            return makeFolder(parts, mode) || refuse("Damaged archive entry");
        if (type != AE_IFREG || parts.isEmpty())
            return refuse("Damaged archive entry");
        qint64 declared = -1;
        // A declared size is held to the limits before any file is made, so an oversized entry
        // costs no writing. Without one, declared stays -1 and copyData() checks block by block.
        if (archive_entry_size_is_set(entry)) {
            declared = archive_entry_size(entry);
            if (declared < 0 || !admits(declared))
                return refuse(declared < 0 ? "Damaged archive entry" : "Archive expands beyond the space allowed");
        }
        return writeFile(parts, mode, declared);
    }

    void rollBack()
    {
        // Goes backwards so that a folder made inside another is removed before its parent.
        // rmdir() leaves a folder that still holds something, and folders that were there before
        // are not in the list.
        for (auto it = m_madeFiles.crbegin(); it != m_madeFiles.crend(); ++it)
            ::unlink(QFile::encodeName(*it).constData());
        for (auto it = m_madeFolders.crbegin(); it != m_madeFolders.crend(); ++it)
            ::rmdir(QFile::encodeName(*it).constData());
    }

    QString error() const { return m_error; }

private:
    bool refuse(const char *why)
    {
        // The first reason stays. When copyData() has given a precise one, the general refusal in
        // writeFile() does not replace it.
        if (m_error.isEmpty())
            m_error = QString::fromLatin1(why);
        return false;
    }

    // Whether `more` bytes may follow what was written so far.
    bool admits(qint64 more) const
    {
        // Compares by subtraction, since m_expanded + more could overflow for a huge declared
        // size.
        if (more > std::numeric_limits<qint64>::max() - m_expanded)
            return false;
        return PackageArchive::expansionAllowed(m_expanded + more, m_owner.compressedSize(), m_freeBytes,
                                                m_fileSystemBytes);
    }

    // Names written by other systems may use "\\"; "." parts are dropped and ".." refused.
    bool splitName(QString name, QStringList &parts) const
    {
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
            return false;
        // Refuses drive prefixes such as "C:" and any other name with a colon in second place.
        if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
            return false;
        for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (part == QLatin1String(".."))
                return false;
            if (part != QLatin1String("."))
                parts.append(part);
        }
        // A second check on the joined path. The slash added to the root matters: with root
        // "/data/out", the path "/data/outside/x" must not count as lying below it.
        const QString cleaned = QDir::cleanPath(m_root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
        if (parts.isEmpty())
            return cleaned == m_root;
        return cleaned.startsWith(m_root + QLatin1Char('/'));
    }

    bool fitsNameLimits(const QStringList &parts) const
    {
        // Counts encoded bytes, as the file system does, with one for each separator. Root "/data"
        // with parts "a" and "bc" gives 5 + 2 + 3 = 10, the length of "/data/a/bc".
        qint64 pathBytes = QFile::encodeName(m_root).size();
        for (const QString &part : parts) {
            const qint64 bytes = QFile::encodeName(part).size();
            if (bytes > m_nameMax)
                return false;
            pathBytes += 1 + bytes;
        }
        return pathBytes < m_pathMax; // the limit counts the terminating null
    }

    // Opens (making where missing) every folder of parts[0 .. count-1] below the root, refusing
    // links. Returns a descriptor the caller closes, or -1.
    int openFolders(const QStringList &parts, int count, mode_t lastMode, bool lastIsEntry)
    {
        // A duplicate, so that the loop can close each level as it descends while m_rootFd stays
        // open for the next entry.
        int fd = ::dup(m_rootFd);
        if (fd < 0)
            return -1;
        QString path = m_root;
        for (int i = 0; i < count; ++i) {
            const QByteArray part = QFile::encodeName(parts.at(i));
            path += QLatin1Char('/') + parts.at(i);
            // Folders made only on the way get 0755. The entry's own folder loses write access for
            // group and others but keeps full owner access, so later entries can be written into
            // it: 0777 becomes 0755 and 0500 becomes 0700.
            const mode_t mode = (lastIsEntry && i == count - 1) ? ((lastMode & 0755) | 0700) : 0755;
            // Tries to create without looking first. Only a folder made here is recorded for
            // rollBack(); EEXIST is left to the openat() below, which settles what is there.
            if (::mkdirat(fd, part.constData(), mode) == 0) {
                m_madeFolders.append(path);
            } else if (errno != EEXIST) {
                ::close(fd);
                return -1;
            }
            // Fails when a link or a plain file stands where the folder should be. Each step
            // starts from the descriptor of the level above, so swapping a folder higher up in the
            // path cannot redirect it.
            const int next = ::openat(fd, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            if (next < 0)
                return -1;
            fd = next;
        }
        return fd;
    }

    bool makeFolder(const QStringList &parts, mode_t mode)
    {
        if (parts.isEmpty())
            return true; // the target folder itself
        const int fd = openFolders(parts, parts.size(), mode, true);
        if (fd < 0)
            return false;
        // mkdirat() has its mode cut by the umask and leaves an existing folder's mode alone, so
        // the mode is set once more on the descriptor.
        const bool ok = ::fchmod(fd, (mode & 0755) | 0700) == 0;
        ::close(fd);
        return ok;
    }

    // `declared` is -1 when the entry gives no size; its data is then held to the limits as it comes.
    bool writeFile(const QStringList &parts, mode_t mode, qint64 declared)
    {
        // A name of one part asks for 0 folders and gets a duplicate of the root's descriptor.
        const int dirFd = openFolders(parts, parts.size() - 1, 0, false);
        if (dirFd < 0)
            return refuse("Damaged archive entry");
        const QByteArray name = QFile::encodeName(parts.last());
        // A file already there may be a link or share its inode with a file elsewhere:
        // replace it rather than write through it.
        if (::unlinkat(dirFd, name.constData(), 0) != 0 && errno != ENOENT) {
            ::close(dirFd);
            return refuse("Damaged archive entry");
        }
        // Readable and writable by the owner, at most readable by others, never executable: 0755
        // becomes 0644 and 0400 becomes 0600.
        const mode_t fileMode = (mode & 0644) | 0600;
        // O_EXCL makes this fail if something has taken the name again since the unlink, so the
        // data goes only into a file created by this call.
        const int fd = ::openat(dirFd, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode);
        ::close(dirFd);
        if (fd < 0)
            return refuse("Damaged archive entry");
        // Recorded before the data is copied, so that rollBack() also removes a half-written file.
        m_madeFiles.append(m_root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
        bool ok = copyData(fd, declared);
        // The call stands left of && ok here and below so that it runs even after a failure: the
        // descriptor must be closed in any case, and close() can itself report a late write error.
        ok = ::fchmod(fd, fileMode) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        return ok || refuse("Damaged archive entry");
    }

    bool copyData(int fd, qint64 declared)
    {
        // Shared with addFile() and allocated at first use, so many small files cost one
        // allocation.
        std::vector<char> &buffer = m_owner.m_fileBuffer;
        if (buffer.empty())
            buffer.resize(size_t{fileReadSize});
        qint64 written = 0;
        for (;;) {
            const la_ssize_t got = archive_read_data(m_handle, buffer.data(), buffer.size());
            if (got < 0) {
                const char *why = archive_error_string(m_handle);
                return refuse(why ? why : "Damaged archive entry");
            }
            if (got == 0)
                break;
            // Checked before the block is written. A declared size has already passed admits() in
            // extract(), so the data need only stay within it; without one, each new total is put
            // to admits() itself.
            const bool beyond = declared >= 0 ? written + got > declared : !admits(written + got);
            if (beyond)
                return refuse(declared >= 0 ? "Archive entry holds more data than it declares"
                                            : "Archive expands beyond the space allowed");
            // write() may take only part of the block, so the rest is offered again. An
            // interrupted call is repeated; other failures return without a reason and writeFile()
            // supplies one.
            for (qint64 done = 0; done < got;) {
                const ssize_t put = ::write(fd, buffer.data() + done, size_t(got - done));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    return false;
                done += put;
            }
            written += got;
        }
        // Added only once the entry is complete; until then its bytes reach admits() as the
        // argument. The declared size counts even when less data came.
        m_expanded += declared >= 0 ? declared : written;
        return true;
    }

    PackageArchive &m_owner;
    archive *m_handle;
    QString m_root;
    int m_rootFd = -1;
    // Free space as it was in openRoot(), not lowered as files are written.
    qint64 m_freeBytes = 0;
    qint64 m_fileSystemBytes = 0;
    // The bytes of all finished entries, which admits() adds to those of the current one.
    qint64 m_expanded = 0;
    int m_nameMax = NAME_MAX;
    int m_pathMax = PATH_MAX;
    QString m_error;
    QStringList m_madeFiles;
    QStringList m_madeFolders;
};

// Holds the total size after unpacking to two limits: the free space less a reserve, and a
// multiple of the compressed size that applies only above ratioFreeBytes.
bool PackageArchive::expansionAllowed(qint64 expanded, qint64 compressed, qint64 freeBytes, qint64 fileSystemBytes)
{
    if (expanded <= 0)
        return true;
    // Divides before multiplying so that a large file system does not overflow, then adds the
    // share of the remainder. At 10 percent, 250 bytes give 20 + 5 = 25.
    const qint64 share = fileSystemBytes / 100 * reservePercent + fileSystemBytes % 100 * reservePercent / 100;
    // The reserve is the smaller of the fixed amount and the share, so that the fixed amount does
    // not use up a small file system.
    if (expanded > freeBytes - qMin(reserveBytes, share))
        return false;
    // Saturates at the largest value where the product would overflow.
    const qint64 ratioLimit = compressed > std::numeric_limits<qint64>::max() / maximumRatio
                                  ? std::numeric_limits<qint64>::max()
                                  : compressed * maximumRatio;
    return expanded <= ratioFreeBytes || expanded <= ratioLimit;
}

// The archive's bytes on the device; for a pipe, what was read of it so far.
qint64 PackageArchive::compressedSize() const
{
    // The position can pass the size noted at opening when the file grows meanwhile; the larger
    // figure counts.
    if (m_deviceSize > 0)
        return qMax(m_deviceSize - m_openPosition, m_devicePosition - m_openPosition);
    return m_devicePosition - m_openPosition;
}

PackageArchive::PackageArchive()
    : m_readBuffer(size_t(deviceReadSize))
{
}

PackageArchive::~PackageArchive()
{
    // The result is lost here, so a caller that must know whether the end of a written archive
    // reached the device calls close() itself.
    close();
}

bool PackageArchive::open(Mode mode, QIODevice *device, Format format)
{
    // One archive at a time: an open one has to be closed first.
    if (m_handle || !device)
        return false;
    m_device = device;
    m_bytesWritten = 0;
    m_blockBytes = 0;
    m_errorString.clear();
    m_mode = mode;

    if (mode == Mode::Read) {
        if (device->isSequential()) {
            // Marks the size as unknown, which turns off progress by bytes and makes
            // compressedSize() go by the bytes read.
            m_deviceSize = -1;
            m_devicePosition = 0;
        } else {
            m_deviceSize = device->size();
            // Reading starts where the device stands, so an archive may follow other data;
            // m_openPosition keeps that start out of the compressed size.
            m_devicePosition = device->pos();
        }
        m_openPosition = m_devicePosition;
        m_handle = archive_read_new();
        switch (format) {
        case Format::TarGzip:
            archive_read_support_filter_gzip(m_handle);
            archive_read_support_format_tar(m_handle);
            break;
        case Format::Zip:
            archive_read_support_format_zip(m_handle);
            break;
        default:
            // Plain tar is accepted for writing only. close() frees the handle just made, so that
            // a later open() is not turned away.
            close();
            return false;
        }
        archive_read_set_options(m_handle, "hdrcharset=UTF-8");
        if (archive_read_open(m_handle, this, &Callbacks::open, &Callbacks::read, &Callbacks::close) != ARCHIVE_OK) {
            // Has to come before close(), which frees the handle that owns the text.
            rememberError();
            close();
            return false;
        }
        return true;
    }

    m_handle = archive_write_new();
    int status = ARCHIVE_OK;
    switch (format) {
    case Format::TarGzip:
        status = archive_write_add_filter_gzip(m_handle);
        if (status == ARCHIVE_OK)
            status = archive_write_set_filter_option(m_handle, "gzip", "compression-level",
                                                     QByteArray::number(compressionLevel).constData());
        if (status == ARCHIVE_OK)
            status = archive_write_set_format_gnutar(m_handle);
        break;
    case Format::Tar:
        status = archive_write_set_format_gnutar(m_handle);
        break;
    case Format::Zip:
        status = archive_write_set_format_zip(m_handle);
        break;
    }
    if (status == ARCHIVE_OK) {
        archive_write_set_format_option(m_handle, nullptr, "hdrcharset", "UTF-8");
        archive_write_set_bytes_per_block(m_handle, writeBlockSize);
        // A last block size of 1 keeps libarchive from padding the end of the archive to a full
        // writeBlockSize.
        archive_write_set_bytes_in_last_block(m_handle, 1);
        status = archive_write_open(m_handle, this, &Callbacks::open, &Callbacks::write, &Callbacks::close);
    }
    if (status != ARCHIVE_OK) {
        rememberError();
        close();
        return false;
    }
    return true;
}

bool PackageArchive::close()
{
    // Nothing open counts as success, so a repeated close, or the destructor after one, does no
    // harm.
    if (!m_handle)
        return true;
    bool ok;
    if (m_mode == Mode::Read) {
        ok = archive_read_free(m_handle) == ARCHIVE_OK;
    } else {
        // Closing writes out what is still buffered and the archive's end, so it can fail although
        // every entry went well. The error is saved before the handle is freed, and freeing
        // happens even after a failure.
        ok = archive_write_close(m_handle) == ARCHIVE_OK;
        if (!ok)
            rememberError();
        ok = archive_write_free(m_handle) == ARCHIVE_OK && ok;
    }
    m_handle = nullptr;
    return ok;
}

void PackageArchive::rememberError()
{
    // When libarchive has no text, the message already held stays.
    const char *text = m_handle ? archive_error_string(m_handle) : nullptr;
    if (text)
        m_errorString = QString::fromLocal8Bit(text);
}

void PackageArchive::reportReadProgress()
{
    // Silent outside extractAll(): the callback also runs while open() reads the first blocks,
    // when no stage has been pushed for it.
    if (!m_progress || !m_extracting || m_deviceSize <= 0)
        return;
    const qint64 span = m_deviceSize - m_extractStart;
    if (span <= 0)
        return;
    const qint64 done = qBound<qint64>(0, m_devicePosition - m_extractStart, span);
    // With a span of 2000 bytes and 1000 of them read, this gives 1000 * 999 / 2000 = 499. The
    // highest value is 999, one short of the stage's length.
    m_progress->setPosition(done * (extractStageRange - 1) / span);
}

bool PackageArchive::addPath(const QString &path)
{
    if (!m_handle || m_mode != Mode::Write)
        return false;
    const QFileInfo info(path);
    // Must come first, because isDir() and isFile() follow a link to its target.
    if (info.isSymLink())
        return false;
    if (info.isDir())
        return addFolder(path, QString());
    if (info.isFile())
        return addFile(path, QString());
    return false;
}

bool PackageArchive::writeHeader(const QString &entryName, bool folder, qint64 size, qint64 mtime)
{
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), entryName.toUtf8().constData());
    archive_entry_set_size(entry.get(), folder ? 0 : size);
    archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
    // Fixed modes: the permissions of the source file are not stored.
    archive_entry_set_perm(entry.get(), folder ? 0755 : 0644);
    archive_entry_set_mtime(entry.get(), time_t(mtime), 0);
    // A mere warning from libarchive counts as failure here too.
    if (archive_write_header(m_handle, entry.get()) != ARCHIVE_OK) {
        rememberError();
        return false;
    }
    return true;
}

static QString entryNameFor(const QString &path, const QString &parent, const QString &name)
{
    // A given name replaces the file's own. "/x/a.png" under parent "maps" becomes "maps/a.png",
    // or "maps/b.png" when the name is "b.png".
    const QString own = name.isEmpty() ? QFileInfo(path).fileName() : name;
    return parent.isEmpty() ? own : parent + QLatin1Char('/') + own;
}

bool PackageArchive::addFolder(const QString &path, const QString &parent, const QString &name)
{
    if (!m_handle || m_mode != Mode::Write)
        return false;
    const QString entryName = entryNameFor(path, parent, name);
    const QFileInfo info(path);
    // Written before the children, so an empty folder gets an entry as well.
    if (!writeHeader(entryName, true, 0, info.lastModified().toSecsSinceEpoch()))
        return false;

    // Links are left out: the reader refuses them, and following them could loop or leave the folder.
    QDirIterator children(path, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (children.hasNext()) {
        children.next();
        const QFileInfo child = children.fileInfo();
        if (child.isSymLink())
            continue;
        bool ok = true;
        if (child.isDir())
            ok = addFolder(child.filePath(), entryName);
        else if (child.isFile())
            ok = addFile(child.filePath(), entryName);
        if (!ok)
            return false;
    }
    return true;
}

bool PackageArchive::addFile(const QString &path, const QString &parent, const QString &name)
{
    if (!m_handle || m_mode != Mode::Write)
        return false;
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo info(file);
    // The header fixes the entry's size before a byte is read, so the data that follows has to
    // match it.
    if (!writeHeader(entryNameFor(path, parent, name), false, file.size(), info.lastModified().toSecsSinceEpoch()))
        return false;

    std::vector<char> &buffer = m_fileBuffer;
    if (buffer.empty())
        buffer.resize(size_t{fileReadSize});
    // A writer's reporter hears of each file's bytes and may stop it between blocks.
    if (m_progress)
        m_progress->pushStage(qMax<qint64>(1, file.size()), 0);
    // Every way out after the stage is pushed goes through here, which keeps pushes and pops in
    // balance.
    auto finish = [this](bool ok) {
        if (m_progress)
            m_progress->popStage();
        return ok;
    };
    qint64 copied = 0;
    for (;;) {
        const qint64 got = file.read(buffer.data(), qint64(buffer.size()));
        if (got < 0)
            return finish(false);
        if (got == 0)
            break;
        const la_ssize_t put = archive_write_data(m_handle, buffer.data(), size_t(got));
        // An entry takes no more than its header declares, so a file that grew while being read
        // gives a short count and fails here.
        if (put < 0 || put != got) {
            rememberError();
            return finish(false);
        }
        copied += got;
        if (m_progress) {
            m_progress->setPosition(copied);
            // Stops with the entry incomplete; the false result also ends the folder walks above
            // it.
            if (m_progress->isCancelled()) {
                m_errorString = QStringLiteral("cancelled");
                return finish(false);
            }
        }
    }
    finish(true);
    m_bytesWritten += copied;
    // Rounds each file up to whole blocks. With a block size of 512, 1300 bytes count as 1536 and
    // an empty file as 0.
    m_blockBytes += (copied + m_blockSize - 1) / m_blockSize * m_blockSize;
    return true;
}

bool PackageArchive::extractAll(const QString &folder)
{
    if (!m_handle || m_mode != Mode::Read)
        return false;
    Extractor extractor(*this);
    // Leaves before a stage is pushed or anything is written, so there is nothing to undo.
    if (!extractor.openRoot(folder))
        return false;

    if (m_progress)
        m_progress->pushStage(extractStageRange, 0);
    m_extracting = true;
    // libarchive has already read ahead in open(), so progress is measured from here and not from
    // the start of the archive.
    m_extractStart = m_devicePosition;

    bool ok = false;
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(m_handle, &entry);
        if (status == ARCHIVE_EOF) {
            ok = true;
            break;
        }
        // Warnings end the extraction just as errors do; only a clean end of the archive sets ok.
        if (status != ARCHIVE_OK) {
            rememberError();
            break;
        }
        // Without a known size the read callback reports nothing, so each entry counts as one
        // step.
        if (m_progress && m_deviceSize <= 0)
            m_progress->advance(1);
        if (!extractor.extract(entry)) {
            // Carries the extractor's reason, which may be libarchive's own text when reading the
            // data failed.
            m_errorString = extractor.error();
            break;
        }
    }

    m_extracting = false;
    // Also undoes entries that were extracted completely, so a failed archive does not leave a
    // part of its files behind.
    if (!ok)
        extractor.rollBack();
    if (m_progress)
        m_progress->popStage();
    return ok;
}
