#pragma once

// A tmpfs of a few pages mounted on a temporary folder for one test, so that a test can fill a
// real file system to its last byte; or a btrfs, whose files can share extents (reflinks). Mounting needs root, and CI runs these programs as root
// (they are registered without UNPRIVILEGED): as root a failed mount fails the test; as another
// user, run by hand, the test skips.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallFileSystem
{
public:
    SmallFileSystem() = default;
    ~SmallFileSystem() { unmount(); }

    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    // Returns an error text, empty when mounted.
    QString mount(qint64 bytes)
    {
        if (!m_folder.isValid())
            return QStringLiteral("no temporary folder");
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        m_mounted = true;
        return QString();
    }

    // A btrfs on an image made now in a temporary folder of its own and mounted through a loop
    // device that the unmount frees; the image goes with the folder. Small files are not kept
    // inline in the metadata, so that every file has extents. Returns an error text.
    QString mountBtrfs(qint64 bytes)
    {
        if (!m_folder.isValid() || !m_imageFolder.isValid())
            return QStringLiteral("no temporary folder");
        const QString image = m_imageFolder.filePath(QStringLiteral("btrfs.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes))
            return QStringLiteral("cannot make the image");
        file.close();
        QString error = run(QStringLiteral("mkfs.btrfs"), {QStringLiteral("-q"), image});
        if (error.isEmpty())
            error = run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop,max_inline=0"), image,
                                                  m_folder.path()});
        m_mounted = error.isEmpty();
        return error;
    }

    // Mounted again read-only, or writable again.
    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", flags, nullptr) == 0;
    }

    // Writes a file until the file system refuses even one more byte; false when the refusal
    // was anything but a full disk.
    bool fill(const QString &fillerName)
    {
        const int fd = ::open(QFile::encodeName(filePath(fillerName)).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                              0600);
        if (fd < 0)
            return false;
        const QByteArray block(64 * 1024, 'f');
        bool full = false;
        for (qint64 size = block.size(); size > 0 && !full; size /= 16) {
            for (;;) {
                const ssize_t put = ::write(fd, block.constData(), size_t(size));
                if (put == size)
                    continue;
                if (put >= 0)
                    continue; // a partial write: the rest goes in smaller pieces
                full = errno == ENOSPC && size == 1;
                break;
            }
        }
        ::close(fd);
        return full;
    }

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    void unmount()
    {
        if (m_mounted && ::umount(QFile::encodeName(m_folder.path()).constData()) != 0)
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
        m_mounted = false;
    }

private:
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return program + QStringLiteral(": ") + process.errorString() + QLatin1Char(' ')
                   + QString::fromLocal8Bit(process.readAllStandardError());
        return QString();
    }

    QTemporaryDir m_imageFolder;
    QTemporaryDir m_folder;
    bool m_mounted = false;
};

// Ends the test when mounting gave an error: skipped for a user who may not mount, failed for root.
#define STRELL_MOUNT_OR_END(mounting, what)                                                        \
    do {                                                                                           \
        const QString mountError = (mounting);                                                     \
        if (!mountError.isEmpty()) {                                                               \
            if (::geteuid() != 0)                                                                  \
                QSKIP("mounting " what " needs root; CI runs this test as root");                  \
            QFAIL(qPrintable(QStringLiteral("cannot mount " what ": ") + mountError));             \
        }                                                                                          \
    } while (false)

#define STRELL_MOUNT_SMALL_FILE_SYSTEM(fs, bytes) STRELL_MOUNT_OR_END((fs).mount(bytes), "a tmpfs")
// A btrfs needs btrfs-progs too, which scripts/setup.sh installs.
#define STRELL_MOUNT_BTRFS(fs, bytes) STRELL_MOUNT_OR_END((fs).mountBtrfs(bytes), "a btrfs")
