#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class ProgressReporter;
class QIODevice;
struct archive;

// Packs folders and files into one archive stream and unpacks such a stream into a folder.
//
// It works on any open QIODevice it does not own, so an archive can follow a header that the
// caller wrote or read on the same device. Writing always uses the formats below (tar in its GNU
// form) with an unpadded last block; entries are folders (0755) and regular files (0644) named by
// UTF-8 paths relative to the archive root.
//
// Extraction trusts nothing in the archive: only regular files and folders are accepted, every
// name must stay inside the target folder without "..", absolute names or links, and existing
// links in a reused folder are never followed; no name part may pass 255 bytes nor the whole
// path the system's limit; no root entry may take a name the caller keeps for itself (a working
// folder's lock file). Each entry's declared size is checked before it is written, against the
// free space of the target and against the compressed size (see the limits below), and an entry
// that yields more than it declared is damaged. An archive that breaks a rule is refused as
// damaged, and what the refused extraction wrote is removed again.
class PackageArchive
{
public:
    enum class Mode { Read = 0, Write = 1 };
    // Reading TarGzip accepts plain and gzip-compressed tar; reading Tar is refused.
    enum class Format { TarGzip = 0, Tar = 1, Zip = 2 };

    PackageArchive();
    ~PackageArchive();

    PackageArchive(const PackageArchive &) = delete;
    PackageArchive &operator=(const PackageArchive &) = delete;

    // Extraction reports its share of the device; addFile each file's bytes, and stops at a
    // cancel between blocks ("cancelled").
    void setProgress(ProgressReporter *progress) { m_progress = progress; }
    // Names the target folder keeps for itself: a root entry with one of them is damaged.
    void setReservedNames(const QStringList &names) { m_reservedNames = names; }

    // The device must already be open. False when an archive is open already.
    bool open(Mode mode, QIODevice *device, Format format);
    // Finishes a written archive (flushing its last block to the device) and frees the handle.
    bool close();
    bool isOpen() const { return m_handle != nullptr; }

    bool addPath(const QString &path);
    bool addFolder(const QString &path, const QString &parent, const QString &name = QString());
    bool addFile(const QString &path, const QString &parent, const QString &name = QString());

    bool extractAll(const QString &folder);

    qint64 bytesWritten() const { return m_bytesWritten; }
    // The files' sizes rounded up to whole 4096-byte blocks: roughly their space on disk.
    qint64 blockBytes() const { return m_blockBytes; }

    // libarchive's text for the last failure, kept after close.
    QString errorString() const { return m_errorString; }

    // Writers compress at this gzip level; 6 is zlib's and GNU gzip's default.
    static constexpr int compressionLevel = 6;

    // Safety limits, not settings: a crafted archive of a few kilobytes can declare terabytes.
    // Extraction must leave this much free on the target file system, or this share of it when
    // that is smaller, so that a location never fills the disk the show runs from...
    static constexpr qint64 reserveBytes = qint64(1) << 30;
    static constexpr int reservePercent = 5;
    // ...and may expand past this size only within this ratio to the compressed archive. Real
    // locations (media, object files) stay far below it; zip bombs reach a thousand and more.
    static constexpr qint64 ratioFreeBytes = qint64(1) << 30;
    static constexpr qint64 maximumRatio = 200;
    // Whether entries declaring `expanded` bytes in all may be written, given the archive's
    // compressed size and the target file system's free and total bytes.
    static bool expansionAllowed(qint64 expanded, qint64 compressed, qint64 freeBytes, qint64 fileSystemBytes);

private:
    struct Callbacks;
    friend struct Callbacks;
    class Extractor;

    bool writeHeader(const QString &entryName, bool folder, qint64 size, qint64 mtime);
    void rememberError();
    void reportReadProgress();
    qint64 compressedSize() const;

    QIODevice *m_device = nullptr;
    std::vector<char> m_readBuffer;
    std::vector<char> m_fileBuffer;
    qint64 m_deviceSize = -1;
    qint64 m_devicePosition = 0;
    qint64 m_extractStart = 0;
    qint64 m_openPosition = 0;
    qint64 m_bytesWritten = 0;
    qint64 m_blockSize = 4096;
    qint64 m_blockBytes = 0;
    ProgressReporter *m_progress = nullptr;
    archive *m_handle = nullptr;
    Mode m_mode = Mode::Read;
    bool m_extracting = false;
    QString m_errorString;
    QStringList m_reservedNames;
};
