#include "installedsyncpreferences.h"
#include "recordingprompt.h"
#include "shellwidgets/veskpreferences.h"
#include "sync/httpreply.h"
#include "sync/peerguard.h"
#include "sync/syncfilehandler.h"
#include "sync/syncserver.h"
#include "sync/zsynccontrolfile.h"

#include "filetesthelpers.h"
#include "freeport.h"
#include "httptesthelpers.h"
#include "threadtesthelpers.h"

#include <CivetServer.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <atomic>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// The polls of the server's threads, counted while a test asks: how many returned, and how many
// of them only because their time ran out.
std::atomic_bool s_countPolls{false};
std::atomic_int s_pollsReturned{0};
std::atomic_int s_pollsTimedOut{0};
pthread_t s_mainThread;

} // namespace

// Civetweb's threads poll through libc's poll, which this one stands in front of.
extern "C" int poll(struct pollfd *fds, nfds_t count, int timeout)
{
    using Poll = int (*)(struct pollfd *, nfds_t, int);
    static const Poll next = reinterpret_cast<Poll>(::dlsym(RTLD_NEXT, "poll"));
    const int result = next(fds, count, timeout);
    if (s_countPolls.load() && !pthread_equal(pthread_self(), s_mainThread)) {
        s_pollsReturned.fetch_add(1);
        if (result == 0 && timeout != 0)
            s_pollsTimedOut.fetch_add(1);
    }
    return result;
}

namespace {

const QUuid project(QStringLiteral("{6f1c2a3e-1b2d-4c5e-8f90-a1b2c3d4e5f6}"));
const QByteArray secret("outside the content folder");

struct Reply
{
    QByteArray statusLine;
    QByteArray headers;
    QByteArray body;
};

// What the real curl receives; --path-as-is keeps dot segments and escapes as written. A reply
// curl cannot finish fails the test within seconds, with what curl printed.
Reply curl(quint16 port, const QString &path, const QStringList &options = QStringList())
{
    QProcess process;
    process.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-i"),
                                                      QStringLiteral("--path-as-is"), QStringLiteral("--max-time"),
                                                      QStringLiteral("5")}
                                              + options
                                              + QStringList{QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)});
    Reply reply;
    const bool finished = process.waitForFinished(10000);
    const QByteArray output = process.readAllStandardOutput();
    if (!finished || process.exitCode() != 0) {
        qWarning() << "curl failed:" << path << options << process.readAllStandardError() << output.left(400);
        return reply;
    }
    const int end = output.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? output : output.left(end);
    reply.statusLine = head.left(head.indexOf("\r\n"));
    // Every header line ends with its line break.
    reply.headers = head.mid(reply.statusLine.size() + 2) + "\r\n";
    reply.body = end < 0 ? QByteArray() : output.mid(end + 4);
    return reply;
}

// The value of a header line of reply, null when it has none.
QByteArray headerValue(const Reply &reply, const QByteArray &name)
{
    HttpTest::Reply parsed;
    parsed.headers = reply.headers;
    return parsed.header(name);
}

// Runs a real client; one that hangs on a broken reply is stopped after timeoutMs and the test
// sees what it printed.
bool runProgram(const QString &program, const QStringList &arguments, const QString &folder, int timeoutMs = 30000)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(5000);
        qWarning() << program << arguments << "did not finish well within" << timeoutMs << "ms:"
                   << process.readAll().right(2000);
        return false;
    }
    return true;
}

// A script that, if anything ran it, would print the user's id and leave a mark.
QByteArray scriptThatRuns(const QString &mark)
{
    return QStringLiteral("#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\n'\nid\ntouch '%1'\n").arg(mark).toUtf8();
}

} // namespace

// Writes every reply through writeHttpReply: "/empty" without a body, anything else with one,
// each with cookies.
class ReplyWriter final : public CivetHandler
{
public:
    bool handleGet(CivetServer *, mg_connection *connection) override
    {
        if (QByteArray(mg_get_request_info(connection)->local_uri) == "/empty")
            writeHttpReply(connection, "204 No Content", std::nullopt, "text/plain", {QStringLiteral("a=1"), QStringLiteral("b=2")});
        else
            writeHttpReply(connection, "200 OK", QByteArray("body\n"), "text/plain", {QStringLiteral("c=3")});
        return true;
    }
};

class tst_SyncServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void manifestListsCommonThenControllerFiles();
    void uuidWithoutBraces();
    void controllerNumberIsDecimal();
    void emptyManifest_data();
    void emptyManifest();
    void declinedForms_data();
    void declinedForms();
    void replyHeaderBlockEnds_data();
    void replyHeaderBlockEnds();
    void nothingOutsideContentNoListing_data();
    void nothingOutsideContentNoListing();
    void executableContentIsPlainBytes_data();
    void executableContentIsPlainBytes();
    void everyExecutableOptionIsOff();
    void errorAnswersNameNoPath_data();
    void errorAnswersNameNoPath();
    void fileAnswersLeaveOtherHandlersPaths_data();
    void fileAnswersLeaveOtherHandlersPaths();
    void leavesWhatAPatternMayMatch_data();
    void leavesWhatAPatternMayMatch();
    void rangesWithCurl_data();
    void rangesWithCurl();
    void severalRangesWithCurl_data();
    void severalRangesWithCurl();
    void severalAnswersOnOneConnection();
    void linksAreRefused_data();
    void linksAreRefused();
    void contentFolderMadeAfterTheStart();
    void answersAroundTheSendBuffer_data();
    void answersAroundTheSendBuffer();
    void zsyncClientFetches_data();
    void zsyncClientFetches();
    void keepAliveBetweenRequests();
    void closedConnectionsFreeTheirWorkers();
    void stopEndsKeptAndHalfSentRequests();
    void peerGoneEndsTheAnswer();
    void stopDoesNotWaitForIdlePeers();
    void zsyncScatteredEditsUseFewRequests();
    void idlePeersDoNotStall_data();
    void idlePeersDoNotStall();
    void thousandIdlePeersDoNotStopServing();
    void hostilePeersLeaveAControllerServed_data();
    void hostilePeersLeaveAControllerServed();
    void peersOnManyAddressesLeaveAControllerServed_data();
    void peersOnManyAddressesLeaveAControllerServed();
    void threadsOnDemand();
    void tricklingPeersLeaveAControllerServed();
    void workerCount_data();
    void workerCount();
    void portInUse();

private:
    std::optional<InstalledSyncPreferences> m_syncPreferences;
    QString contentFolder() const { return m_root.filePath(QStringLiteral("content")); }
    QString controllerFolder(int n) const
    {
        return contentFolder() + QLatin1Char('/') + project.toString() + QLatin1Char('/') + QString::number(n);
    }
    QString markFile() const { return m_root.filePath(QStringLiteral("ran")); }
    void restart();

    QTemporaryDir m_root;
    quint16 m_port = 0;
    quint64 acceptedOnceQuiet() const;
    QByteArray m_threeThousand;
    QByteArray m_megabyte;
};

