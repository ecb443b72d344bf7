// Saves of the real application core onto a file system filled to its last byte after the
// location was opened: Save and Save As New fail with one message naming the file and the
// reason, and the file on the disk stays byte for byte what it was, its backups too. Also a
// read-only file system, the refusal root meets too, and backups as reflinks on a btrfs.
#include "strelltestapp.h"

#include "shellwidgets/persistentrecentfiles.h"

#include "files/safesavefile.h"

#include "forkedchild.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"
#include "smallfilesystem.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// A missing or unreadable file comes back empty, just like a file of no bytes, so a caller
// comparing contents must know that the expected bytes are not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For ENOSPC on Linux this gives "Error 28 (No space left on device)"; the words come from
// strerror and so follow the process locale.
QString systemReason(int error)
{
    return QStringLiteral("Error %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

// The slash in the suffix limits the kill to the rename of show.tsn itself: a target such as
// show_bak_2020-01-01_00-00-00.tsn does not match and passes. SIGKILL cannot be caught, so nothing
// is tidied up on the way out.
void killAtTheFilesRename(SafeSaveFile::TestPoint point, const QString &target)
{
    if (point == SafeSaveFile::TestPoint::Rename && target.endsWith(QLatin1String("/show.tsn")))
        ::raise(SIGKILL);
}

// The file's extents as the file system maps them: physical start, length, shared.
using Extent = std::tuple<quint64, quint64, bool>;
// The list is empty when the file cannot be opened or mapped, and ends at the 64th extent of a
// file that has more.
std::vector<Extent> extentsOf(const QString &path)
{
    std::vector<Extent> extents;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return extents;
    constexpr quint32 Most = 64;
    // The kernel writes the extents right behind the header, so one block holds both: 32 bytes and
    // 64 times 56 make 3616, or 452 words, and one more covers a size that does not divide evenly.
    // The 64-bit words give the alignment, and the vector's zeros leave fm_start at the beginning
    // of the file.
    std::vector<quint64> buffer((sizeof(fiemap) + Most * sizeof(fiemap_extent)) / sizeof(quint64) + 1);
    auto *map = reinterpret_cast<fiemap *>(buffer.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    // Data still waiting to be written may have no physical place yet; the sync has it written out
    // before the extents are mapped.
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = Most;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) == 0) {
        for (quint32 i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent &e = map->fm_extents[i];
            extents.emplace_back(e.fe_physical, e.fe_length, (e.fe_flags & FIEMAP_EXTENT_SHARED) != 0);
        }
    }
    ::close(fd);
    return extents;
}

} // namespace

class tst_StrellAppFullDisk : public QObject
{
    Q_OBJECT

public:
    explicit tst_StrellAppFullDisk(TestApp *app)
        : m_app(app)
    {
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app->launch(nullptr);
        m_app->recentFiles()->clear();
    }

    // Runs after each data row, also after a failed check, when the test's own prompt, chooser and
    // disk have already been destroyed. The modified mark goes first so that the project closes as
    // an unedited one.
    void cleanup()
    {
        if (m_app->project() && m_app->project()->databaseId() != -1) {
            m_app->setModifiedState(false);
            QVERIFY(m_app->closeProjectAction());
        }
        m_app->reset();
    }

    // The column backups is the number the application is told to keep, oldBackups the number of
    // files planted beforehand. Where both are 2, one more backup would exceed the limit, so those
    // rows show that a failed save gives up no old one.
    void failedSaveKeepsTheFile_data()
    {
        QTest::addColumn<bool>("asNew");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<unsigned>("backups");
        QTest::addColumn<int>("oldBackups");
        QTest::newRow("Save onto a full disk") << false << false << 0u << 0;
        QTest::newRow("Save onto a full disk, with a backup") << false << false << 2u << 0;
        QTest::newRow("Save onto a full disk, with as many backups as kept") << false << false << 2u << 2;
        QTest::newRow("Save As New onto a full disk") << true << false << 0u << 0;
        QTest::newRow("Save onto a read-only file system") << false << true << 0u << 0;
        QTest::newRow("Save onto a read-only file system, with as many backups as kept") << false << true << 2u << 2;
        QTest::newRow("Save As New onto a read-only file system") << true << true << 0u << 0;
    }

