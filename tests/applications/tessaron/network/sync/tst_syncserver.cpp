/*
 * Tests the sync server over real HTTP, with curl and the zsync client as separate programs.
 * initTestCase() fills a temporary content folder and starts the one SyncServer instance on it at
 * a free port; the tests then compare the status line, headers and body that come back. The server
 * and its preferences are shared by the tests, so the one that restarts it on another folder puts
 * it back. portInUse() ends with the server stopped and therefore has to run last.
 */
#include "recordingprompt.h"
#include "syncserver.h"
#include "veskpreferences.h"
#include "zsynccontrolfile.h"

#include "filetesthelpers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

const QUuid project(QStringLiteral("{6f1c2a3e-1b2d-4c5e-8f90-a1b2c3d4e5f6}"));
const QByteArray secret("outside the content folder");

struct Reply
{
    QByteArray statusLine;
    QByteArray headers;
    QByteArray body;
};

// What the real curl receives; --path-as-is keeps dot segments and escapes as written.
Reply curl(quint16 port, const QString &path)
{
    QProcess process;
    // The path is filled in by the last arg() call, so an escape such as %2e in it is not taken
    // for a place marker. Without -f curl exits with 0 on a 404 too, which lets the tests look at
    // error replies.
    process.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("--path-as-is"),
                                           QStringLiteral("--max-time"), QStringLiteral("60"),
                                           QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)});
    Reply reply;
    // curl gives up by itself after 60 seconds, before this wait of 90 ends.
    if (!process.waitForFinished(90000) || process.exitCode() != 0) {
        qWarning() << "curl failed:" << path << process.readAllStandardError();
        return reply;
    }
    const QByteArray output = process.readAllStandardOutput();
    // For "HTTP/1.1 200 OK\r\nA: b\r\n\r\nxy" the blank line is found at 21: the status line is
    // the first 15 bytes, the headers start at 17 and the body at 25.
    const int end = output.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? output : output.left(end);
    reply.statusLine = head.left(head.indexOf("\r\n"));
    // Every header line ends with its line break.
    reply.headers = head.mid(reply.statusLine.size() + 2) + "\r\n";
    reply.body = end < 0 ? QByteArray() : output.mid(end + 4);
    return reply;
}

// A port no one listens on just now.
quint16 freePort()
{
    // Port 0 lets the system choose. The probe closes when the function returns, which frees the
    // number for the server; 0 as the result means no port was found.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool runProgram(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // The exit code means something only after a normal exit, so both are checked. For cmp this
    // turns any difference between the files into a failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardOutput() << process.readAllStandardError();
        return false;
    }
    return true;
}

} // namespace

class tst_SyncServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void manifestListsCommonThenControllerFiles();
    void uuidWithoutBraces();
    void emptyManifest_data();
    void emptyManifest();
    void declinedForms_data();
    void declinedForms();
    void nothingOutsideContentNoListing_data();
    void nothingOutsideContentNoListing();
    void zsyncClientFetches_data();
    void zsyncClientFetches();
    void portInUse();

private:
    QString contentFolder() const { return m_root.filePath(QStringLiteral("content")); }
    QString controllerFolder(int n) const
    {
        return contentFolder() + QLatin1Char('/') + project.toString() + QLatin1Char('/') + QString::number(n);
    }

    // Parent of the content folder. The file x with the secret lies directly in it, one step above
    // the document root.
    QTemporaryDir m_root;
    quint16 m_port = 0;
};

void tst_SyncServer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_syncserver"));
    QVERIFY(m_root.isValid());
    FileTest::writeFile(m_root.filePath(QStringLiteral("x")), secret);
    FileTest::writeFile(m_root.filePath(QStringLiteral("content/common/a.tolm.zsync")), "a");
    // A dot file, hidden to an ordinary listing, that the manifest still has to name. The plain
    // a.tolm beside it must not appear there.
    FileTest::writeFile(m_root.filePath(QStringLiteral("content/common/.vesk_project.zsync")), "hidden");
    FileTest::writeFile(m_root.filePath(QStringLiteral("content/common/a.tolm")), "not listed");
    FileTest::writeFile(controllerFolder(3) + QStringLiteral("/clip.mpg.zsync"), "clip");
    FileTest::writeFile(controllerFolder(4) + QStringLiteral("/other.zsync"), "other");

    m_port = freePort();
    QVERIFY(m_port != 0);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(m_port));
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 4);
    QVERIFY(SyncServer::instance()->start(contentFolder()));
}

void tst_SyncServer::cleanupTestCase()
{
    SyncServer::instance()->stop();
}