void tst_SyncServer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_syncserver"));
    m_syncPreferences.emplace();
    QVERIFY(m_root.isValid());
    FileTest::writeFile(m_root.filePath(QStringLiteral("x")), secret);
    FileTest::writeFile(m_root.filePath(QStringLiteral("content/common/a.tolm.zsync")), "a");
    FileTest::writeFile(m_root.filePath(QStringLiteral("content/common/.vesk_project.zsync")), "hidden");
    FileTest::writeFile(m_root.filePath(QStringLiteral("content/common/a.tolm")), "not listed");
    FileTest::writeFile(controllerFolder(3) + QStringLiteral("/clip.mpg.zsync"), "clip");
    FileTest::writeFile(controllerFolder(4) + QStringLiteral("/other.zsync"), "other");
    FileTest::writeFile(controllerFolder(10) + QStringLiteral("/ten.zsync"), "ten");
    FileTest::writeFile(controllerFolder(16) + QStringLiteral("/sixteen.zsync"), "sixteen");
    m_threeThousand = FileTest::randomBytes(3000, 3);
    FileTest::writeFile(contentFolder() + QStringLiteral("/common/three.bin"), m_threeThousand);
    m_megabyte = FileTest::randomBytes(1000 * 1000, 4);
    FileTest::writeFile(contentFolder() + QStringLiteral("/common/big.bin"), m_megabyte);

    // Content civetweb would run or interpret with its defaults; each would leave the mark.
    const QString mark = markFile();
    const QString scripts = contentFolder() + QStringLiteral("/scripts/");
    FileTest::writeFile(scripts + QStringLiteral("run.cgi"), scriptThatRuns(mark));
    FileTest::writeFile(scripts + QStringLiteral("run.pl"),
                        QStringLiteral("#!/usr/bin/perl\nprint \"Content-Type: text/plain\\r\\n\\r\\n\";\n"
                                       "system('id'); open(my $f, '>', '%1');\n").arg(mark).toUtf8());
    FileTest::writeFile(scripts + QStringLiteral("run.php"),
                        QStringLiteral("<?php echo shell_exec('id'); touch('%1'); ?>\n").arg(mark).toUtf8());
    const QByteArray include = QStringLiteral("<!--#exec cmd=\"id; touch '%1'\" -->\n<!--#include file=\"../../x\" -->\n"
                                              "<!--#include virtual=\"/../x\" -->\n").arg(mark).toUtf8();
    FileTest::writeFile(scripts + QStringLiteral("run.shtml"), include);
    FileTest::writeFile(scripts + QStringLiteral("run.shtm"), include);
    FileTest::writeFile(scripts + QStringLiteral("page.lp"),
                        QStringLiteral("<? mg.write(io.popen('id'):read('*a')) io.open('%1', 'w') ?>\n").arg(mark).toUtf8());
    FileTest::writeFile(scripts + QStringLiteral("run.lua"),
                        QStringLiteral("mg.write('HTTP/1.0 200 OK\\r\\n\\r\\n') os.execute(\"id; touch '%1'\")\n").arg(mark).toUtf8());
    FileTest::writeFile(scripts + QStringLiteral("run.ssjs"),
                        QStringLiteral("conn.write('HTTP/1.0 200 OK\\r\\n\\r\\n'); conn.write('%1');\n").arg(mark).toUtf8());
    FileTest::writeFile(scripts + QStringLiteral("index/index.cgi"), scriptThatRuns(mark));
    FileTest::writeFile(scripts + QStringLiteral("index/index.shtml"), include);
    // A video the playlist builder made from a clip named "x.pl" keeps that suffix.
    FileTest::writeFile(controllerFolder(3) + QStringLiteral("/%1.pl").arg(QUuid::createUuid().toString()),
                        FileTest::randomBytes(5000, 5));
    for (const QString &name : {QStringLiteral("run.cgi"), QStringLiteral("run.pl"), QStringLiteral("run.php"),
                                QStringLiteral("index/index.cgi")})
        QVERIFY(QFile::setPermissions(scripts + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadOther | QFile::ExeOther));

    m_port = freeLoopbackPort();
    QVERIFY(m_port != 0);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(m_port));
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 4);
    QVERIFY(SyncServer::instance()->start(contentFolder()));
}

void tst_SyncServer::cleanupTestCase()
{
    SyncServer::instance()->stop();
}

void tst_SyncServer::restart()
{
    SyncServer::instance()->stop();
    QVERIFY(SyncServer::instance()->start(contentFolder()));
}

void tst_SyncServer::manifestListsCommonThenControllerFiles()
{
    const HttpTest::Reply reply =
        HttpTest::request(m_port, "GET", '/' + project.toString().toLatin1() + "/3/sync_manifest");
    QVERIFY2(reply.complete, reply.describe());
    QCOMPARE(reply.statusLine, QByteArray("HTTP/1.1 200 OK"));
    QCOMPARE(reply.headers, "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n");
    const QList<QByteArray> lines = reply.body.split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(QSet<QByteArray>({lines.at(0), lines.at(1)}),
             QSet<QByteArray>({"common/a.tolm.zsync", "common/.vesk_project.zsync"}));
    QCOMPARE(lines.at(2), project.toString().toLatin1() + "/3/clip.mpg.zsync");
}

void tst_SyncServer::uuidWithoutBraces()
{
    const Reply reply = curl(m_port, QLatin1Char('/') + project.toString(QUuid::WithoutBraces)
                                         + QStringLiteral("/4/sync_manifest"));
    QCOMPARE(reply.statusLine, QByteArray("HTTP/1.1 200 OK"));
    QVERIFY(reply.body.endsWith("\n" + project.toString().toLatin1() + "/4/other.zsync"));
}

// "10" is controller ten, not sixteen.
void tst_SyncServer::controllerNumberIsDecimal()
{
    const HttpTest::Reply reply =
        HttpTest::request(m_port, "GET", '/' + project.toString().toLatin1() + "/10/sync_manifest");
    QVERIFY2(reply.complete, reply.describe());
    QVERIFY2(reply.body.endsWith("\n" + project.toString().toLatin1() + "/10/ten.zsync"), reply.body.constData());
    QVERIFY(!reply.body.contains("sixteen"));
}

void tst_SyncServer::emptyManifest_data()
{
    QTest::addColumn<QString>("contentSubfolder");
    QTest::addColumn<int>("controller");
    QTest::addColumn<QByteArray>("body");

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
        for (const QByteArray &line : reply.body.split('\n'))
            QVERIFY(line.startsWith(body));
    }
    restart();
}

void tst_SyncServer::declinedForms_data()
{
    QTest::addColumn<QString>("path");

    const QString uuid = project.toString();
    QTest::newRow("five parts") << QStringLiteral("/x/%1/3/sync_manifest").arg(uuid);
    QTest::newRow("longer than its form") << QStringLiteral("/%1/3/more/sync_manifest").arg(uuid);
    QTest::newRow("three parts") << QStringLiteral("/%1/sync_manifest").arg(uuid);
    QTest::newRow("number in words") << QStringLiteral("/%1/three/sync_manifest").arg(uuid);
    QTest::newRow("hexadecimal number") << QStringLiteral("/%1/1f/sync_manifest").arg(uuid);
    QTest::newRow("negative number") << QStringLiteral("/%1/-3/sync_manifest").arg(uuid);
    QTest::newRow("not a uuid") << QStringLiteral("/project/3/sync_manifest");
    QTest::newRow("null uuid") << QStringLiteral("/%1/3/sync_manifest").arg(QUuid().toString());
}

// The handler declines, and civetweb finds no such file.
void tst_SyncServer::declinedForms()
{
    QFETCH(QString, path);

    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", path.toLatin1());
    QVERIFY2(reply.complete, reply.describe());
    QVERIFY2(reply.status() == 404, reply.statusLine.constData());
    QVERIFY(!reply.body.contains(".zsync"));
}

void tst_SyncServer::replyHeaderBlockEnds_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("with a body") << QByteArray("/body")
                                 << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: c=3\r\nContent-Type: text/plain\r\n"
                                               "Content-Length: 5\r\n\r\nbody\n");
    QTest::newRow("without a body") << QByteArray("/empty")
                                    << QByteArray("HTTP/1.1 204 No Content\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n\r\n");
}

// Exactly the bytes of the reply, its header block ended by an empty line; a block that never
// ends fails within the reader's bound.
void tst_SyncServer::replyHeaderBlockEnds()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, reply);

    const quint16 port = freeLoopbackPort();
    CivetServer server({"listening_ports", std::to_string(port), "num_threads", "2"});
    ReplyWriter writer;
    server.addHandler("/", writer);
    server.addHandler("/empty", writer);
    server.addHandler("/body", writer);
    HttpTest::Connection connection(port);
    const HttpTest::Reply answer = connection.request("GET", path);
    QVERIFY2(answer.complete, answer.describe());
    QCOMPARE(answer.received, reply);
}

void tst_SyncServer::nothingOutsideContentNoListing_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("dot segment") << QStringLiteral("/../x");
    QTest::newRow("escaped dot segment") << QStringLiteral("/%2e%2e/x");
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
    QVERIFY(!reply.statusLine.isEmpty());
    QVERIFY2(!reply.statusLine.startsWith("HTTP/1.1 2"), reply.statusLine.constData());
    QVERIFY(!reply.body.contains(secret));
    QVERIFY(!reply.body.contains(".zsync"));
    QVERIFY(!reply.body.contains("a.tolm"));
}

