/*
 * Opens relative paths below a folder with each PathWithoutLinks method and checks the bytes read
 * or the errno left behind. initTestCase builds one tree in m_root that all rows share and none
 * changes. opens_data crosses the two methods with the same paths, so both must agree down to the
 * error code, and opens runs once for each pair.
 */
#include "sync/pathwithoutlinks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// Both ways of opening, over the same paths: each link row puts a link on one part only.
class tst_PathWithoutLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opens_data();
    void opens();

private:
    QTemporaryDir m_root;
};

void tst_PathWithoutLinks::initTestCase()
{
    QVERIFY(m_root.isValid());
    const QString folder = m_root.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/a/b")));
    QFile file(folder + QStringLiteral("/a/b/file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The two files differ in content, so the bytes read later tell which one was opened.
    file.write("inside");
    file.close();
    QFile outside(m_root.filePath(QStringLiteral("outside")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("outside");
    outside.close();
    QVERIFY(QFile::link(folder + QStringLiteral("/a/b/file"), folder + QStringLiteral("/a/b/linked")));
    QVERIFY(QFile::link(folder + QStringLiteral("/a"), folder + QStringLiteral("/linkedfolder")));
    QVERIFY(QFile::link(folder + QStringLiteral("/a/b"), folder + QStringLiteral("/a/linkedb")));
    QVERIFY(QFile::link(m_root.filePath(QStringLiteral("outside")), folder + QStringLiteral("/out")));
    // A symbolic link may name a missing target. Following this one would end in ENOENT, so the
    // ELOOP expected for it shows that the link itself was refused.
    QVERIFY(QFile::link(m_root.filePath(QStringLiteral("none")), folder + QStringLiteral("/a/dangling")));
}

void tst_PathWithoutLinks::opens_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("path");
    // 0: opened with the file's bytes.
    QTest::addColumn<int>("error");

    for (const int method : {int(PathWithoutLinks::Openat2), int(PathWithoutLinks::EachPart)}) {
        const char *name = method == PathWithoutLinks::Openat2 ? "openat2: " : "each part: ";
        const auto row = [&](const char *what) -> QTestData & { return QTest::newRow(qPrintable(QLatin1String(name) + QLatin1String(what))); };
        row("plain file") << method << QByteArray("a/b/file") << 0;
        row("doubled slash") << method << QByteArray("a//b/file") << 0;
        row("linked file") << method << QByteArray("a/b/linked") << ELOOP;
        row("linked folder first") << method << QByteArray("linkedfolder/b/file") << ELOOP;
        row("linked folder deeper") << method << QByteArray("a/linkedb/file") << ELOOP;
        row("link out of the folder") << method << QByteArray("out") << ELOOP;
        row("dangling link") << method << QByteArray("a/dangling") << ELOOP;
        row("no such file") << method << QByteArray("a/b/none") << ENOENT;
        row("below a file") << method << QByteArray("a/b/file/x") << ENOTDIR;
        // From folder/a the path steps up past the folder to a file that does exist, so a missing
        // file cannot be what makes this row fail.
        row("climbing out") << method << QByteArray("a/../../outside") << EXDEV;
    }
}

void tst_PathWithoutLinks::opens()
{
    QFETCH(int, method);
    QFETCH(QByteArray, path);
    QFETCH(int, error);

    const int folder = ::open(QFile::encodeName(m_root.filePath(QStringLiteral("folder"))).constData(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    errno = 0;
    const int fd = PathWithoutLinks::open(folder, path.toStdString(), O_RDONLY, PathWithoutLinks::Method(method));
    // Kept before the close below, which may overwrite errno.
    const int found = errno;
    ::close(folder);
    if (error != 0) {
        // QVERIFY2 returns from the function when it fails, so a descriptor opened against
        // expectation is closed first.
        if (fd >= 0)
            ::close(fd);
        QVERIFY2(fd < 0, path.constData());
        QCOMPARE(found, error);
        return;
    }
    QVERIFY2(fd >= 0, strerror(found));
    char bytes[16] = {};
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    QCOMPARE(QByteArray(bytes, int(n)), QByteArray("inside"));
}

QTEST_GUILESS_MAIN(tst_PathWithoutLinks)
#include "tst_pathwithoutlinks.moc"