void tst_SyncServer::manifestListsCommonThenControllerFiles()
{
    const Reply reply = curl(m_port, QLatin1Char('/') + project.toString() + QStringLiteral("/3/sync_manifest"));
    QCOMPARE(reply.statusLine, QByteArray("HTTP/1.1 200 OK"));
    QVERIFY2(reply.headers.contains("Content-Type: text/plain\r\n"), reply.headers.constData());
    QVERIFY(reply.headers.contains("Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n"));
    // Three entries also prove that no line break ends the body, since one would add an empty
    // fourth.
    const QList<QByteArray> lines = reply.body.split('\n');
    QCOMPARE(lines.size(), 3);
    // Compared as a set because the order within the common folder is left open; the controller's
    // file has to come last.
    QCOMPARE(QSet<QByteArray>({lines.at(0), lines.at(1)}),
             QSet<QByteArray>({"common/a.tolm.zsync", "common/.vesk_project.zsync"}));
    QCOMPARE(lines.at(2), project.toString().toLatin1() + "/3/clip.mpg.zsync");
}

void tst_SyncServer::uuidWithoutBraces()
{
    const Reply reply = curl(m_port, QLatin1Char('/') + project.toString(QUuid::WithoutBraces)
                                         + QStringLiteral("/4/sync_manifest"));
    QCOMPARE(reply.statusLine, QByteArray("HTTP/1.1 200 OK"));
    // The answer has the braces even though the request left them out, and the leading line break
    // shows that other lines come before this one.
    QVERIFY(reply.body.endsWith("\n" + project.toString().toLatin1() + "/4/other.zsync"));
}

void tst_SyncServer::emptyManifest_data()
{
    QTest::addColumn<QString>("contentSubfolder");
    QTest::addColumn<int>("controller");
    QTest::addColumn<QByteArray>("body");

    // Folder 7 is not created by initTestCase(), so the common files remain; /none has neither
    // common nor controller files.
    QTest::newRow("controller folder missing") << QString() << 7 << QByteArray("common/");
    QTest::newRow("no control files at all") << QStringLiteral("/none") << 3 << QByteArray();
}

// A controller folder that does not exist adds nothing; no files at all give an empty reply.
void tst_SyncServer::emptyManifest()
{
    QFETCH(QString, contentSubfolder);
    QFETCH(int, controller);
    QFETCH(QByteArray, body);

    SyncServer::instance()->stop();
    QVERIFY(SyncServer::instance()->start(contentFolder() + contentSubfolder));
    const Reply reply = curl(m_port, QStringLiteral("/%1/%2/sync_manifest").arg(project.toString()).arg(controller));
    QCOMPARE(reply.statusLine, QByteArray("HTTP/1.1 200 OK"));
    if (body.isEmpty()) {
        QVERIFY(reply.headers.contains("Content-Length: 0\r\n"));
        QCOMPARE(reply.body, QByteArray());
    } else {
        QVERIFY(!reply.body.contains(".zsync\n" + project.toString().toLatin1()));
        // An ending line break would fail here as well: the empty last entry does not start with
        // common/.
        for (const QByteArray &line : reply.body.split('\n'))
            QVERIFY(line.startsWith(body));
    }
    SyncServer::instance()->stop();
    QVERIFY(SyncServer::instance()->start(contentFolder()));
}

void tst_SyncServer::declinedForms_data()
{
    QTest::addColumn<QString>("path");

    const QString uuid = project.toString();
    // Split at the slashes, the accepted form /uuid/number/sync_manifest has four parts, the first
    // one empty. This row has five and the next one three.
    QTest::newRow("five parts") << QStringLiteral("/x/%1/3/sync_manifest").arg(uuid);
    QTest::newRow("three parts") << QStringLiteral("/%1/sync_manifest").arg(uuid);
    QTest::newRow("number in words") << QStringLiteral("/%1/three/sync_manifest").arg(uuid);
    QTest::newRow("negative number") << QStringLiteral("/%1/-3/sync_manifest").arg(uuid);
    QTest::newRow("not a uuid") << QStringLiteral("/project/3/sync_manifest");
    // Well formed, but equal to what QUuid gives for text it cannot parse.
    QTest::newRow("null uuid") << QStringLiteral("/%1/3/sync_manifest").arg(QUuid().toString());
}

// The handler declines, and civetweb finds no such file.
void tst_SyncServer::declinedForms()
{
    QFETCH(QString, path);

    const Reply reply = curl(m_port, path);
    QVERIFY2(reply.statusLine.startsWith("HTTP/1.1 404"), reply.statusLine.constData());
    QVERIFY(!reply.body.contains(".zsync"));
}

void tst_SyncServer::nothingOutsideContentNoListing_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("dot segment") << QStringLiteral("/../x");
    QTest::newRow("escaped dot segment") << QStringLiteral("/%2e%2e/x");
    // Decodes to /common/../../x, the same target as the next row: from common up to content, then
    // up to the folder holding x.
    QTest::newRow("escaped separators") << QStringLiteral("/common/%2E%2E%2F%2E%2E%2Fx");
    QTest::newRow("two dot segments") << QStringLiteral("/common/../../x");
    QTest::newRow("manifest pattern with dot segments") << QStringLiteral("/../../x/sync_manifest");
    QTest::newRow("common folder") << QStringLiteral("/common/");
    QTest::newRow("common folder without slash") << QStringLiteral("/common");
    QTest::newRow("document root") << QStringLiteral("/");
    QTest::newRow("controller folder") << QStringLiteral("/%1/3/").arg(project.toString());
}