void tst_SyncServer::executableContentIsPlainBytes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    // The file whose bytes the answer is, or empty when the request must be refused.
    QTest::addColumn<QString>("file");

    const QString scripts = QStringLiteral("scripts/");
    QTest::newRow("executable cgi script printing id") << QByteArray("GET") << QByteArray("/scripts/run.cgi") << scripts + "run.cgi";
    QTest::newRow("cgi script by HEAD") << QByteArray("HEAD") << QByteArray("/scripts/run.cgi") << scripts + "run.cgi";
    QTest::newRow("cgi script, escaped name") << QByteArray("GET") << QByteArray("/scripts/%72un.cgi") << scripts + "run.cgi";
    QTest::newRow("perl script") << QByteArray("GET") << QByteArray("/scripts/run.pl") << scripts + "run.pl";
    QTest::newRow("php page") << QByteArray("GET") << QByteArray("/scripts/run.php") << scripts + "run.php";
    QTest::newRow("server-side includes") << QByteArray("GET") << QByteArray("/scripts/run.shtml") << scripts + "run.shtml";
    QTest::newRow("server-side includes, short suffix") << QByteArray("GET") << QByteArray("/scripts/run.shtm") << scripts + "run.shtm";
    QTest::newRow("lua page") << QByteArray("GET") << QByteArray("/scripts/page.lp") << scripts + "page.lp";
    QTest::newRow("lua script") << QByteArray("GET") << QByteArray("/scripts/run.lua") << scripts + "run.lua";
    QTest::newRow("server-side javascript") << QByteArray("GET") << QByteArray("/scripts/run.ssjs") << scripts + "run.ssjs";
    QTest::newRow("cgi script with path info") << QByteArray("GET") << QByteArray("/scripts/run.cgi/more") << QString();
    QTest::newRow("cgi script posted to") << QByteArray("POST") << QByteArray("/scripts/run.cgi") << QString();
    QTest::newRow("perl script posted to") << QByteArray("POST") << QByteArray("/scripts/run.pl") << QString();
    QTest::newRow("folder with index scripts") << QByteArray("GET") << QByteArray("/scripts/index/") << QString();
    const QString output = QDir(controllerFolder(3)).entryList({QStringLiteral("*.pl")}).value(0);
    QTest::newRow("media output of a clip named x.pl")
        << QByteArray("GET") << QByteArray('/' + project.toString().toLatin1() + "/3/" + output.toLatin1())
        << project.toString() + QStringLiteral("/3/") + output;
}

// Served as the bytes they are, or refused; nothing runs, nothing is included.
void tst_SyncServer::executableContentIsPlainBytes()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QString, file);

    const HttpTest::Reply reply =
        HttpTest::request(m_port, method, path, {{"Content-Length", method == "POST" ? "2" : "0"}});
    QVERIFY(!reply.received.contains("uid="));
    QVERIFY(!reply.received.contains(secret));
    QVERIFY(!QFile::exists(markFile()));
    if (file.isEmpty()) {
        QVERIFY2(reply.status() >= 400, reply.describe());
        return;
    }
    QVERIFY2(reply.complete, reply.describe());
    QCOMPARE(reply.status(), 200);
    const QByteArray content = FileTest::readFile(contentFolder() + QLatin1Char('/') + file);
    QVERIFY(!content.isEmpty());
    QCOMPARE(reply.header("Content-Length"), QByteArray::number(content.size()));
    QCOMPARE(reply.body, method == "HEAD" ? QByteArray() : content);
}

// Whatever this build of the library offers to run content with is turned off in the running
// server: its option list is read here, so an option a newer build adds shows up.
void tst_SyncServer::everyExecutableOptionIsOff()
{
    const QRegularExpression runsContent(QStringLiteral("cgi|ssi|lua|duktape|javascript|script|_pattern$"));
    QStringList checked;
    for (const mg_option *option = mg_get_valid_options(); option && option->name; ++option) {
        const QString name = QString::fromLatin1(option->name);
        if (!runsContent.match(name).hasMatch() || name == QLatin1String("hide_files_patterns"))
            continue;
        const std::string value = SyncServer::instance()->option(option->name);
        QVERIFY2(value.empty() || value == "no", qPrintable(name + QStringLiteral(" = ") + QString::fromStdString(value)));
        checked << name;
    }
    QVERIFY2(checked.contains(QStringLiteral("cgi_pattern")) && checked.contains(QStringLiteral("ssi_pattern")),
             qPrintable(checked.join(QLatin1Char(' '))));
    QCOMPARE(SyncServer::instance()->option("index_files"), std::string());
}

void tst_SyncServer::errorAnswersNameNoPath_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");

    QTest::newRow("missing file") << QByteArray("GET") << QByteArray("/common/none.bin");
    QTest::newRow("folder") << QByteArray("GET") << QByteArray("/common/");
    QTest::newRow("fifo") << QByteArray("GET") << QByteArray("/common/pipe");
    QTest::newRow("link to itself") << QByteArray("GET") << QByteArray("/common/loop");
    QTest::newRow("password file") << QByteArray("GET") << QByteArray("/common/.htpasswd");
    QTest::newRow("path below a file") << QByteArray("GET") << QByteArray("/common/a.tolm/more");
    QTest::newRow("name too long") << QByteArray("GET") << "/common/" + QByteArray(5000, 'n');
    QTest::newRow("put") << QByteArray("PUT") << QByteArray("/common/a.tolm");
    QTest::newRow("delete") << QByteArray("DELETE") << QByteArray("/common/a.tolm");
    QTest::newRow("post") << QByteArray("POST") << QByteArray("/common/a.tolm");
    QTest::newRow("script path info") << QByteArray("GET") << QByteArray("/scripts/run.pl/x");
    QTest::newRow("outside the root") << QByteArray("GET") << QByteArray("/../x");
    if (geteuid() != 0)
        QTest::newRow("unreadable file") << QByteArray("GET") << QByteArray("/common/locked");
}

// Error answers of the library and of the file handler alike say nothing of this machine's paths.
void tst_SyncServer::errorAnswersNameNoPath()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);

    const QString common = contentFolder() + QStringLiteral("/common/");
    if (!QFileInfo::exists(common + QStringLiteral("pipe")))
        QCOMPARE(mkfifo(QFile::encodeName(common + QStringLiteral("pipe")).constData(), 0644), 0);
    QFile::link(common + QStringLiteral("loop"), common + QStringLiteral("loop"));
    FileTest::writeFile(common + QStringLiteral(".htpasswd"), "user:domain:hash\n");
    FileTest::writeFile(common + QStringLiteral("locked"), "locked");
    QVERIFY(QFile::setPermissions(common + QStringLiteral("locked"), QFileDevice::WriteOwner));

    const HttpTest::Reply reply = HttpTest::request(m_port, method, path, {{"Content-Length", "0"}});
    QVERIFY2(!reply.statusLine.isEmpty(), reply.describe());
    QVERIFY2(reply.status() >= 400, reply.describe());
    QVERIFY2(!reply.received.contains(QFile::encodeName(m_root.path())), reply.describe());
    QVERIFY2(!reply.received.contains(QFile::encodeName(QDir::tempPath() + QLatin1Char('/'))), reply.describe());
    QVERIFY(!reply.received.contains("user:domain"));
}

void tst_SyncServer::fileAnswersLeaveOtherHandlersPaths_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("manifest") << controllerFolder(3) + QStringLiteral("/sync_manifest")
                              << '/' + project.toString().toLatin1() + "/3/sync_manifest"
                              << project.toString().toLatin1() + "/3/clip.mpg.zsync";
    QTest::newRow("handler added later") << contentFolder() + QStringLiteral("/common/claimed.bin")
                                         << QByteArray("/common/claimed.bin") << QByteArray("body\n");
    // The handler's pattern is a path's start: the same path further in is a file.
    QTest::newRow("handler's path further in") << contentFolder() + QStringLiteral("/x/common/claimed.bin")
                                               << QByteArray("/x/common/claimed.bin") << QByteArray("the file's bytes");
}

// A file whose path another handler takes is never answered as a file, though the file handler
// answers files before civetweb looks for handlers.
void tst_SyncServer::fileAnswersLeaveOtherHandlersPaths()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);

    FileTest::writeFile(file, "the file's bytes");
    // Civetweb 1.15 keeps a reference to a request handler that declined a request, and waits
    // for it when the handler is removed, as addHandler does to keep the file handler last: add
    // to a server that has answered nothing yet.
    restart();
    SyncServer::instance()->addHandler("/common/claimed.bin", std::make_unique<ReplyWriter>());
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", path);
    QVERIFY2(reply.complete, reply.describe());
    QCOMPARE(reply.statusLine.left(12), QByteArray("HTTP/1.1 200"));
    QVERIFY2(reply.body.endsWith(body), reply.describe());
    QFile::remove(file);
    restart();
}

