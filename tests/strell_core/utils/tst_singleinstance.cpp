#include "platform/namedlock.h"
#include "utils/singleinstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QString uniqueKey()
{
    return QStringLiteral("tst_singleinstance-") + QUuid::createUuid().toString();
}

// Runs body in a child process and returns its exit code. The child leaves with _exit, so
// it runs no destructors: whatever it locked stays as a crashed process would leave it.
template <typename Body>
int inChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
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
        QVERIFY(first.isUnique());
    }

    void secondProcessIsNotUnique()
    {
        const QString key = uniqueKey();
        Strell::SingleInstance first(key);
        QVERIFY(first.isUnique());
        const int childUnique = inChild([&] { return Strell::SingleInstance(key).isUnique() ? 1 : 0; });
        QCOMPARE(childUnique, 0);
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
        const int childUnique = inChild([&] {
            auto *leaked = new Strell::SingleInstance(key); // never released: the child "crashes"
            return leaked->isUnique() ? 1 : 0;
        });
        QCOMPARE(childUnique, 1);
        QVERIFY(QFileInfo::exists(Platform::NamedLock(key).filePath()));
        Strell::SingleInstance next(key);
        QVERIFY(next.isUnique());
    }

    void namedLockInGivenFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Platform::NamedLock lock(QStringLiteral("semaphore/../x"), dir.path());
        QCOMPARE(QFileInfo(lock.filePath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QCOMPARE(QFileInfo(lock.filePath()).fileName(), QStringLiteral("semaphore_.._x.lock"));
        QVERIFY(lock.tryLock());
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
        QCOMPARE(Platform::NamedLock::fileNameFor(QStringLiteral(".hidden")), QStringLiteral("_hidden.lock"));
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
