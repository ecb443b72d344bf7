/*
 * Checks that only one holder at a time can own a key, within one process and across processes,
 * and that the claim rests on a lock file. Competing processes are forked children that report
 * through their exit code whether they were unique. Several tests leave a lock file behind, from a
 * child that never releases it, one that is killed, or content written by hand, and expect the
 * next start to take it over. The last tests look at the lock class itself: its folder, its file
 * names and its release.
 */
#include "platform/namedlock.h"
#include "utils/singleinstance.h"

#include "forkedchild.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString uniqueKey()
{
    // A fresh key for each test keeps it apart from lock files of other tests, earlier runs and
    // runs going on at the same time.
    return QStringLiteral("tst_singleinstance-") + QUuid::createUuid().toString();
}

} // namespace

class tst_SingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstIsUniqueSecondIsNot()
    {
        const QString key = uniqueKey();
        Strell::SingleInstance first(key);
        QVERIFY(first.isUnique());
        Strell::SingleInstance second(key);
        QVERIFY(!second.isUnique());
        // The refused second object is still alive here and must not have disturbed the first
        // one's claim.
        QVERIFY(first.isUnique());
    }

    void secondProcessIsNotUnique()
    {
        const QString key = uniqueKey();
        Strell::SingleInstance first(key);
        QVERIFY(first.isUnique());
        const int childUnique = ForkedChild::exitCode([&] { return Strell::SingleInstance(key).isUnique() ? 1 : 0; });
        QCOMPARE(childUnique, 0);
        // The child has destroyed its own object and exited by now, and neither may release the
        // parent's lock.
        QVERIFY(first.isUnique());
    }

    void throwsWhenAskedTo()
    {
        const QString key = uniqueKey();
        Strell::SingleInstance first(key, true);
        QVERIFY(first.isUnique());
        QVERIFY_EXCEPTION_THROWN(Strell::SingleInstance(key, true),
                                 Strell::SingleInstance::InstanceNotUniqueException);
    }

    void releasedWhenDestroyed()
    {
        // The inner block ends the first object's life before the key is claimed again.
        const QString key = uniqueKey();
        {
            Strell::SingleInstance first(key);
            QVERIFY(first.isUnique());
        }
        Strell::SingleInstance next(key);
        QVERIFY(next.isUnique());
    }

    void lockOfDeadProcessIsTakenOver()
    {
        const QString key = uniqueKey();
        const int childUnique = ForkedChild::exitCode([&] {
            auto *leaked = new Strell::SingleInstance(key); // never released: the child "crashes"
            return leaked->isUnique() ? 1 : 0;
        });
        QCOMPARE(childUnique, 1);
        // The temporary lock object is used only to learn the path. The check proves that the
        // child really left its file behind; otherwise the takeover below would show nothing.
        QVERIFY(QFileInfo::exists(Platform::NamedLock(key).filePath()));
        Strell::SingleInstance next(key);
        QVERIFY(next.isUnique());
    }

    // A lock file that no running process holds never refuses a start, whatever it says; one
    // that a running instance holds always does.
    void abandonedLockFileIsTakenOver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("left by a start killed right after creating it") << QStringLiteral("killed");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("damaged") << QStringLiteral("damaged");
        QTest::newRow("naming a running process that does not hold it") << QStringLiteral("unheld");
    }

    void abandonedLockFileIsTakenOver()
    {
        QFETCH(QString, kind);
        const QString key = uniqueKey();
        const QByteArray path = QFile::encodeName(Platform::NamedLock(key).filePath());
        QProcess unrelated;
        if (kind == QLatin1String("killed")) {
            // How a start creates its lock file, and the moment it dies.
            const int status = ForkedChild::status([&] {
                // O_EXCL makes the call fail if the file already exists. SIGKILL cannot be caught,
                // so no cleanup runs. If the file cannot be created, the child is not killed and
                // the status check below fails.
                if (::open(path.constData(), O_RDWR | O_CREAT | O_EXCL, 0666) >= 0)
                    ::raise(SIGKILL);
            });
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        } else {
            QByteArray content;
            if (kind == QLatin1String("damaged")) {
                // The length is given because the text contains a zero byte, at which the
                // constructor would otherwise stop.
                content = QByteArray("\x01\xfe\x00garbage\n", 11);
            } else if (kind == QLatin1String("unheld")) {
                // A process that really runs but has nothing to do with the lock. The file names
                // its id, program and host, so a check that trusted the content alone would refuse
                // the start.
                unrelated.start(QStringLiteral("sleep"), {QStringLiteral("600")});
                QVERIFY(unrelated.waitForStarted());
                content = QByteArray::number(unrelated.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + '\n';
            }
            QFile file(QFile::decodeName(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
        QVERIFY(QFileInfo::exists(QFile::decodeName(path)));

        Strell::SingleInstance next(key);
        QVERIFY(next.isUnique());
        // Taken over for real: a second process is refused now.
        const int childUnique = ForkedChild::exitCode([&] { return Strell::SingleInstance(key).isUnique() ? 1 : 0; });
        QCOMPARE(childUnique, 0);
        // The same refusal must hold inside the process that took the file over.
        Strell::SingleInstance inProcess(key);
        QVERIFY(!inProcess.isUnique());
        if (unrelated.state() != QProcess::NotRunning) {
            unrelated.kill();
            unrelated.waitForFinished();
        }
    }

    void namedLockInGivenFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The slash in the name must become an underscore, or the ".." would lead to another path
        // than the one intended.
        Platform::NamedLock lock(QStringLiteral("semaphore/../x"), dir.path());
        QCOMPARE(QFileInfo(lock.filePath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QCOMPARE(QFileInfo(lock.filePath()).fileName(), QStringLiteral("semaphore_.._x.lock"));
        QVERIFY(lock.tryLock());
        // Locking again while already holding the lock succeeds and is not counted: the single
        // unlock below releases it and removes the file.
        QVERIFY(lock.tryLock());
        QVERIFY(lock.isLocked());
        lock.unlock();
        QVERIFY(!lock.isLocked());
        QVERIFY(!QFileInfo::exists(lock.filePath()));
    }

    void fileNameOfAppKey()
    {
        QCOMPARE(Platform::NamedLock::fileNameFor(
                     QStringLiteral("TessaronAppSingleInstance-{4f399bd2-97c1-4944-8232-9ba21a2d22b3}")),
                 QStringLiteral("TessaronAppSingleInstance-{4f399bd2-97c1-4944-8232-9ba21a2d22b3}.lock"));
        // A leading dot is replaced, as it would make the file hidden on Unix.
        QCOMPARE(Platform::NamedLock::fileNameFor(QStringLiteral(".hidden")), QStringLiteral("_hidden.lock"));
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