void tst_SyncServer::leavesWhatAPatternMayMatch_data()
{
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QByteArray>("uri");
    QTest::addColumn<bool>("leaves");

    const QStringList manifest{QStringLiteral("**/sync_manifest")};
    QTest::newRow("no pattern") << QStringList() << QByteArray("/common/a.bin") << false;
    QTest::newRow("another file") << manifest << QByteArray("/common/a.bin") << false;
    QTest::newRow("manifest") << manifest << QByteArray("/u/3/sync_manifest") << true;
    QTest::newRow("manifest in capitals") << manifest << QByteArray("/u/3/SYNC_Manifest") << true;
    QTest::newRow("longer than the manifest") << manifest << QByteArray("/u/3/sync_manifest.old") << true;
    QTest::newRow("plain path") << QStringList{QStringLiteral("/body")} << QByteArray("/body") << true;
    QTest::newRow("below a plain path") << QStringList{QStringLiteral("/body")} << QByteArray("/body/x") << true;
    QTest::newRow("above a plain path") << QStringList{QStringLiteral("/body")} << QByteArray("/bod") << false;
    QTest::newRow("plain path further in") << QStringList{QStringLiteral("/body")} << QByteArray("/common/body") << false;
    QTest::newRow("second pattern") << (manifest + QStringList{QStringLiteral("/body")}) << QByteArray("/body") << true;
    QTest::newRow("wildcard") << QStringList{QStringLiteral("*.bin")} << QByteArray("/common/a.bin") << true;
    QTest::newRow("alternatives") << QStringList{QStringLiteral("/a|/b")} << QByteArray("/common/a.bin") << true;
    QTest::newRow("single character") << QStringList{QStringLiteral("/?")} << QByteArray("/common/a.bin") << true;
    QTest::newRow("end of path") << QStringList{QStringLiteral("/x$")} << QByteArray("/common/a.bin") << true;
    QTest::newRow("empty pattern") << QStringList{QString()} << QByteArray("/common/a.bin") << true;
}

// The paths the file handler leaves to civetweb's handlers: every path a pattern may match.
void tst_SyncServer::leavesWhatAPatternMayMatch()
{
    QFETCH(QStringList, patterns);
    QFETCH(QByteArray, uri);
    QFETCH(bool, leaves);

    SyncFileHandler handler(contentFolder());
    for (const QString &pattern : patterns)
        handler.leaveTo(pattern.toStdString());
    QCOMPARE(handler.leaves(uri.toStdString()), leaves);
}

void tst_SyncServer::rangesWithCurl_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentRange");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("length");

    // Of a file of 3000 bytes.
    QTest::newRow("last block past the end") << QByteArray("bytes=2048-4095") << 206 << QByteArray("bytes 2048-2999/3000") << 2048 << 952;
    QTest::newRow("starts at the end") << QByteArray("bytes=3000-3100") << 416 << QByteArray("bytes */3000") << 0 << 0;
    QTest::newRow("last before first") << QByteArray("bytes=100-50") << 416 << QByteArray("bytes */3000") << 0 << 0;
    QTest::newRow("suffix") << QByteArray("bytes=-100") << 206 << QByteArray("bytes 2900-2999/3000") << 2900 << 100;
    QTest::newRow("suffix longer than the file") << QByteArray("bytes=-5000") << 206 << QByteArray("bytes 0-2999/3000") << 0 << 3000;
    QTest::newRow("empty suffix") << QByteArray("bytes=-0") << 416 << QByteArray("bytes */3000") << 0 << 0;
    QTest::newRow("open end") << QByteArray("bytes=2048-") << 206 << QByteArray("bytes 2048-2999/3000") << 2048 << 952;
    QTest::newRow("one byte") << QByteArray("bytes=0-0") << 206 << QByteArray("bytes 0-0/3000") << 0 << 1;
    QTest::newRow("the last byte") << QByteArray("bytes=2999-2999") << 206 << QByteArray("bytes 2999-2999/3000") << 2999 << 1;
    QTest::newRow("several joined into one") << QByteArray("bytes=100-199, 10-120") << 206 << QByteArray("bytes 10-199/3000") << 10 << 190;
    QTest::newRow("several: the first that fits") << QByteArray("bytes=5000-6000,-10") << 206 << QByteArray("bytes 2990-2999/3000") << 2990 << 10;
    QTest::newRow("no range") << QByteArray() << 200 << QByteArray() << 0 << 3000;
    QTest::newRow("another unit") << QByteArray("items=0-5") << 200 << QByteArray() << 0 << 3000;
    QTest::newRow("not a number") << QByteArray("bytes=a-5") << 200 << QByteArray() << 0 << 3000;
}

// curl as the client: the status, Content-Range, Content-Length and exactly the bytes named;
// HEAD answers with the same headers and no body.
void tst_SyncServer::rangesWithCurl()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, contentRange);
    QFETCH(int, first);
    QFETCH(int, length);

    QStringList options;
    if (!range.isEmpty())
        options << QStringLiteral("-H") << QStringLiteral("Range: ") + QString::fromLatin1(range);
    const Reply get = curl(m_port, QStringLiteral("/common/three.bin"), options);
    QCOMPARE(get.statusLine.left(12), "HTTP/1.1 " + QByteArray::number(status));
    QCOMPARE(headerValue(get, "Content-Range"), contentRange);
    QCOMPARE(headerValue(get, "Content-Length"), QByteArray::number(length));
    QCOMPARE(get.body, m_threeThousand.mid(first, length));

    const Reply head = curl(m_port, QStringLiteral("/common/three.bin"), options << QStringLiteral("-I"));
    QCOMPARE(head.statusLine, get.statusLine);
    QCOMPARE(headerValue(head, "Content-Range"), contentRange);
    QCOMPARE(headerValue(head, "Content-Length"), QByteArray::number(length));
    QCOMPARE(headerValue(head, "Content-Type"), headerValue(get, "Content-Type"));
    QCOMPARE(head.body, QByteArray());
}

// The parts of a multipart/byteranges body with the given boundary, as "first-last" and their
// bytes, each checked against its headers; a part or an ending out of form fails.
struct Part
{
    QByteArray range;
    QByteArray bytes;
};

bool readParts(const QByteArray &body, const QByteArray &boundary, const QByteArray &type, QList<Part> &parts)
{
    const QByteArray delimiter = "\r\n--" + boundary;
    int at = 0;
    for (;;) {
        if (body.mid(at, delimiter.size()) != delimiter)
            return false;
        at += delimiter.size();
        if (body.mid(at) == "--\r\n")
            return true;
        const int headEnd = body.indexOf("\r\n\r\n", at);
        if (headEnd < 0)
            return false;
        const QByteArray head = body.mid(at, headEnd - at);
        const QRegularExpression form(QStringLiteral("^\r\nContent-Type: ([^\r]+)\r\nContent-Range: bytes (\\d+)-(\\d+)/(\\d+)$"));
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(head));
        if (!match.hasMatch() || match.captured(1).toLatin1() != type)
            return false;
        const qint64 first = match.captured(2).toLongLong();
        const qint64 last = match.captured(3).toLongLong();
        at = headEnd + 4;
        parts.append({QByteArray::number(first) + '-' + QByteArray::number(last), body.mid(at, int(last - first + 1))});
        at += int(last - first + 1);
    }
}

// A header of count one-byte ranges 7 bytes apart.
QByteArray manyRanges(int count)
{
    QByteArrayList items;
    for (int i = 0; i < count; ++i)
        items << QByteArray::number(i * 7) + '-' + QByteArray::number(i * 7);
    return "bytes=" + items.join(',');
}

