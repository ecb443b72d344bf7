#include "files/safesavefile.h"

#include "filetesthelpers.h"
#include "forkedchild.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace FileTest;

namespace {

void killAtRename(SafeSaveFile::TestPoint point, const QString &)
{
    if (point == SafeSaveFile::TestPoint::Rename)
        ::raise(SIGKILL);
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

} // namespace

class tst_SafeSaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SafeSaveFile::setUnnamedTemporaryAllowed(true);
        SafeSaveFile::setTestHook(nullptr);
    }

    void cleanup() { SafeSaveFile::setUnnamedTemporaryAllowed(true); }

    void temporaryName()
    {
        QCOMPARE(SafeSaveFile::temporaryPathFor(QStringLiteral("/a/b/show.tsn")), QStringLiteral("/a/b/.show.tsn.saving"));
    }

    void replacesWholeAndKeepsTheMode_data()
    {
        QTest::addColumn<bool>("unnamedTemporary");
        QTest::newRow("unnamed temporary") << true;
        QTest::newRow("named temporary") << false;
    }

    void replacesWholeAndKeepsTheMode()
    {
        QFETCH(bool, unnamedTemporary);
        SafeSaveFile::setUnnamedTemporaryAllowed(unnamedTemporary);
        const QString target = path(QStringLiteral("show.tsn"));
        writeFile(target, "old");
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        SafeSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("new contents"), qint64(12));
        QCOMPARE(readFile(target), QByteArray("old"));
        QVERIFY(file.commit());
        QCOMPARE(readFile(target), QByteArray("new contents"));
        QCOMPARE(modeOf(target), mode_t(0600));
        QCOMPARE(entries(), QStringList{QStringLiteral("show.tsn")});
    }

    void newFileTakesTheGivenMode()
    {
        const QString target = path(QStringLiteral("copy.tsn"));
        SafeSaveFile file(target);
        file.setPermissions(0640);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.commit());
        QCOMPARE(modeOf(target), mode_t(0640));
    }

    // Root saving another user's file keeps it theirs: the group's rights stay with that group.
    void keepsOwnerAndGroup()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a file away; CI runs this test as root");
        const QString target = path(QStringLiteral("show.tsn"));
        writeFile(target, "old");
        QCOMPARE(::chown(QFile::encodeName(target).constData(), 12345, 23456), 0);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        SafeSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.commit());
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        QCOMPARE(info.st_uid, uid_t(12345));
        QCOMPARE(info.st_gid, gid_t(23456));
        QCOMPARE(modeOf(target), mode_t(0640));
    }

    // A copy takes its source's mode, not the umask's.
    void copyTakesItsModelsMode()
    {
        const QString source = path(QStringLiteral("source"));
        writeFile(source, "source");
        QCOMPARE(::chmod(QFile::encodeName(source).constData(), 0600), 0);
        SafeSaveFile file(path(QStringLiteral("copy")));
        file.setModel(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.commit());
        QCOMPARE(modeOf(path(QStringLiteral("copy"))), mode_t(0600));
    }

    void failedWriteKeepsTheTarget()
    {
        const QString target = path(QStringLiteral("show.tsn"));
        writeFile(target, "old");
        SafeSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        struct rlimit previous;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = previous;
        limit.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const qint64 written = file.write(QByteArray(8192, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
        // Every later part of the save fails too, however small.
        QCOMPARE(written, qint64(-1));
        QCOMPARE(file.write("y"), qint64(-1));
        QVERIFY(!file.commit());
        QCOMPARE(file.systemError(), EFBIG);
        QCOMPARE(file.errorString(), QString::fromLocal8Bit(strerror(EFBIG)));
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(entries(), QStringList{QStringLiteral("show.tsn")});
    }

    void folderInPlaceOfTheTarget()
    {
        const QString target = path(QStringLiteral("show.tsn"));
        QVERIFY(QDir().mkpath(target));
        SafeSaveFile file(target);
        QVERIFY(!file.open(QIODevice::WriteOnly));
        QCOMPARE(file.systemError(), EISDIR);
        QCOMPARE(file.errorString(), QString::fromLocal8Bit(strerror(EISDIR)));
    }

    void killedSaveLeavesOnlyItsOwnName_data()
    {
        QTest::addColumn<bool>("unnamedTemporary");
        QTest::addColumn<bool>("atRename");
        QTest::addColumn<bool>("leftover");
        QTest::newRow("unnamed temporary, killed while writing") << true << false << false;
        QTest::newRow("unnamed temporary, killed at the final rename") << true << true << true;
        QTest::newRow("named temporary, killed while writing") << false << false << true;
        QTest::newRow("named temporary, killed at the final rename") << false << true << true;
    }

    void killedSaveLeavesOnlyItsOwnName()
    {
        QFETCH(bool, unnamedTemporary);
        QFETCH(bool, atRename);
        QFETCH(bool, leftover);
        SafeSaveFile::setUnnamedTemporaryAllowed(unnamedTemporary);
        const QString target = path(QStringLiteral("show.tsn"));
        writeFile(target, "old");
        const QStringList lookalikes{QStringLiteral("show.tsn.XyZ123"), QStringLiteral(".show.tsn.saving.1"),
                                     QStringLiteral("show.tsn.saving"), QStringLiteral(".other.tsn.saving")};
        for (const QString &name : lookalikes)
            writeFile(path(name), name.toUtf8());
        const QStringList before = entries();

        const int status = ForkedChild::status([&] {
            SafeSaveFile file(target);
            if (!file.open(QIODevice::WriteOnly) || file.write("half") != 4)
                ::_exit(2);
            if (!atRename)
                ::raise(SIGKILL);
            SafeSaveFile::setTestHook(killAtRename);
            file.commit();
        });
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(readFile(target), QByteArray("old"));
        QStringList expected = before;
        if (leftover) {
            expected << QStringLiteral(".show.tsn.saving");
            expected.sort();
        }
        QCOMPARE(entries(), expected);

        // The next save starts over: what is under the name now is its own, still empty.
        SafeSaveFile next(target);
        QVERIFY(next.open(QIODevice::WriteOnly));
        QCOMPARE(entries(), unnamedTemporary ? before : expected);
        QCOMPARE(readFile(path(QStringLiteral(".show.tsn.saving"))), QByteArray());
        QVERIFY(next.commit());
        QCOMPARE(entries(), before);
        for (const QString &name : lookalikes)
            QCOMPARE(readFile(path(name)), name.toUtf8());
    }

    // Two saves of one file at once: the second is refused while the first runs, and the first
    // still puts its own bytes in place.
    void secondSaveMeetsTheFirst()
    {
        SafeSaveFile::setUnnamedTemporaryAllowed(false);
        const QString target = path(QStringLiteral("show.tsn"));
        writeFile(target, "old");
        SafeSaveFile first(target);
        QVERIFY(first.open(QIODevice::WriteOnly));
        QCOMPARE(first.write("first"), qint64(5));
        SafeSaveFile second(target);
        QVERIFY(!second.open(QIODevice::WriteOnly));
        QCOMPARE(second.systemError(), EBUSY);
        QVERIFY(first.commit());
        QCOMPARE(readFile(target), QByteArray("first"));
        QCOMPARE(entries(), QStringList{QStringLiteral("show.tsn")});
    }

    void cancelledOrDestroyedLeavesNothing()
    {
        SafeSaveFile::setUnnamedTemporaryAllowed(false);
        const QString target = path(QStringLiteral("show.tsn"));
        {
            SafeSaveFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(entries(), QStringList{QStringLiteral(".show.tsn.saving")});
        }
        QCOMPARE(entries(), QStringList());
        SafeSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.cancelWriting();
        QCOMPARE(entries(), QStringList());
    }

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList entries() const
    {
        QStringList names = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_SafeSaveFile)
#include "tst_safesavefile.moc"
