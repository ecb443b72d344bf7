// Saves of the real application core into a shared sticky folder (as /tmp is) where another user
// made, before the program ran, a file under every name the temporaries of a save once had,
// empty or held locked: a first save, a save with a backup and Save As New all succeed, each
// file readable by its owner alone, and the other user's files stay as they were. A killed save
// of this user's is still found there and removed by the next.
//
// Root plays both users: a child makes the other user's files and holds their locks, and the test
// then runs as nobody, for whom the sticky bit holds. Run by any other user, it skips.
#include "strelltestapp.h"

#include "shellwidgets/persistentrecentfiles.h"

#include "files/safesavefile.h"

#include "forkedchild.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
constexpr uid_t Other = 65533;

// The names a save of show.tsn or copy.tsn used to write under, before they got a random part.
const QStringList OldNames{QStringLiteral(".show.tsn.saving"), QStringLiteral(".show.tsn.backup"),
                           QStringLiteral(".copy.tsn.saving"), QStringLiteral(".copy.tsn.backup")};

struct Setting
{
    bool prepared = false;
    QString error;
    // The other user's files in this one are empty, in the second held locked.
    QString emptyFolder;
    QString lockedFolder;
};

Setting &setting()
{
    static Setting s;
    return s;
}

QString makeFolder(const char *pattern, mode_t mode, uid_t owner)
{
    QByteArray name(pattern);
    if (!::mkdtemp(name.data()) || ::chmod(name.constData(), mode) != 0 || ::chown(name.constData(), owner, owner) != 0)
        return QString();
    return QFile::decodeName(name);
}

// A child that stays root for as long as this program lives: it makes the other user's files,
// holds the locks on those of the second folder, and when the pipe this program keeps open
// closes with it, removes the folders, which nobody could.
bool plantOtherUsersFiles(const QStringList &folders, const QString &emptyFolder, const QString &lockedFolder)
{
    int ready[2];
    int life[2];
    if (::pipe(ready) != 0 || ::pipe(life) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::close(ready[0]);
        ::close(life[1]);
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        for (const QString &name : OldNames) {
            const QByteArray empty = QFile::encodeName(emptyFolder + QLatin1Char('/') + name);
            const int made = ::open(empty.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            const QByteArray held = QFile::encodeName(lockedFolder + QLatin1Char('/') + name);
            const int locked = ::open(held.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (made < 0 || locked < 0 || ::fchown(made, Other, Other) != 0 || ::fchown(locked, Other, Other) != 0
                || ::fchmod(made, 0666) != 0 || ::fchmod(locked, 0666) != 0 || ::flock(locked, LOCK_EX) != 0)
                ::_exit(2);
            ::close(made);
        }
        const char done = 'y';
        if (::write(ready[1], &done, 1) != 1)
            ::_exit(3);
        char ignored;
        while (::read(life[0], &ignored, 1) > 0) {
        }
        for (const QString &folder : folders)
            QDir(folder).removeRecursively();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(life[0]);
    ::fcntl(life[1], F_SETFD, FD_CLOEXEC);
    char answer = 0;
    const bool planted = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
    return planted;
}

// As root: the two folders and the other user's files, a home for nobody, then nobody's rights.
void prepare()
{
    Setting &s = setting();
    if (::geteuid() != 0) {
        s.error = QStringLiteral("only root can act as two other users");
        return;
    }
    s.emptyFolder = makeFolder("/tmp/velmora-shared-XXXXXX", 01777, 0);
    s.lockedFolder = makeFolder("/tmp/velmora-shared-XXXXXX", 01777, 0);
    const QString home = makeFolder("/tmp/velmora-nobody-XXXXXX", 0700, Nobody);
    if (s.emptyFolder.isEmpty() || s.lockedFolder.isEmpty() || home.isEmpty()) {
        s.error = QStringLiteral("cannot make the folders in /tmp");
        return;
    }
    if (!plantOtherUsersFiles({s.emptyFolder, s.lockedFolder, home}, s.emptyFolder, s.lockedFolder)) {
        s.error = QStringLiteral("the other user could not make its files");
        return;
    }
    ::setenv("HOME", QFile::encodeName(home).constData(), 1);
    ::setenv("TMPDIR", QFile::encodeName(home).constData(), 1);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        ::unsetenv(name);
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
        s.error = QStringLiteral("cannot become nobody");
        return;
    }
    // A changed user makes the process undumpable, and the leak checker could not stop it.
    ::prctl(PR_SET_DUMPABLE, 1);
    ::umask(022);
    s.prepared = true;
}

int modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

uid_t ownerOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_uid : uid_t(-1);
}

void killAtTheFilesRename(SafeSaveFile::TestPoint point, const QString &target)
{
    if (point == SafeSaveFile::TestPoint::Rename && target.endsWith(QLatin1String("/show.tsn")))
        ::raise(SIGKILL);
}

} // namespace