void tst_SyncServer::severalRangesWithCurl_data()
{
    QTest::addColumn<QByteArray>("range");
    // The parts in the order sent; none: 416.
    QTest::addColumn<QByteArrayList>("parts");

    // Of a file of 3000 bytes.
    QTest::newRow("two in order") << QByteArray("bytes=10-19,100-199") << QByteArrayList{"10-19", "100-199"};
    QTest::newRow("out of order") << QByteArray("bytes=2990-,0-0") << QByteArrayList{"2990-2999", "0-0"};
    QTest::newRow("overlap joined in its earliest place")
        << QByteArray("bytes=500-599, 20-29, 10-25, -1") << QByteArrayList{"500-599", "10-29", "2999-2999"};
    QTest::newRow("past the end cut, unsatisfiable dropped")
        << QByteArray("bytes=2048-4095,3000-3100,0-1") << QByteArrayList{"2048-2999", "0-1"};
    QByteArrayList allowed;
    for (int i = 0; i < 256; ++i)
        allowed << QByteArray::number(i * 7) + '-' + QByteArray::number(i * 7);
    QTest::newRow("256 ranges") << manyRanges(256) << allowed;
    QTest::newRow("257 ranges") << manyRanges(257) << QByteArrayList();
}

// curl as the client: 206 with multipart/byteranges, a boundary of 16 hexadecimal digits, each
// part with its type and range and exactly its bytes, the length exact; HEAD gets the same
// headers without the body. Too many ranges are 416.
void tst_SyncServer::severalRangesWithCurl()
{
    QFETCH(QByteArray, range);
    QFETCH(QByteArrayList, parts);

    const QStringList options{QStringLiteral("-H"), QStringLiteral("Range: ") + QString::fromLatin1(range)};
    const Reply get = curl(m_port, QStringLiteral("/common/three.bin"), options);
    const Reply head = curl(m_port, QStringLiteral("/common/three.bin"), options + QStringList{QStringLiteral("-I")});
    QCOMPARE(head.body, QByteArray());
    if (parts.isEmpty()) {
        QCOMPARE(get.statusLine, QByteArray("HTTP/1.1 416 Range Not Satisfiable"));
        QCOMPARE(headerValue(get, "Content-Range"), QByteArray("bytes */3000"));
        QCOMPARE(get.body, QByteArray());
        QCOMPARE(head.statusLine, get.statusLine);
        return;
    }
    QCOMPARE(get.statusLine, QByteArray("HTTP/1.1 206 Partial Content"));
    QCOMPARE(headerValue(get, "Content-Range"), QByteArray());
    const QRegularExpression type(QStringLiteral("^multipart/byteranges; boundary=([0-9a-f]{16})$"));
    const QRegularExpressionMatch match = type.match(QString::fromLatin1(headerValue(get, "Content-Type")));
    QVERIFY2(match.hasMatch(), headerValue(get, "Content-Type").constData());
    QCOMPARE(headerValue(get, "Content-Length"), QByteArray::number(get.body.size()));
    QList<Part> sent;
    QVERIFY2(readParts(get.body, match.captured(1).toLatin1(), "application/octet-stream", sent), get.body.left(300).constData());
    QByteArrayList ranges;
    for (const Part &part : sent) {
        ranges << part.range;
        const QList<QByteArray> ends = part.range.split('-');
        QCOMPARE(part.bytes, m_threeThousand.mid(ends.at(0).toInt(), ends.at(1).toInt() - ends.at(0).toInt() + 1));
    }
    QCOMPARE(ranges, parts);

    QCOMPARE(head.statusLine, get.statusLine);
    QVERIFY(headerValue(head, "Content-Type").startsWith("multipart/byteranges; boundary="));
    QCOMPARE(headerValue(head, "Content-Length"), headerValue(get, "Content-Length"));
}

// Multipart answers keep the connection in step: plain and multipart answers follow each other
// on one connection.
void tst_SyncServer::severalAnswersOnOneConnection()
{
    const quint64 before = SyncServer::acceptedConnections();
    const quint64 requestsBefore = SyncServer::receivedRequests();
    HttpTest::Connection connection(m_port);
    for (const QByteArray &range : {QByteArray("bytes=0-9,20-29"), QByteArray("bytes=-10"), QByteArray("bytes=5-5,1-1,3-3")}) {
        const HttpTest::Reply reply = connection.request("GET", "/common/three.bin", {{"Range", range}});
        QVERIFY2(reply.complete, reply.describe());
        QCOMPARE(reply.status(), 206);
    }
    const HttpTest::Reply last = connection.request("GET", "/common/three.bin");
    QVERIFY2(last.complete, last.describe());
    QCOMPARE(last.body, m_threeThousand);
    QCOMPARE(SyncServer::acceptedConnections() - before, quint64(1));
    QCOMPARE(SyncServer::receivedRequests() - requestsBefore, quint64(4));
}

void tst_SyncServer::linksAreRefused_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");

    QTest::newRow("the file itself") << QByteArray("/common/three.bin") << 200;
    QTest::newRow("linked file inside") << QByteArray("/links/three.bin") << 403;
    QTest::newRow("linked file outside") << QByteArray("/links/secret") << 403;
    QTest::newRow("linked folder inside") << QByteArray("/linkedcommon/three.bin") << 403;
    QTest::newRow("linked folder outside") << QByteArray("/linkedroot/x") << 403;
    QTest::newRow("linked folder deeper") << QByteArray("/links/deeper/common/three.bin") << 403;
    QTest::newRow("dangling link") << QByteArray("/links/dangling") << 403;
    QTest::newRow("link named as a control file") << QByteArray("/links/secret.zsync") << 403;
    QTest::newRow("linked folder itself") << QByteArray("/linkedroot") << 403;
    QTest::newRow("linked file, trailing slash") << QByteArray("/links/secret/") << 404;
    QTest::newRow("linked folder, trailing slash") << QByteArray("/linkedroot/") << 404;
    QTest::newRow("file in a linked folder, trailing slash") << QByteArray("/linkedroot/x/") << 404;
    QTest::newRow("linked folder, escaped slash") << QByteArray("/linkedroot%2fx") << 403;
}

// A symbolic link on any part of a path is refused, wherever it points; nothing outside the
// content folder leaves.
void tst_SyncServer::linksAreRefused()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);

    const QString content = contentFolder();
    QDir().mkpath(content + QStringLiteral("/links"));
    QFile::link(content + QStringLiteral("/common/three.bin"), content + QStringLiteral("/links/three.bin"));
    QFile::link(m_root.filePath(QStringLiteral("x")), content + QStringLiteral("/links/secret"));
    QFile::link(m_root.filePath(QStringLiteral("x")), content + QStringLiteral("/links/secret.zsync"));
    QFile::link(content + QStringLiteral("/common"), content + QStringLiteral("/linkedcommon"));
    QFile::link(m_root.path(), content + QStringLiteral("/linkedroot"));
    QFile::link(content, content + QStringLiteral("/links/deeper"));
    QFile::link(m_root.filePath(QStringLiteral("none")), content + QStringLiteral("/links/dangling"));

    for (const HttpTest::Headers &headers : {HttpTest::Headers(), HttpTest::Headers{{"Range", "bytes=0-3,10-12"}}}) {
        const HttpTest::Reply reply = HttpTest::request(m_port, "GET", path, headers);
        QVERIFY2(reply.complete, reply.describe());
        QVERIFY(!reply.received.contains(secret));
        if (status == 200)
            QVERIFY2(reply.status() == 200 || reply.status() == 206, reply.describe());
        else
            QVERIFY2(reply.status() == status, reply.describe());
    }
}

// A content folder that does not exist yet when the server starts is served once it does.
void tst_SyncServer::contentFolderMadeAfterTheStart()
{
    const QString later = m_root.filePath(QStringLiteral("later"));
    SyncServer::instance()->stop();
    QVERIFY(SyncServer::instance()->start(later));
    QCOMPARE(HttpTest::request(m_port, "GET", "/common/late.bin").status(), 404);
    FileTest::writeFile(later + QStringLiteral("/common/late.bin"), "late");
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/late.bin");
    QVERIFY2(reply.complete, reply.describe());
    QCOMPARE(reply.body, QByteArray("late"));
    restart();
}