    void failedSaveKeepsTheFile()
    {
        QFETCH(bool, asNew);
        QFETCH(bool, readOnly);
        QFETCH(unsigned, backups);
        QFETCH(int, oldBackups);

        SmallFileSystem disk;
        STRELL_MOUNT_SMALL_FILE_SYSTEM(disk, 1024 * 1024);
        RecordingPrompt prompt;
        ScriptedFileChooser chooser;
        const QString file = disk.filePath(QStringLiteral("show.tsn"));
        const QString target = asNew ? disk.filePath(QStringLiteral("copy.tsn")) : file;

        QVERIFY(m_app->newProject());
        chooser.answers << QStringList{file};
        QVERIFY(m_app->saveProject());
        QVERIFY(m_app->closeProjectAction());
        QVERIFY(m_app->openProject(file, nullptr, nullptr));
        const QByteArray before = readAll(file);
        // Without this an unreadable file would pass the comparison after the failed save, empty
        // against empty.
        QVERIFY(!before.isEmpty());
        QStringList older;
        for (int i = 0; i < oldBackups; ++i) {
            // Two old backups are dated 2020-01-01 and 2020-01-02. Each holds its own path as its
            // contents, so a removed, emptied or swapped one is noticed below.
            older << disk.filePath(QStringLiteral("show_bak_2020-01-0%1_00-00-00.tsn").arg(i + 1));
            QFile backup(older.last());
            QVERIFY(backup.open(QIODevice::WriteOnly));
            QCOMPARE(backup.write(older.last().toUtf8()), qint64(older.last().toUtf8().size()));
        }

        // An edit the file does not hold, then the disk fills up or turns read-only.
        commitNewUser(m_app->project()->databaseId());
        m_app->setModifiedState(true);
        m_app->backups = backups;
        if (readOnly)
            QVERIFY(disk.setReadOnly(true));
        else
            QVERIFY(disk.fill(QStringLiteral("filler")));
        // Taken after the filling, so that the filler is in the list, and with hidden entries, so
        // that a leftover temporary whose name starts with a dot would show.
        const QStringList entries = QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        if (asNew) {
            chooser.answers << QStringList{target};
            m_app->saveProjectAsNew();
        } else {
            QVERIFY(!m_app->saveProject());
        }

        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.at(0).title, QStringLiteral("Failed to save project"));
        QCOMPARE(prompt.shown.at(0).informativeText,
                 target + QLatin1Char('\n') + systemReason(readOnly ? EROFS : ENOSPC));
        QCOMPARE(readAll(file), before);
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        for (const QString &backup : older)
            QCOMPARE(readAll(backup), backup.toUtf8());
        // A failed Save As New must not move the project to copy.tsn; the save further down relies
        // on this to reach show.tsn.
        QCOMPARE(m_app->filePath(), file);
        QVERIFY(m_app->project()->isModified());
        QVERIFY(StrellApp::saveAction()->isEnabled());

        // Room again: the edit reaches the file, and the file opens with it.
        if (readOnly)
            QVERIFY(disk.setReadOnly(false));
        else
            QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        QVERIFY(m_app->saveProject());
        QVERIFY(m_app->closeProjectAction());
        QVERIFY(m_app->openProject(file, nullptr, nullptr));
        QCOMPARE(Archive::objectCount(Vesk::ShowArray::User, m_app->project()->databaseId()), 2);
        QVERIFY(m_app->closeProjectAction());
    }

    // Where the file system shares extents a backup is a reflink: a file of its own, yet its
    // bytes are the file's own extents until one of the two is written. A killed save leaves it
    // beside the file it copied.
    void backupIsAReflinkWhereTheFileSystemHasThem()
    {
        SmallFileSystem disk;
        STRELL_MOUNT_BTRFS(disk, 128 * 1024 * 1024);
        RecordingPrompt prompt;
        ScriptedFileChooser chooser;
        const QString file = disk.filePath(QStringLiteral("show.tsn"));
        QVERIFY(m_app->newProject());
        chooser.answers << QStringList{file};
        QVERIFY(m_app->saveProject());
        const QByteArray before = readAll(file);
        const std::vector<Extent> fileExtents = extentsOf(file);
        // An empty list would let the loop over the shared extents below pass without a single
        // check.
        QVERIFY(!fileExtents.empty());

        commitNewUser(m_app->project()->databaseId());
        m_app->setModifiedState(true);
        m_app->backups = 2;
        // The hook is set and the save killed in the child alone; this process keeps its open
        // project and its edit and has no hook, so it can still save at the end.
        const int status = ForkedChild::status([this] {
            SafeSaveFile::setTestHook(killAtTheFilesRename);
            m_app->saveProject();
        });
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString::number(status)));
        const QStringList backups =
            QDir(disk.path()).entryList({QStringLiteral("show_bak_*.tsn")}, QDir::Files, QDir::Name);
        QCOMPARE(backups.size(), 1);
        const QString backup = disk.filePath(backups.first());
        QCOMPARE(readAll(backup), before);

        struct stat fileInfo;
        struct stat backupInfo;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &fileInfo), 0);
        QCOMPARE(::stat(QFile::encodeName(backup).constData(), &backupInfo), 0);
        // A hard link would show the same extents too; a different inode with a single link rules
        // that out.
        QVERIFY(fileInfo.st_ino != backupInfo.st_ino);
        QCOMPARE(int(backupInfo.st_nlink), 1);
        // Mapped again, because the first list was made before there was a backup to share with;
        // only its length can still be compared.
        const std::vector<Extent> shared = extentsOf(file);
        QCOMPARE(shared.size(), fileExtents.size());
        QCOMPARE(extentsOf(backup), shared);
        for (const Extent &extent : shared)
            QVERIFY(std::get<2>(extent));

        // Written in place, the file leaves the backup as it was.
        {
            // ReadWrite does not truncate, so only the first seven bytes change. The end of the
            // block closes the file, which flushes the write before the backup is read again.
            QFile inPlace(file);
            QVERIFY(inPlace.open(QIODevice::ReadWrite));
            QCOMPARE(inPlace.write("changed"), qint64(7));
        }
        QCOMPARE(readAll(backup), before);

        QVERIFY(m_app->saveProject());
        QVERIFY(m_app->closeProjectAction());
    }

private:
    TestApp *m_app;
};

int main(int argc, char **argv)
{
    // Comes before TestApp is built, so that standard paths looked up from then on lead to the
    // test locations and not to the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_strellappfulldisk"));
    TestApp app(argc, argv);
    tst_StrellAppFullDisk test(&app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_strellappfulldisk.moc"
