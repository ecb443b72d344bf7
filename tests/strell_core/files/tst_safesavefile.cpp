/*
 * Checks that a save replaces its target whole or leaves it as it was. A save is opened, which
 * sets up a temporary beside the target, then written and committed, and the tests break this path
 * at different points: a failed write, a killed process, a second save, a cancel. After each break
 * they compare the target's bytes and mode and the folder's listing. Whether temporaries have a
 * name, and which test hook runs, are static settings of SafeSaveFile shared by all tests, so init
 * sets both again before each one.
 */
#include "files/safesavefile.h"

#include "filetesthelpers.h"
#include "forkedchild.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>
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

// SIGKILL cannot be caught, so no destructor or other cleanup runs, just as in a real crash.
// Install this hook only in a forked child, or it ends the test program itself.
void killAtRename(SafeSaveFile::TestPoint point, const QString &)
{
    if (point == SafeSaveFile::TestPoint::Rename)
        ::raise(SIGKILL);
}

// The mask keeps the set-id and sticky bits along with the nine permission bits. A failed stat
// gives a value no masked mode can equal, so a missing file fails the comparison.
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

    // Runs after a failed test too, so a test may turn unnamed temporaries off and return early
    // without restoring them.
    void cleanup() { SafeSaveFile::setUnnamedTemporaryAllowed(true); }

    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("temporary");
        const QString saving = SafeSaveFile::defaultKind();
        // The random part is exactly 12 ASCII letters or digits; the rows below have 11, 13, or 12
        // with one character that is not allowed.
        QTest::newRow("random part") << ".show.tsn.Ab3dE6gH9jK2.saving" << saving << true;
        QTest::newRow("the older fixed name") << ".show.tsn.saving" << saving << true;
        QTest::newRow("another kind") << ".show.tsn.Ab3dE6gH9jK2.backup" << QStringLiteral("backup") << true;
        QTest::newRow("random part one short") << ".show.tsn.Ab3dE6gH9jK.saving" << saving << false;
        QTest::newRow("random part one long") << ".show.tsn.Ab3dE6gH9jK2x.saving" << saving << false;
        QTest::newRow("not a letter or digit") << ".show.tsn.Ab3dE6gH9j-2.saving" << saving << false;
        // The literal is split because \xa9 followed directly by 2 would be read as one longer hex
        // escape. The two bytes decode to one letter, so the part still has 12 characters and only
        // the letter itself can be the reason to refuse it.
        QTest::newRow("a letter beyond ASCII") << QString::fromUtf8(".show.tsn.Ab3dE6gH9j\xc3\xa9" "2.saving") << saving << false;
        QTest::newRow("another file's") << ".other.tsn.Ab3dE6gH9jK2.saving" << saving << false;
        QTest::newRow("not hidden") << "show.tsn.Ab3dE6gH9jK2.saving" << saving << false;
        QTest::newRow("the kind not last") << ".show.tsn.Ab3dE6gH9jK2.saving~" << saving << false;
        QTest::newRow("the wrong kind") << ".show.tsn.Ab3dE6gH9jK2.saving" << QStringLiteral("backup") << false;
    }

    void temporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, temporary);
        QCOMPARE(SafeSaveFile::isTemporaryName(name, QStringLiteral("show.tsn"), kind), temporary);
    }

    // No two saves take the same name, and none is the old fixed one.
    void temporaryNamesAreFresh()
    {
        // An unnamed temporary would have no file name to compare, so the named kind is forced.
        SafeSaveFile::setUnnamedTemporaryAllowed(false);
        const QString target = path(QStringLiteral("show.tsn"));
        QSet<QString> names;
        for (int i = 0; i < 20; ++i) {
            SafeSaveFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QString name = QFileInfo(file.temporaryPath()).fileName();
            QVERIFY2(SafeSaveFile::isTemporaryName(name, QStringLiteral("show.tsn")), qPrintable(name));
            QVERIFY(name != QStringLiteral(".show.tsn.saving"));
            names.insert(name);
            QVERIFY(file.commit());
        }
        // The set drops repeated names, so 20 entries mean that all 20 saves chose different ones.
        QCOMPARE(names.size(), 20);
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
        // Mode 0600 is tighter than what a new file gets under the usual umask, so finding it
        // after the commit shows that it was carried over from the old file.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        SafeSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("new contents"), qint64(12));
        // The bytes written so far are in the temporary; the target changes only at the commit.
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
        // There is no existing file to take a mode from, so the given one applies. It is set
        // before open, as are the model and the owner-only setting in the other tests.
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
        // The numbers need no matching account, since chown takes plain ids. They differ from
        // root's own, so a save that merely created a new file would be noticed.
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
        // Writing past the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with EFBIG instead.
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = previous;
        // Only the soft limit is lowered, so it can be raised again afterwards without special
        // rights.
        limit.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        // The result is kept and checked only after the limit and the signal handler are restored.
        // A failing check returns at once, and would otherwise leave the limit on the rest of the
        // program.
        const qint64 written = file.write(QByteArray(8192, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
        // Every later part of the save fails too, however small.
        QCOMPARE(written, qint64(-1));
        // By now the limit is lifted and one byte would fit, so this failure comes from the save
        // remembering its earlier error. A commit that went ahead would put a file with a gap in
        // place of the good one.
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
        // A folder takes the target's name. The save is refused at open, before the caller has
        // written anything, and not at the commit.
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
        // An unnamed temporary vanishes with its process, so a kill while writing leaves nothing.
        // By the final rename it has a name, and from then on it is left behind like a named one.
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
        // Each of these misses the pattern in one respect, such as no leading dot, a kind that is
        // not last, 11 random characters or another target's name. They may be a user's files, so
        // no cleanup may touch them.
        const QStringList lookalikes{QStringLiteral("show.tsn.XyZ123"), QStringLiteral(".show.tsn.saving.1"),
                                     QStringLiteral("show.tsn.saving"), QStringLiteral(".other.tsn.saving"),
                                     QStringLiteral(".show.tsn.Ab3dE6gH9jK.saving"),
                                     QStringLiteral(".other.tsn.Ab3dE6gH9jK2.saving")};
        for (const QString &name : lookalikes)
            writeFile(path(name), name.toUtf8());
        const QStringList before = entries();

        const int status = ForkedChild::status([&] {
            SafeSaveFile file(target);
            // A save that cannot start ends the child with a normal exit, which the WIFSIGNALED
            // check in the parent tells apart from the intended kill. _exit also skips the exit
            // handlers inherited from the test program.
            if (!file.open(QIODevice::WriteOnly) || file.write("half") != 4)
                ::_exit(2);
            if (!atRename)
                ::raise(SIGKILL);
            // The hook is set in the child's own memory, so the parent's later save is not killed.
            SafeSaveFile::setTestHook(killAtRename);
            file.commit();
        });
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(readFile(target), QByteArray("old"));
        const QStringList left = temporaries();
        QCOMPARE(left.size(), leftover ? 1 : 0);
        // The kill may add the leftover and nothing else: the target and the lookalikes have to be
        // listed as before.
        QStringList expected = before + left;
        expected.sort();
        QCOMPARE(entries(), expected);

        // The next save starts over: what a killed one left is gone, its own is still empty.
        SafeSaveFile next(target);
        QVERIFY(next.open(QIODevice::WriteOnly));
        // One named temporary means that open removed the leftover before or while making its own;
        // two would mean that leftovers pile up with each crash.
        QCOMPARE(temporaries().size(), unnamedTemporary ? 0 : 1);
        QVERIFY(left.isEmpty() || !temporaries().contains(left.first()));
        if (!unnamedTemporary)
            QCOMPARE(readFile(next.temporaryPath()), QByteArray());
        QVERIFY(next.commit());
        QCOMPARE(entries(), before);
        for (const QString &name : lookalikes)
            QCOMPARE(readFile(path(name)), name.toUtf8());
    }

    // What a killed save of the older fixed name left goes too, and a reader of the file
    // removes the same; a save still running keeps its own.
    void abandonedTemporariesRemovedForAReader()
    {
        SafeSaveFile::setUnnamedTemporaryAllowed(false);
        const QString target = path(QStringLiteral("show.tsn"));
        writeFile(target, "old");
        writeFile(path(QStringLiteral(".show.tsn.saving")), "older scheme");
        writeFile(path(QStringLiteral(".show.tsn.Zz9Yy8Xx7Ww6.saving")), "killed");
        writeFile(path(QStringLiteral(".show.tsn.Zz9Yy8Xx7Ww6.backup")), "another kind");
        // This save is never committed, so other.tsn itself does not appear in any of the listings
        // below.
        SafeSaveFile running(path(QStringLiteral("other.tsn")), target);
        QVERIFY(running.open(QIODevice::WriteOnly));
        const QString runningName = QFileInfo(running.temporaryPath()).fileName();
        // Without a kind only the default one is cleared, so the backup file stays until the
        // second call asks for that kind.
        QVERIFY(SafeSaveFile::removeAbandoned(target));
        QStringList expected{QStringLiteral(".show.tsn.Zz9Yy8Xx7Ww6.backup"), runningName, QStringLiteral("show.tsn")};
        expected.sort();
        QCOMPARE(entries(), expected);
        QVERIFY(SafeSaveFile::removeAbandoned(target, QStringLiteral("backup")));
        // No sort is needed here, as a name with a leading dot comes before show.tsn.
        QCOMPARE(entries(), (QStringList{runningName, QStringLiteral("show.tsn")}));
        running.cancelWriting();
        QCOMPARE(entries(), QStringList{QStringLiteral("show.tsn")});
    }

    void ownerOnly_data()
    {
        // A value of -1 leaves that source of the mode out. The expected mode is what remains
        // within 0600: 0644 & 0600 gives 0600, while 0400 & 0600 stays 0400.
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("expected");
        QTest::newRow("new file") << -1 << -1 << -1 << 0600;
        QTest::newRow("existing 0644") << 0644 << -1 << -1 << 0600;
        QTest::newRow("existing 0640") << 0640 << -1 << -1 << 0600;
        QTest::newRow("existing 0666") << 0666 << -1 << -1 << 0600;
        QTest::newRow("existing 0600") << 0600 << -1 << -1 << 0600;
        // A tighter mode the user gave is kept.
        QTest::newRow("existing 0400") << 0400 << -1 << -1 << 0400;
        QTest::newRow("copy of a 0644 file") << -1 << 0644 << -1 << 0600;
        QTest::newRow("given 0644") << -1 << -1 << 0644 << 0600;
    }

    // Under the usual umask: the new file and its temporary are 0600 whatever they follow, or
    // tighter.
    void ownerOnly()
    {
        QFETCH(int, existing);
        QFETCH(int, model);
        QFETCH(int, given);
        QFETCH(int, expected);
        SafeSaveFile::setUnnamedTemporaryAllowed(false);
        // A fixed umask makes the rows independent of the caller's environment. The guard puts the
        // old one back even when a check fails and returns early.
        const mode_t previousMask = ::umask(022);
        const auto restore = qScopeGuard([previousMask] { ::umask(previousMask); });
        const QString target = path(QStringLiteral("show.tsn"));
        if (existing >= 0) {
            writeFile(target, "old");
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(existing)), 0);
            // Its owner may not write it: such a file is never replaced (but by root).
            if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
                QSKIP("only root may write a file that is not writable");
        }
        const QString source = path(QStringLiteral("source.tsn"));
        if (model >= 0) {
            writeFile(source, "source");
            QCOMPARE(::chmod(QFile::encodeName(source).constData(), mode_t(model)), 0);
        }
        SafeSaveFile file(target);
        file.setOwnerOnly(true);
        if (model >= 0)
            file.setModel(source);
        if (given >= 0)
            file.setPermissions(mode_t(given));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The temporary is checked before any byte is written, because tightening the mode only at
        // the commit would let others read the contents meanwhile.
        QCOMPARE(modeOf(file.temporaryPath()), mode_t(expected));
        QCOMPARE(file.write("new"), qint64(3));
        QVERIFY(file.commit());
        QCOMPARE(modeOf(target), mode_t(expected));
        QCOMPARE(readFile(target), QByteArray("new"));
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
        // The refusal comes at open, with EBUSY, so the second save never gets to write or to
        // remove the first one's temporary as abandoned.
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
            // The target is not in the list: opening a save does not create it, only the
            // temporary.
            QCOMPARE(entries(), QStringList{QFileInfo(file.temporaryPath()).fileName()});
            QCOMPARE(temporaries().size(), 1);
        }
        // The save went out of scope without a commit, and its destructor removed the temporary.
        QCOMPARE(entries(), QStringList());
        SafeSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Cancelling removes the temporary at once, while the object still exists.
        file.cancelWriting();
        QCOMPARE(entries(), QStringList());
    }

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList entries() const
    {
        // Temporaries start with a dot, so without the Hidden filter the listings would miss them
        // and the checks for leftovers would pass for nothing.
        QStringList names = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Expected lists are ordered by the same plain string sort; the order entryList gives by
        // itself may differ in the treatment of case.
        names.sort();
        return names;
    }

    // The names of the target show.tsn's temporaries in the folder.
    QStringList temporaries() const
    {
        QStringList found;
        for (const QString &name : entries()) {
            if (SafeSaveFile::isTemporaryName(name, QStringLiteral("show.tsn")))
                found << name;
        }
        return found;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_SafeSaveFile)
#include "tst_safesavefile.moc"