void tst_SyncServer::answersAroundTheSendBuffer_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("withHeader");
    QTest::addColumn<QByteArray>("range");

    const qint64 buffer = SyncFileHandler::sendBufferSize;
    for (const qint64 size : {buffer - 1, buffer, buffer + 1}) {
        const QByteArray name = QByteArray::number(size) + " bytes, ";
        QTest::newRow(name + "whole") << size << false << QByteArray();
        QTest::newRow(name + "from the second byte") << size << false << QByteArray("bytes=1-");
        QTest::newRow(name + "the last byte") << size << false << QByteArray("bytes=-1");
        QTest::newRow(name + "two parts") << size << false << QByteArray("bytes=0-0,2-");
    }
    // The header and the file together one byte under, at and over the buffer.
    QTest::newRow("with the header, one byte under") << qint64(-1) << true << QByteArray();
    QTest::newRow("with the header, at") << qint64(0) << true << QByteArray();
    QTest::newRow("with the header, one byte over") << qint64(1) << true << QByteArray();
}

// Answers of a file one byte under, at and over the buffer an answer is collected in hold exactly
// the file's bytes (under ASan a write past the buffer stops the test).
void tst_SyncServer::answersAroundTheSendBuffer()
{
    QFETCH(qint64, size);
    QFETCH(bool, withHeader);
    QFETCH(QByteArray, range);

    const QString path = contentFolder() + QStringLiteral("/common/edge.bin");
    if (withHeader) {
        // The header's length, the same for every size of as many digits.
        const qint64 probe = SyncFileHandler::sendBufferSize - 300;
        FileTest::writeFile(path, QByteArray(int(probe), 'p'));
        const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/edge.bin");
        QVERIFY2(reply.complete && reply.body.size() == probe, reply.describe());
        size += SyncFileHandler::sendBufferSize - (reply.received.size() - reply.body.size());
        QCOMPARE(QByteArray::number(size).size(), QByteArray::number(probe).size());
    }
    const QByteArray content = FileTest::randomBytes(int(size), 11);
    FileTest::writeFile(path, content);
    HttpTest::Headers headers;
    if (!range.isEmpty())
        headers.append({"Range", range});
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/edge.bin", headers);
    QVERIFY2(reply.complete, reply.describe());
    if (range.isEmpty()) {
        QCOMPARE(reply.body, content);
    } else if (range == "bytes=1-") {
        QCOMPARE(reply.body, content.mid(1));
    } else if (range == "bytes=-1") {
        QCOMPARE(reply.body, content.right(1));
    } else {
        QList<Part> parts;
        const QByteArray type = reply.header("Content-Type");
        QVERIFY(readParts(reply.body, type.mid(type.indexOf('=') + 1), "application/octet-stream", parts));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).bytes, content.left(1));
        QCOMPARE(parts.at(1).bytes, content.mid(2));
    }
    QFile::remove(path);
}

void tst_SyncServer::zsyncClientFetches_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("older");

    // As the sync manager writes it: relative to the document root.
    QTest::newRow("root-relative URL, fresh") << QByteArray("common/x.tolm") << "/" << 5000000 << "prefix";
    QTest::newRow("root-relative URL, two blocks changed") << QByteArray("common/x.tolm") << "/" << 5000000 << "two blocks";
    // The file's own name, resolved against the folder.
    QTest::newRow("folder-relative URL, two blocks changed") << QByteArray("x.tolm") << "/common/" << 5000000 << "two blocks";
    // The zsync client asks for the whole last block, past the end of the file.
    QTest::newRow("partial last block changed") << QByteArray("common/x.tolm") << "/" << 3000777 << "last block";
    QTest::newRow("shorter than one block") << QByteArray("common/x.tolm") << "/" << 3000 << "unrelated";
}

// Debian's zsync client, given an older copy, ends with the served bytes exactly.
void tst_SyncServer::zsyncClientFetches()
{
    QFETCH(QByteArray, url);
    QFETCH(QString, base);
    QFETCH(int, size);
    QFETCH(QString, older);

    QTemporaryDir client;
    QVERIFY(client.isValid());
    const QString served = contentFolder() + QStringLiteral("/common/x.tolm");
    QByteArray content = FileTest::randomBytes(size, 25);
    QByteArray olderContent = content;
    if (older == QLatin1String("prefix")) {
        olderContent = content.left(size / 50);
    } else if (older == QLatin1String("two blocks")) {
        content.replace(2048 * 3, 2048, FileTest::randomBytes(2048, 1));
        content.replace(2048 * 1500, 2048, FileTest::randomBytes(2048, 2));
    } else if (older == QLatin1String("last block")) {
        QVERIFY(size % 2048 != 0);
        content.replace(size - size % 2048, size % 2048, FileTest::randomBytes(size % 2048, 6));
    } else {
        olderContent = FileTest::randomBytes(1000, 7);
    }
    const QString olderFile = client.filePath(QStringLiteral("older.tolm"));
    FileTest::writeFile(olderFile, olderContent);
    FileTest::writeFile(served, content);
    QVERIFY(makeZsyncFile(served, QStringLiteral("archive.tolm/x.tolm"), {url}));

    QVERIFY(runProgram(QStringLiteral("curl"),
                       {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("--max-time"), QStringLiteral("5"),
                        QStringLiteral("-o"), QStringLiteral("x.tolm.zsync"),
                        QStringLiteral("http://127.0.0.1:%1/common/x.tolm.zsync").arg(m_port)},
                       client.path()));
    QVERIFY(runProgram(QStringLiteral("zsync"),
                       {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(base),
                        QStringLiteral("-i"), olderFile, QStringLiteral("-o"), QStringLiteral("out"),
                        QStringLiteral("x.tolm.zsync")},
                       client.path()));
    QVERIFY(runProgram(QStringLiteral("cmp"), {served, client.filePath(QStringLiteral("out"))}, client.path()));
    QFile::remove(served);
    QFile::remove(served + QStringLiteral(".zsync"));
}

// An HTTP/1.1 connection stays open between requests unless the client asks to close it.
void tst_SyncServer::keepAliveBetweenRequests()
{
    const quint64 before = SyncServer::acceptedConnections();
    HttpTest::Connection connection(m_port);
    const HttpTest::Reply first = connection.request("GET", "/common/three.bin");
    QVERIFY2(first.complete, first.describe());
    QCOMPARE(first.body, m_threeThousand);
    const HttpTest::Reply second = connection.request("GET", "/common/three.bin", {{"Range", "bytes=-10"}});
    QVERIFY2(second.complete, second.describe());
    QCOMPARE(second.body, m_threeThousand.right(10));
    const HttpTest::Reply third = connection.request("GET", '/' + project.toString().toLatin1() + "/3/sync_manifest");
    QVERIFY2(third.complete, third.describe());
    QCOMPARE(SyncServer::acceptedConnections() - before, quint64(1));

    const HttpTest::Reply last = connection.request("GET", "/common/three.bin", {{"Connection", "close"}});
    QVERIFY2(last.complete, last.describe());
    QCOMPARE(last.header("Connection"), QByteArray("close"));
    QVERIFY(connection.closedByPeer(5000));
}