class tst_StrellAppSharedFolder : public QObject
{
    Q_OBJECT

public:
    explicit tst_StrellAppSharedFolder(TestApp *app)
        : m_app(app)
    {
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!setting().prepared)
            QSKIP(qPrintable(setting().error));
        QCOMPARE(::geteuid(), Nobody);
        m_app->launch(nullptr);
        m_app->recentFiles()->clear();
    }

    void cleanup()
    {
        if (m_app->project() && m_app->project()->databaseId() != -1) {
            m_app->setModifiedState(false);
            QVERIFY(m_app->closeProjectAction());
        }
        m_app->reset();
    }

    void savesBesideAnotherUsersFiles_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("their files empty") << false;
        QTest::newRow("their files held locked") << true;
    }

    void savesBesideAnotherUsersFiles()
    {
        QFETCH(bool, locked);
        const QDir folder(locked ? setting().lockedFolder : setting().emptyFolder);
        RecordingPrompt prompt;
        ScriptedFileChooser chooser;
        const QString file = folder.filePath(QStringLiteral("show.tsn"));
        const QString copy = folder.filePath(QStringLiteral("copy.tsn"));

        QVERIFY(m_app->newProject());
        chooser.answers << QStringList{file};
        QVERIFY2(m_app->saveProject(), qPrintable(prompt.shown.isEmpty() ? QString() : prompt.shown.first().informativeText));
        QCOMPARE(modeOf(file), 0600);

        m_app->backups = 1;
        m_app->setModifiedState(true);
        QVERIFY(m_app->saveProject());
        QStringList backups = folder.entryList({QStringLiteral("show_bak_*.tsn")}, QDir::Files);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(modeOf(folder.filePath(backups.first())), 0600);

        // A save of this user's killed at its rename leaves its temporary; the next finds it.
        m_app->setModifiedState(true);
        const int status = ForkedChild::status([] {
            SafeSaveFile::setTestHook(killAtTheFilesRename);
            static_cast<TestApp *>(QCoreApplication::instance())->saveProject();
        });
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString::number(status)));
        QCOMPARE(ownTemporaries(folder).size(), 1);
        QVERIFY(m_app->saveProject());
        QCOMPARE(ownTemporaries(folder), QStringList());

        chooser.answers << QStringList{copy};
        m_app->saveProjectAsNew();
        QCOMPARE(m_app->filePath(), copy);
        QCOMPARE(modeOf(copy), 0600);
        QCOMPARE(prompt.shown.size(), 0);

        // Theirs, as they were; everything else is this user's own and private.
        for (const QString &name : OldNames) {
            QCOMPARE(ownerOf(folder.filePath(name)), Other);
            QCOMPARE(QFileInfo(folder.filePath(name)).size(), qint64(0));
        }
        const QStringList all = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : all) {
            if (OldNames.contains(name))
                continue;
            QCOMPARE(ownerOf(folder.filePath(name)), Nobody);
            QVERIFY2(modeOf(folder.filePath(name)) == 0600, qPrintable(name));
        }
        QCOMPARE(all.size(), OldNames.size() + 2 + folder.entryList({QStringLiteral("show_bak_*.tsn")}, QDir::Files).size());
    }

private:
    static QStringList ownTemporaries(const QDir &folder)
    {
        QStringList found;
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (ownerOf(folder.filePath(name)) == Nobody
                && (SafeSaveFile::isTemporaryName(name, QStringLiteral("show.tsn"))
                    || SafeSaveFile::isTemporaryName(name, QStringLiteral("show.tsn"), QStringLiteral("backup"))))
                found << name;
        }
        return found;
    }

    TestApp *m_app;
};

int main(int argc, char **argv)
{
    prepare();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_strellappsharedfolder"));
    TestApp app(argc, argv);
    tst_StrellAppSharedFolder test(&app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_strellappsharedfolder.moc"