void tst_SyncServer::nothingOutsideContentNoListing()
{
    QFETCH(QString, path);

    const Reply reply = curl(m_port, path);
    // A failed curl run gives an empty reply, which would pass every check below.
    QVERIFY(!reply.statusLine.isEmpty());
    // Redirects and errors are both accepted, as curl does not follow redirects here; what may not
    // come is a success.
    QVERIFY2(!reply.statusLine.startsWith("HTTP/1.1 2"), reply.statusLine.constData());
    QVERIFY(!reply.body.contains(secret));
    QVERIFY(!reply.body.contains(".zsync"));
    QVERIFY(!reply.body.contains("a.tolm"));
}

void tst_SyncServer::zsyncClientFetches_data()
{
    // url goes into the control file and base to zsync's -u option. Joined they have to name the
    // same file: / with common/x.tolm and /common/ with x.tolm both give /common/x.tolm.
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("changeTwoBlocks");

    // As the sync manager writes it: relative to the document root.
    QTest::newRow("root-relative URL, fresh") << QByteArray("common/x.tolm") << "/" << false;
    QTest::newRow("root-relative URL, two blocks changed") << QByteArray("common/x.tolm") << "/" << true;
    // The file's own name, resolved against the folder.
    QTest::newRow("folder-relative URL, two blocks changed") << QByteArray("x.tolm") << "/common/" << true;
}

// Debian's zsync client, given an older copy, ends with the served bytes exactly.
void tst_SyncServer::zsyncClientFetches()
{
    QFETCH(QByteArray, url);
    QFETCH(QString, base);
    QFETCH(bool, changeTwoBlocks);

    QTemporaryDir client;
    QVERIFY(client.isValid());
    const QString served = contentFolder() + QStringLiteral("/common/x.tolm");
    QByteArray content = FileTest::randomBytes(5 * 1000 * 1000, 25);
    const QString older = client.filePath(QStringLiteral("older.tolm"));
    FileTest::writeFile(older, content);
    if (changeTwoBlocks) {
        // The client's copy is already on disk, so it now differs from the served file in bytes
        // 6144 to 8191 and 3072000 to 3074047. Equal lengths keep everything else in place.
        content.replace(2048 * 3, 2048, FileTest::randomBytes(2048, 1));
        content.replace(2048 * 1500, 2048, FileTest::randomBytes(2048, 2));
    } else {
        // Leaves the client the first 100000 of 5000000 bytes; the rest has to come from the
        // server.
        FileTest::writeFile(older, content.left(100000));
    }
    FileTest::writeFile(served, content);
    // Made after the served file is written, because the checksums in it describe those bytes.
    QVERIFY(makeZsyncFile(served, QStringLiteral("archive.tolm/x.tolm"), {url}));

    // With -f an HTTP error fails the run instead of saving an error page as the control file.
    QVERIFY(runProgram(QStringLiteral("curl"),
                       {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("x.tolm.zsync"),
                        QStringLiteral("http://127.0.0.1:%1/common/x.tolm.zsync").arg(m_port)},
                       client.path()));
    // The control file is a local copy here, so its relative URL has no address of its own to
    // resolve against; -u supplies one.
    QVERIFY(runProgram(QStringLiteral("zsync"),
                       {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(base),
                        QStringLiteral("-i"), older, QStringLiteral("-o"), QStringLiteral("out"),
                        QStringLiteral("x.tolm.zsync")},
                       client.path()));
    QVERIFY(runProgram(QStringLiteral("cmp"), {served, client.filePath(QStringLiteral("out"))}, client.path()));
    QFile::remove(served);
    QFile::remove(served + QStringLiteral(".zsync"));
}

// The box names the configured port; no server and no handler are left behind.
void tst_SyncServer::portInUse()
{
    SyncServer::instance()->stop();
    // Held until the test returns, on all addresses, so both failing starts below meet a taken
    // port.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::Any, 0));
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(taken.serverPort()));

    RecordingPrompt prompt;
    QVERIFY(!SyncServer::instance()->start(contentFolder()));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).title, QStringLiteral("Error"));
    QCOMPARE(prompt.shown.at(0).text,
             QStringLiteral("Failed to start the sync server.\nPlease check if any other applications are using port "
                            "%1 or\nchange the port configured for the sync server in Preferences.")
                 .arg(taken.serverPort()));
    QVERIFY(!SyncServer::instance()->isRunning());
    QCOMPARE(SyncServer::instance()->handlerCount(), 0);

    // A failed restart also takes down the server that ran before.
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(m_port));
    QVERIFY(SyncServer::instance()->start(contentFolder()));
    QCOMPARE(SyncServer::instance()->handlerCount(), 1);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(taken.serverPort()));
    QVERIFY(!SyncServer::instance()->start(contentFolder()));
    QVERIFY(!SyncServer::instance()->isRunning());
    QCOMPARE(SyncServer::instance()->handlerCount(), 0);
    QCOMPARE(prompt.shown.size(), 2);
}

QTEST_GUILESS_MAIN(tst_SyncServer)
#include "tst_syncserver.moc"