// Each connection a worker took and closed is given back: a guard that still counted them would
// take the workers for short and cut controllers' connections while all are free.
void tst_SyncServer::closedConnectionsFreeTheirWorkers()
{
    QTRY_COMPARE_WITH_TIMEOUT(SyncServer::instance()->busyWorkers(), 0, 10000);
    const int workers = SyncServer::workerCount();
    for (int i = 0; i < workers + 1; ++i) {
        const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/three.bin", {{"Connection", "close"}});
        QVERIFY2(reply.complete, reply.describe());
    }
    {
        HttpTest::Connection kept(m_port);
        const HttpTest::Reply reply = kept.request("GET", "/common/three.bin");
        QVERIFY2(reply.complete, reply.describe());
        QTRY_COMPARE_WITH_TIMEOUT(SyncServer::instance()->busyWorkers(), 1, 10000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(SyncServer::instance()->busyWorkers(), 0, 10000);
}

// A stop while a controller keeps its connection, and while another has sent half a request,
// ends both connections from the server's side; the port is free for the next start at once.
void tst_SyncServer::stopEndsKeptAndHalfSentRequests()
{
    HttpTest::Connection kept(m_port);
    const HttpTest::Reply first = kept.request("GET", "/common/three.bin");
    QVERIFY2(first.complete, first.describe());
    QTcpSocket halfSent;
    halfSent.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(halfSent.waitForConnected(5000));
    halfSent.write("GET /common/three.bin HTTP/1.1\r\n");
    QVERIFY(halfSent.waitForBytesWritten(5000));

    SyncServer::instance()->stop();
    QVERIFY(kept.closedByPeer(5000));
    QVERIFY(halfSent.state() == QAbstractSocket::UnconnectedState || halfSent.waitForDisconnected(5000));
    QVERIFY(halfSent.readAll().isEmpty());

    QVERIFY(SyncServer::instance()->start(contentFolder()));
    const HttpTest::Reply again = HttpTest::request(m_port, "GET", "/common/three.bin");
    QVERIFY2(again.complete, again.describe());
    QCOMPARE(again.body, m_threeThousand);
}

namespace {

// Bytes this process has read through system calls so far (files and sockets).
qint64 bytesReadByThisProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// A peer that resets the connection in the middle of a large answer ends it: the rest of the
// file is not read for nobody.
void tst_SyncServer::peerGoneEndsTheAnswer()
{
    const qint64 size = qint64(1) << 30;
    const QString path = contentFolder() + QStringLiteral("/common/large.bin");
    {
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(size)); // sparse: nothing to write, quick to read
    }
    const qint64 before = bytesReadByThisProcess();
    QVERIFY(before >= 0);
    {
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(peer.waitForConnected(5000));
        peer.write("GET /common/large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(peer.waitForReadyRead(10000));
        QVERIFY(peer.read(12).startsWith("HTTP/1.1 200"));
        // Closed with unread bytes and no lingering: the server's next writes fail.
        const linger abort{1, 0};
        QCOMPARE(::setsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
        peer.abort();
    }
    // The workers have ended once the server has stopped, this answer's among them.
    SyncServer::instance()->stop();
    const qint64 read = bytesReadByThisProcess() - before;
    QFile::remove(path);
    QVERIFY(SyncServer::instance()->start(contentFolder()));
    QVERIFY2(read < size / 4, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
}

// Quitting does not wait for the server's polls: a peer kept idle on its connection ends with
// the stop, long before the server would drop it as idle, and the port is closed.
void tst_SyncServer::stopDoesNotWaitForIdlePeers()
{
    HttpTest::Connection kept(m_port);
    const HttpTest::Reply first = kept.request("GET", "/common/three.bin");
    QVERIFY2(first.complete, first.describe());
    s_mainThread = pthread_self();
    s_pollsReturned = 0;
    s_pollsTimedOut = 0;
    s_countPolls = true;
    SyncServer::instance()->stop();
    s_countPolls = false;
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, m_port);
    const bool refused = !late.waitForConnected(5000);
    const bool keptClosed = kept.closedByPeer(5000);
    QVERIFY(SyncServer::instance()->start(contentFolder()));
    QVERIFY(refused);
    QVERIFY(keptClosed);
    // Each poll of the server's threads ended at once with the sockets shut down; none waited
    // out its time to see the stop.
    QVERIFY(s_pollsReturned.load() > 0);
    QCOMPARE(s_pollsTimedOut.load(), 0);
}

// zsync fetching 300 scattered changed blocks asks for up to 20 ranges a request and gets them
// in one multipart answer: its requests, counted by the server, are about the ranges over 20,
// over one kept connection.
void tst_SyncServer::zsyncScatteredEditsUseFewRequests()
{
    QTemporaryDir client;
    QVERIFY(client.isValid());
    const QString served = contentFolder() + QStringLiteral("/common/edited.bin");
    const int blocks = 4000;
    const QByteArray olderContent = FileTest::randomBytes(blocks * 2048 - 500, 8);
    QByteArray content = olderContent;
    QRandomGenerator generator(9);
    QSet<int> edited;
    while (edited.size() < 300)
        edited.insert(int(generator.bounded(blocks - 1)));
    for (const int block : edited)
        content[block * 2048 + int(generator.bounded(2048))] = char(content.at(block * 2048) ^ 0x5a);
    QVERIFY(content != olderContent);
    const QString olderFile = client.filePath(QStringLiteral("older.bin"));
    FileTest::writeFile(olderFile, olderContent);
    FileTest::writeFile(served, content);
    QVERIFY(makeZsyncFile(served, QStringLiteral("edited.bin"), {QByteArray("common/edited.bin")}));
    QVERIFY(runProgram(QStringLiteral("curl"),
                       {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("--max-time"), QStringLiteral("5"),
                        QStringLiteral("-o"), QStringLiteral("edited.bin.zsync"),
                        QStringLiteral("http://127.0.0.1:%1/common/edited.bin.zsync").arg(m_port)},
                       client.path()));

    const quint64 before = SyncServer::acceptedConnections();
    const quint64 requestsBefore = SyncServer::receivedRequests();
    QVERIFY(runProgram(QStringLiteral("zsync"),
                       {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("http://127.0.0.1:%1/").arg(m_port),
                        QStringLiteral("-i"), olderFile, QStringLiteral("-o"), QStringLiteral("out"),
                        QStringLiteral("edited.bin.zsync")},
                       client.path()));
    const quint64 connections = SyncServer::acceptedConnections() - before;
    const quint64 requests = SyncServer::receivedRequests() - requestsBefore;
    QVERIFY(runProgram(QStringLiteral("cmp"), {served, client.filePath(QStringLiteral("out"))}, client.path()));
    // At most 300 ranges (neighbouring edits make one), 20 a request: 15, and zsync cuts a batch
    // short now and then (14-15 seen); one range a request took 282.
    QVERIFY2(requests >= 1 && requests <= 20, qPrintable(QString::number(requests)));
    QVERIFY2(connections == 1, qPrintable(QString::number(connections)));
    QFile::remove(served);
    QFile::remove(served + QStringLiteral(".zsync"));
}

void tst_SyncServer::idlePeersDoNotStall_data()
{
    QTest::addColumn<QByteArray>("sent");

    QTest::newRow("connected, nothing sent") << QByteArray();
    QTest::newRow("half a request line") << QByteArray("GET /common/big.bin HT");
}

// 200 peers that hold their connections idle leave the server answering at once, and so it is
// after they go.
void tst_SyncServer::idlePeersDoNotStall()
{
    QFETCH(QByteArray, sent);

    HttpTest::IdlePeers peers(m_port, 200, sent);
    QCOMPARE(peers.size(), 200);
    const HttpTest::Reply during = HttpTest::request(m_port, "GET", "/common/big.bin", {}, 2000);
    QVERIFY2(during.complete, during.describe());
    QVERIFY(during.body == m_megabyte);

    peers.close();
    const HttpTest::Reply after = HttpTest::request(m_port, "GET", "/common/big.bin", {}, 2000);
    QVERIFY2(after.complete, after.describe());
    QVERIFY(after.body == m_megabyte);
}

// With more idle peers than workers the server still answers, once the time-outs have freed
// enough workers (a few rounds of the request time-out; the bound is generous).
void tst_SyncServer::thousandIdlePeersDoNotStopServing()
{
    HttpTest::IdlePeers peers(m_port, 1000);
    QCOMPARE(peers.size(), 1000);
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/big.bin", {}, 40000);
    QVERIFY2(reply.complete, reply.describe());
    QVERIFY(reply.body == m_megabyte);
}

// Peers of an earlier test that closed while the listener held them back are handed out as
// they close; they are not the next test's.
quint64 tst_SyncServer::acceptedOnceQuiet() const
{
    quint64 acceptedBefore = SyncServer::acceptedConnections();
    QElapsedTimer quiet;
    quiet.start();
    for (QElapsedTimer bound; !bound.isValid() || (quiet.elapsed() < 200 && bound.elapsed() < 10000);) {
        if (!bound.isValid())
            bound.start();
        QTest::qWait(20);
        if (SyncServer::acceptedConnections() != acceptedBefore) {
            acceptedBefore = SyncServer::acceptedConnections();
            quiet.restart();
        }
    }
    return acceptedBefore;
}

void tst_SyncServer::hostilePeersLeaveAControllerServed_data()
{
    QTest::addColumn<int>("idle");
    QTest::addColumn<int>("slow");
    QTest::addColumn<int>("notReading");
    QTest::addColumn<int>("halfClosed");

    QTest::newRow("1000 connected, nothing sent") << 1000 << 0 << 0 << 0;
    QTest::newRow("300 with half a request") << 0 << 300 << 0 << 0;
    QTest::newRow("300 not reading their answer") << 0 << 0 << 300 << 0;
    QTest::newRow("300 half-closed, not reading") << 0 << 0 << 0 << 300;
    QTest::newRow("1000 idle and 300 not reading") << 1000 << 0 << 300 << 0;
}

// Peers on other addresses of the network hold hundreds of connections: sending nothing,
// half a request, or a whole request whose 5 MB answer they never read (some of them with their
// sending side closed). Each kind comes from one address of its own. A controller on yet another
// address still gets its 1 MB file while they hold on: the peers that send nothing never reach a
// worker, and the others are cut down to a few connections each.
void tst_SyncServer::hostilePeersLeaveAControllerServed()
{
    QFETCH(int, idle);
    QFETCH(int, slow);
    QFETCH(int, notReading);
    QFETCH(int, halfClosed);

    const QString five = contentFolder() + QStringLiteral("/common/five.bin");
    if (!QFileInfo::exists(five))
        FileTest::writeFile(five, FileTest::randomBytes(5 * 1000 * 1000, 11));
    const QByteArray fetchFive = "GET /common/five.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const quint32 network = 0x7f000000; // 127.0.0.0
    const quint64 acceptedBefore = acceptedOnceQuiet();
    const quint64 cutBefore = SyncServer::instance()->cutConnections();

    HttpTest::IdlePeers idlePeers(m_port, idle, QByteArray(), network + 2);
    QCOMPARE(idlePeers.size(), idle);
    HttpTest::IdlePeers slowPeers(m_port, slow, "GET /common/big.bin HT", network + 3);
    QCOMPARE(slowPeers.size(), slow);
    HttpTest::IdlePeers readNothing(m_port, notReading, fetchFive, network + 4, 4096);
    QCOMPARE(readNothing.size(), notReading);
    HttpTest::IdlePeers halfClosedPeers(m_port, halfClosed, fetchFive, network + 5, 4096, true);
    QCOMPARE(halfClosedPeers.size(), halfClosed);

    // The bound is generous: the figure for this (within 1 s) is bench_syncserver's.
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/big.bin", {}, 15000, network + 9);
    QVERIFY2(reply.complete, reply.describe());
    QVERIFY(reply.body == m_megabyte);

    const quint64 accepted = SyncServer::acceptedConnections() - acceptedBefore;
    // Only the peers that sent something took a worker, and the controller.
    QVERIFY2(accepted <= quint64(slow + notReading + halfClosed + 1), qPrintable(QString::number(accepted)));
    if (slow + notReading + halfClosed > 0)
        QVERIFY(SyncServer::instance()->cutConnections() > cutBefore);
}

void tst_SyncServer::peersOnManyAddressesLeaveAControllerServed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("halfClose");

    const QByteArray fetchFive = "GET /common/five.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    QTest::newRow("half a request") << QByteArray("GET /common/big.bin HT") << false;
    QTest::newRow("not reading their answer") << fetchFive << false;
    QTest::newRow("half-closed, not reading") << fetchFive << true;
}

// Sixteen addresses hold 7 connections each, under the cap of one address, four times the
// server's workers. A controller still gets its file before the request time-out could have
// freed a single worker from them: their connections are cut once they stall.
void tst_SyncServer::peersOnManyAddressesLeaveAControllerServed()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, halfClose);

    const QString five = contentFolder() + QStringLiteral("/common/five.bin");
    if (!QFileInfo::exists(five))
        FileTest::writeFile(five, FileTest::randomBytes(5 * 1000 * 1000, 11));
    constexpr int addresses = 16;
    constexpr int each = 7;
    static_assert(each < PeerGuard::connectionsPerPeer);
    QVERIFY(addresses * each >= 4 * SyncServer::workerCount());
    acceptedOnceQuiet();
    const quint64 cutBefore = SyncServer::instance()->cutConnections();

    QElapsedTimer sinceThePeers;
    sinceThePeers.start();
    std::vector<std::unique_ptr<HttpTest::IdlePeers>> peers;
    for (int address = 0; address < addresses; ++address) {
        peers.push_back(std::make_unique<HttpTest::IdlePeers>(m_port, each, sent, 0x7f000a00u + quint32(address + 1),
                                                               4096, halfClose));
        QCOMPARE(peers.back()->size(), each);
    }
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/big.bin", {}, 15000, 0x7f000009u);
    const qint64 elapsed = sinceThePeers.elapsed();
    QVERIFY2(reply.complete, reply.describe());
    QVERIFY(reply.body == m_megabyte);
    QVERIFY2(elapsed < SyncServer::requestTimeoutMs, qPrintable(QString::number(elapsed)));
    QVERIFY(SyncServer::instance()->cutConnections() > cutBefore);
}

// Three hundred addresses each send a byte of a request every half second, too often for any
// of them to look idle, and connect again when cut. A controller still gets its file well before
// the request time-out: their requests are cut once they have not arrived whole for a while.
void tst_SyncServer::tricklingPeersLeaveAControllerServed()
{
    constexpr int addresses = 300;
    acceptedOnceQuiet();
    const quint64 cutBefore = SyncServer::instance()->cutConnections();
    // 127.0.20.1 and on.
    HttpTest::TricklePeers peers(m_port, addresses, 0x7f001401u, 500);
    QCOMPARE(peers.size(), addresses);
    QElapsedTimer sinceThePeers;
    sinceThePeers.start();
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/big.bin", {}, 15000, 0x7f000009u);
    const qint64 elapsed = sinceThePeers.elapsed();
    QVERIFY2(reply.complete, reply.describe());
    QVERIFY(reply.body == m_megabyte);
    qInfo("the controller's file came %lld ms after the trickling peers", elapsed);
    QVERIFY2(elapsed < SyncServer::requestTimeoutMs, qPrintable(QString::number(elapsed)));
    QVERIFY(SyncServer::instance()->cutConnections() > cutBefore);
}

// With no controller syncing, the running server holds a few dozen threads, not hundreds.
void tst_SyncServer::threadsOnDemand()
{
    SyncServer::instance()->stop();
    const int before = ThreadTest::threadCount();
    QVERIFY(SyncServer::instance()->start(contentFolder()));
    const int added = ThreadTest::threadCount() - before;
    QVERIFY2(added <= 40, qPrintable(QString::number(added)));
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/three.bin");
    QVERIFY2(reply.complete, reply.describe());
    QCOMPARE(reply.body, m_threeThousand);
}

void tst_SyncServer::workerCount_data()
{
    QTest::addColumn<int>("syncs");
    QTest::addColumn<int>("workers");

    const int idle = SyncServer::spareWorkers;
    QTest::newRow("zero syncs") << 0 << 1 + idle;
    QTest::newRow("negative syncs") << -3 << 1 + idle;
    QTest::newRow("default") << 4 << 4 + idle;
    QTest::newRow("more than the library makes") << 100000 << SyncServer::maxSimultaneousSyncs + idle;
}

// The library gets the simultaneous syncs (at least one) plus the spare workers, and
// the server answers.
void tst_SyncServer::workerCount()
{
    QFETCH(int, syncs);
    QFETCH(int, workers);

    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, syncs);
    QCOMPARE(SyncServer::workerCount(), workers);
    restart();
    QCOMPARE(SyncServer::instance()->option("num_threads"), std::to_string(workers));
    const HttpTest::Reply reply = HttpTest::request(m_port, "GET", "/common/three.bin");
    QVERIFY2(reply.complete, reply.describe());
    QCOMPARE(reply.body, m_threeThousand);
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 4);
    restart();
}

// The box names the configured port; no server and no handler are left behind.
void tst_SyncServer::portInUse()
{
    SyncServer::instance()->stop();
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
    QCOMPARE(prompt.shown.at(0).informativeText,
             QStringLiteral("Until it runs, the controllers cannot fetch their files from this program: Sync tries the "
                            "port again when it starts."));
    QVERIFY(!SyncServer::instance()->isRunning());
    QCOMPARE(SyncServer::instance()->handlerCount(), 0);

    // A failed restart also takes down the server that ran before.
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(m_port));
    QVERIFY(SyncServer::instance()->start(contentFolder()));
    QCOMPARE(SyncServer::instance()->handlerCount(), 2);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(taken.serverPort()));
    QVERIFY(!SyncServer::instance()->start(contentFolder()));
    QVERIFY(!SyncServer::instance()->isRunning());
    QCOMPARE(SyncServer::instance()->handlerCount(), 0);
    QCOMPARE(prompt.shown.size(), 2);
}

QTEST_GUILESS_MAIN(tst_SyncServer)
#include "tst_syncserver.moc"
