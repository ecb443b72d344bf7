// The sync server beside Debian's nginx serving the same folder on another loopback port, under
// one load of 100 concurrent connections (HTTP/1.1, each reused while the server keeps it open):
// requests per second for whole 1 MB files and for zsync's 2048-byte range requests, and for
// whole files while hostile peers hold 1300 connections. Like nginx, the sync server runs in a
// process of its own (this program started again with --serve).
//
// Fair to both: the servers run on cores of their own (--server-cores, the last 4 by default),
// the load on others (--client-cores, the 8 before them), so that civetweb's hundred threads do
// not take the load generator's time as they did when both shared every core. The load is wrk
// (Debian's, installed by scripts/setup.sh) with one thread per two client cores; without it, or
// with --load own, the bench's own blocking clients, each from an address of its own. The two
// servers run alternately, one pair after the other (which one goes first alternates too), and
// the ratio is taken in each pair: median and range over the pairs (--runs, 5 by default).
//
// Each server is set up as it would be for this job:
// - the sync server with the worker threads the program gives it for 100 simultaneous syncs
//   (100 + 24, see SyncServer), since civetweb gives each connection a thread of its own;
// - nginx as Debian ships it (sendfile, tcp_nopush, no open-file cache, no access log, no
//   listing) with as many worker processes as the servers have cores (--nginx-workers N), each
//   multiplexing up to 1024 connections; keepalive_requests raised so that it closes none.
// Under each figure the bench prints the busy cores of each server and of the load, and the
// server's CPU time per request.
//
// The hostile row: before each load, 1000 connections from 127.0.2.1 that send nothing and 300
// from 127.0.2.2 that ask for a 5 MB file and never read (4 KB receive buffers) are opened, and
// one controller from 127.0.3.1 fetches a whole 1 MB file on a new connection: its time is
// printed (goal at most 1 s), then the load runs beside them: always the bench's own clients,
// each from an address of its own as controllers are, since the sync server cuts an address
// with more than 8 connections down while its workers are short (PeerGuard), and wrk makes all
// its connections from 127.0.0.1. Against the same clients without the peers (--only whole
// --load own) the ratio is about the same, so what the row shows of the peers is the fetch time.
//
// Where the sync server's time goes on 2 KB ranges (perf record on the server process under
// wrk, Release): about 86% in the kernel (again on 2026-12-24 with -e cpu-clock: 27% in
// finish_task_switch, and 12% waking the client inside our send, which nginx pays too; worker
// affinity and SCHED_BATCH changed nothing, see docs/benchmarks.md). A third of all samples is the thread switch of poll()
// (finish_task_switch under schedule_hrtimeout_range): civetweb's worker of a connection sleeps
// in poll() after each answer and is woken for the next request, so the server switches
// threads every two or three requests, while nginx's four processes take many requests a
// wake-up (perf stat: 60,000 context switches a second against nginx's 2,300, one in eighty
// requests). The
// send of the answer (loopback TCP, the same for both) is a fifth, the recv of the request 7%;
// open, fstat, pread and close 17%; civetweb's header parsing, the range code and the answer's
// formatting together a few percent, and no allocation shows. One pread and one send carry a range answer, header and
// bytes in one segment (nginx: writev and sendfile). The switch a request is how civetweb 1.15
// works, a thread per connection, and cannot be removed from outside it; an open-file cache
// would save the open and close, but files are replaced while they are served and a cached
// descriptor keeps a replaced file on disk, so there is none.
//
// Figures on the 32-core VM, shared and loaded (load average 45-52), Release, 5 pairs:
//   see docs/benchmarks.md.
//
// --only zsync instead runs Debian's zsync client to update a 200 MB file with 1% of its blocks
// changed (made in a temporary folder), from each server in turn, and prints the requests and
// connections it took (the sync server's counts, nginx's access log) and its wall time, median
// of the runs. 516 of 48,829 blocks changed (Release, 32-core VM, medians of 5-7, three
// invocations): one range an answer, as before, 510 requests over 20 connections; with
// multipart answers 26 requests over 1 connection, as nginx (1.00x), wall time 0.97-1.01x
// nginx's 1.14-1.38 s (the zsync client's own work is most of it).
//
// The trickling row: 300 peers from addresses of their own (127.0.20.1 and on) each send one
// more byte of a request that never ends every half second, and connect again when cut; a
// controller's GET of a whole 1 MB file is timed as they come and again 2 s later (goal at most
// 1 s), beside the same on nginx, and the ratio of the two times is taken in each pair.
//
//   bench_syncserver [--clients N] [--runs R] [--only whole|ranges|hostile|trickle|zsync] [--nginx-workers N|auto]
//                    [--server-cores LIST] [--client-cores LIST] [--load wrk|own]
//   bench_syncserver --serve PORT SYNCS FOLDER   (the server process; ends when its input closes)

#include "sync/syncpreferences.h"
#include "sync/syncserver.h"
#include "sync/zsynccontrolfile.h"

#include "httptesthelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <memory>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr int fileCount = 32;
constexpr int fileSize = 1000 * 1000;
constexpr int rangeSize = 2048;
constexpr int wholeRequestsPerClient = 100;
constexpr int rangeRequestsPerClient = 5000;
constexpr int nginxConnections = 1024;

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// From source (host order), a loopback address: each client is a controller of its own address,
// as on a site network.
int connectTo(quint16 port, quint32 source = INADDR_LOOPBACK, int receiveBuffer = 0)
{
    // Not inherited by wrk, whose event loop takes descriptors below a bound of its own only.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (source != INADDR_LOOPBACK) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(source);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

quint32 clientAddress(int index)
{
    return 0x7f000100u + quint32(1 + index % 250); // 127.0.1.x
}

// One client: its requests one after the other, on one connection while the server keeps it.
struct Client
{
    quint16 port;
    int index;
    bool ranges;
    long long bytes = 0;
    long long requests = 0;
    int failures = 0;

    void run()
    {
        int fd = -1;
        std::vector<char> buffer(256 * 1024);
        const int requests = ranges ? rangeRequestsPerClient : wholeRequestsPerClient;
        QRandomGenerator generator{quint32(index)};
        for (int r = 0; r < requests; ++r) {
            if (fd < 0 && (fd = connectTo(port, clientAddress(index))) < 0) {
                ++failures;
                continue;
            }
            const int file = (index + r) % fileCount;
            std::string request = "GET /common/file" + std::to_string(file) + ".bin HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            if (ranges) {
                const int block = int(generator.bounded(fileSize / rangeSize));
                request += "Range: bytes=" + std::to_string(block * rangeSize) + "-"
                    + std::to_string(block * rangeSize + rangeSize - 1) + "\r\n";
            }
            request += "\r\n";
            bool keep = false;
            if (!exchange(fd, request, buffer, keep)) {
                ++failures;
                keep = false;
            }
            if (!keep) {
                close(fd);
                fd = -1;
            }
        }
        if (fd >= 0)
            close(fd);
    }

    // Sends the request and reads the whole reply; keep: the server keeps the connection.
    bool exchange(int fd, const std::string &request, std::vector<char> &buffer, bool &keep)
    {
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
            return false;
        std::string head;
        size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos) {
            const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                return false;
            head.append(buffer.data(), size_t(n));
            headEnd = head.find("\r\n\r\n");
        }
        std::string lower = head.substr(0, headEnd);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(tolower(c)); });
        if (lower.compare(0, 12, "http/1.1 200") != 0 && lower.compare(0, 12, "http/1.1 206") != 0)
            return false;
        const size_t lengthAt = lower.find("content-length:");
        if (lengthAt == std::string::npos)
            return false;
        const long long length = atoll(lower.c_str() + lengthAt + 15);
        keep = lower.find("connection: close") == std::string::npos;
        long long received = (long long)(head.size() - headEnd - 4);
        while (received < length) {
            const ssize_t n = recv(fd, buffer.data(), size_t(std::min<long long>((long long)buffer.size(), length - received)), 0);
            if (n <= 0)
                return false;
            received += n;
        }
        bytes += length;
        ++requests;
        return received == length;
    }
};

struct Load
{
    double bytesPerSecond = 0;
    double requestsPerSecond = 0;
    double clientCpuSeconds = 0;
    double serverCpuSeconds = 0;
    int failures = 0;
};

double processCpuSeconds(qint64 pid);

// CPU time of the process pid and of its children (nginx's workers), from /proc.
double cpuSeconds(qint64 pid)
{
    double seconds = processCpuSeconds(pid);
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                seconds += processCpuSeconds(child.trimmed().toLongLong());
        }
    }
    return seconds;
}

double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold spaces: utime and stime are 14 and 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Load runLoad(quint16 port, qint64 serverPid, int clients, bool ranges)
{
    std::vector<Client> state;
    for (int i = 0; i < clients; ++i)
        state.push_back(Client{port, i, ranges});
    std::vector<std::thread> threads;
    const double clientCpu = ownCpuSeconds();
    const double serverCpu = cpuSeconds(serverPid);
    QElapsedTimer timer;
    timer.start();
    for (Client &client : state)
        threads.emplace_back([&client] { client.run(); });
    for (std::thread &thread : threads)
        thread.join();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    Load load;
    load.clientCpuSeconds = ownCpuSeconds() - clientCpu;
    load.serverCpuSeconds = cpuSeconds(serverPid) - serverCpu;
    long long bytes = 0;
    for (const Client &client : state) {
        bytes += client.bytes;
        load.requestsPerSecond += double(client.requests);
        load.failures += client.failures;
    }
    load.bytesPerSecond = double(bytes) / seconds;
    load.requestsPerSecond /= seconds;
    load.clientCpuSeconds /= seconds;
    load.serverCpuSeconds /= seconds;
    return load;
}

bool waitForPort(quint16 port)
{
    for (int i = 0; i < 500; ++i) {
        const int fd = connectTo(port);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// nginx as a child of ours in the foreground, serving folder on port; false when it does not run.
// accessLog: a file nginx writes each request's connection number to (none: no log).
bool startNginx(QProcess &nginx, const QString &prefix, const QString &folder, quint16 port, const QString &workers,
                const QString &accessLog = QString(), const QString &cores = QString())
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
    if (program.isEmpty())
        return false;
    const passwd *user = getpwuid(geteuid());
    const QString config = prefix + QStringLiteral("/nginx.conf");
    const QString temp = prefix + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    QFile::remove(config);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(
                   "user %1;\nworker_processes %6;\ndaemon off;\npid %2/nginx.pid;\nerror_log %2/error.log;\n"
                   "events { worker_connections %7; }\n"
                   "http {\n  sendfile on;\n  tcp_nopush on;\n  %8\n  keepalive_requests 1000000;\n"
                   "  default_type application/octet-stream;\n"
                   "  client_body_temp_path %3; proxy_temp_path %3; fastcgi_temp_path %3; uwsgi_temp_path %3; scgi_temp_path %3;\n"
                   "  server { listen 127.0.0.1:%4; root %5; autoindex off; }\n}\n")
                   .arg(QString::fromLocal8Bit(user ? user->pw_name : "nobody"), prefix, temp)
                   .arg(port)
                   .arg(folder)
                   .arg(workers)
                   .arg(nginxConnections)
                   .arg(accessLog.isEmpty() ? QStringLiteral("access_log off;")
                                            : QStringLiteral("log_format counted '$connection';\n  access_log %1 counted;").arg(accessLog))
                   .toUtf8());
    file.close();
    nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments = {QStringLiteral("-e"), prefix + QStringLiteral("/error.log"), QStringLiteral("-p"), prefix,
                             QStringLiteral("-c"), config};
    if (cores.isEmpty()) {
        nginx.start(program, arguments);
    } else {
        // taskset runs nginx in its own process: the pid is nginx's master.
        arguments = QStringList{QStringLiteral("-c"), cores, program} + arguments;
        nginx.start(QStringLiteral("taskset"), arguments);
    }
    return nginx.waitForStarted() && waitForPort(port);
}

double median(const std::vector<Load> &loads, double Load::*field)
{
    std::vector<double> values;
    for (const Load &load : loads)
        values.push_back(load.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The server's port and worker count, set by the bench rather than read from the settings.
class BenchPreferences : public SyncPreferences
{
public:
    QString serverAddress() const override { return QString(); }
    int serverPort() const override { return port; }
    int simultaneousSyncs() const override { return syncs; }
    QTime activationTime() const override { return QTime(); }

    int port = 0;
    int syncs = 4;
};

BenchPreferences benchPreferences;


// One zsync update of a 200 MB file with 1% of its blocks changed, scattered, from each server:
// the requests and connections it took (the sync server's own counts; nginx's access log of
// connection numbers) and the wall time of the zsync client, median of runs. The sync server
// runs in this process for its counts.
struct ZsyncRun
{
    quint64 requests = 0;
    quint64 connections = 0;
    double seconds = 0;
    bool ok = false;
};

constexpr qint64 zsyncFileSize = 200LL * 1000 * 1000;

bool runZsync(const QString &folder, const QString &older, const QString &control, quint16 port, double &seconds)
{
    QFile::remove(folder + QStringLiteral("/out"));
    QProcess zsync;
    zsync.setWorkingDirectory(folder);
    zsync.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    zsync.start(QStringLiteral("zsync"), {QStringLiteral("-q"), QStringLiteral("-u"),
                                          QStringLiteral("http://127.0.0.1:%1/common/").arg(port), QStringLiteral("-i"),
                                          older, QStringLiteral("-o"), QStringLiteral("out"), control});
    const bool finished = zsync.waitForFinished(600000) && zsync.exitStatus() == QProcess::NormalExit
        && zsync.exitCode() == 0;
    seconds = double(timer.nsecsElapsed()) / 1e9;
    return finished && QFileInfo(folder + QStringLiteral("/out")).size() == zsyncFileSize;
}

QSet<QByteArray> loggedConnections(const QString &log, qint64 &lines)
{
    QFile file(log);
    QSet<QByteArray> connections;
    lines = 0;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                connections.insert(line);
                ++lines;
            }
        }
    }
    return connections;
}

int compareZsync(const QString &rootFolder, int runs)
{
    const QString content = rootFolder + QStringLiteral("/zsynccontent");
    const QString client = rootFolder + QStringLiteral("/zsyncclient");
    QDir().mkpath(content + QStringLiteral("/common"));
    QDir().mkpath(client);
    const QString served = content + QStringLiteral("/common/update.bin");
    const QString older = client + QStringLiteral("/older.bin");
    const int block = Zsync::blockSize(zsyncFileSize);
    const qint64 blocks = (zsyncFileSize + block - 1) / block;
    {
        QRandomGenerator generator(67);
        QByteArray bytes(64 * block, Qt::Uninitialized);
        QFile newer(served);
        QFile old(older);
        if (!newer.open(QIODevice::WriteOnly) || !old.open(QIODevice::WriteOnly))
            return 1;
        // Each block changed with a chance of 1%: scattered over the file.
        qint64 changed = 0;
        for (qint64 written = 0; written < zsyncFileSize; written += bytes.size()) {
            generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            const qint64 size = std::min<qint64>(bytes.size(), zsyncFileSize - written);
            old.write(bytes.constData(), size);
            for (qint64 at = 0; at < size; at += block) {
                if (generator.bounded(100) == 0) {
                    bytes[int(at)] = char(bytes.at(int(at)) ^ 0x5a);
                    ++changed;
                }
            }
            newer.write(bytes.constData(), size);
        }
        printf("zsync update of a %lld MB file: %lld of %lld blocks of %d bytes changed\n",
               static_cast<long long>(zsyncFileSize / 1000000), static_cast<long long>(changed),
               static_cast<long long>(blocks), block);
    }
    if (!makeZsyncFile(served, QStringLiteral("update.bin"), {QByteArray("update.bin")})) {
        fprintf(stderr, "bench_syncserver: cannot write the control file\n");
        return 1;
    }
    const QString control = served + QStringLiteral(".zsync");

    benchPreferences.port = freePort();
    benchPreferences.syncs = 4;
    SyncPreferences::setInstance(&benchPreferences);
    if (!SyncServer::instance()->start(content)) {
        fprintf(stderr, "bench_syncserver: the sync server did not start\n");
        return 1;
    }
    const quint16 nginxPort = freePort();
    const QString log = rootFolder + QStringLiteral("/zsyncnginx/access.log");
    QProcess nginx;
    const bool withNginx = startNginx(nginx, rootFolder + QStringLiteral("/zsyncnginx"), content, nginxPort,
                                      QStringLiteral("auto"), log);
    std::vector<ZsyncRun> ours;
    std::vector<ZsyncRun> theirs;
    for (int run = 0; run < runs; ++run) {
        ZsyncRun our;
        const quint64 requests = SyncServer::receivedRequests();
        const quint64 connections = SyncServer::acceptedConnections();
        our.ok = runZsync(client, older, control, benchPreferences.port, our.seconds);
        our.requests = SyncServer::receivedRequests() - requests;
        our.connections = SyncServer::acceptedConnections() - connections;
        ours.push_back(our);
        if (withNginx) {
            ZsyncRun their;
            QFile::resize(log, 0);
            their.ok = runZsync(client, older, control, nginxPort, their.seconds);
            // nginx writes a request's line when it is done; the last one may follow the close.
            QThread::msleep(200);
            qint64 lines = 0;
            their.connections = quint64(loggedConnections(log, lines).size());
            their.requests = quint64(lines);
            theirs.push_back(their);
        }
    }
    SyncServer::instance()->stop();
    if (withNginx) {
        nginx.terminate();
        nginx.waitForFinished(10000);
    }
    const auto medianOf = [](std::vector<ZsyncRun> runsOf) {
        std::sort(runsOf.begin(), runsOf.end(), [](const ZsyncRun &a, const ZsyncRun &b) { return a.seconds < b.seconds; });
        return runsOf[runsOf.size() / 2];
    };
    const ZsyncRun our = medianOf(ours);
    bool ok = std::all_of(ours.begin(), ours.end(), [](const ZsyncRun &r) { return r.ok; });
    printf("  sync server: %llu requests over %llu connections, %.2f s (median of %d)\n",
           static_cast<unsigned long long>(our.requests), static_cast<unsigned long long>(our.connections), our.seconds,
           runs);
    if (withNginx) {
        const ZsyncRun their = medianOf(theirs);
        ok = ok && std::all_of(theirs.begin(), theirs.end(), [](const ZsyncRun &r) { return r.ok; });
        printf("  nginx:       %llu requests over %llu connections, %.2f s\n",
               static_cast<unsigned long long>(their.requests), static_cast<unsigned long long>(their.connections),
               their.seconds);
        printf("  ratio: requests %.2fx (goal at most 1.1x), wall time %.2fx (goal at most 1.0x)\n",
               double(our.requests) / double(std::max<quint64>(1, their.requests)), our.seconds / their.seconds);
    } else {
        printf("nginx is not installed (or did not start): only the sync server is measured\n");
    }
    if (!ok)
        printf("  (some zsync runs failed)\n");
    QFile::remove(served);
    QFile::remove(older);
    QFile::remove(client + QStringLiteral("/out"));
    return ok ? 0 : 1;
}


int cpuCount()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// "28-31" or "0,2,4-6".
std::vector<int> parseCores(const QString &text)
{
    std::vector<int> cores;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        const int first = ends.at(0).toInt(&firstOk);
        const int last = ends.size() == 2 ? ends.at(1).toInt(&lastOk) : first;
        if (!firstOk || (ends.size() == 2 && !lastOk) || ends.size() > 2 || first < 0 || last < first || last >= CPU_SETSIZE)
            return {};
        for (int core = first; core <= last; ++core)
            cores.push_back(core);
    }
    return cores;
}

// This thread and those it starts run on cores only.
bool pinTo(const std::vector<int> &cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : cores)
        CPU_SET(core, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}


// wrk's script for a load: a random file of the 32, and with ranges a random aligned 2048 bytes
// of it.
QString writeWrkScript(const QString &folder, bool ranges)
{
    const QString path = folder + (ranges ? QStringLiteral("/ranges.lua") : QStringLiteral("/whole.lua"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("math.randomseed(%1)\n"
                              "request = function()\n"
                              "  local path = \"/common/file\" .. math.random(0, %2) .. \".bin\"\n")
                   .arg(ranges ? 11 : 7)
                   .arg(fileCount - 1)
                   .toUtf8());
    if (ranges) {
        file.write(QStringLiteral("  local at = math.random(0, %1) * %2\n"
                                  "  return wrk.format(\"GET\", path, {[\"Range\"] = \"bytes=\" .. at .. \"-\" .. (at + %3)})\n")
                       .arg(fileSize / rangeSize - 1)
                       .arg(rangeSize)
                       .arg(rangeSize - 1)
                       .toUtf8());
    } else {
        file.write("  return wrk.format(\"GET\", path)\n");
    }
    file.write("end\n");
    return path;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One load by wrk on the client cores: its threads, connections and seconds.
Load runWrk(quint16 port, qint64 serverPid, int clients, bool ranges, const QString &script, const QString &cores)
{
    constexpr int seconds = 4;
    const int threads = std::max(1, int(parseCores(cores).size()) / 2);
    QProcess wrk;
    const double clientCpu = childrenCpuSeconds();
    const double serverCpu = cpuSeconds(serverPid);
    wrk.start(QStringLiteral("taskset"),
              {QStringLiteral("-c"), cores, QStringLiteral("wrk"), QStringLiteral("-t%1").arg(threads),
               QStringLiteral("-c%1").arg(clients), QStringLiteral("-d%1s").arg(seconds), QStringLiteral("-s"), script,
               QStringLiteral("http://127.0.0.1:%1/").arg(port)});
    Load load;
    if (!wrk.waitForFinished((seconds + 30) * 1000) || wrk.exitCode() != 0) {
        load.failures = 1;
        return load;
    }
    load.serverCpuSeconds = (cpuSeconds(serverPid) - serverCpu) / seconds;
    load.clientCpuSeconds = (childrenCpuSeconds() - clientCpu) / seconds;
    const QString output = QString::fromUtf8(wrk.readAllStandardOutput());
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("Requests/sec:")))
            load.requestsPerSecond = trimmed.mid(13).trimmed().toDouble();
        else if (trimmed.startsWith(QLatin1String("Non-2xx or 3xx responses:")) || trimmed.startsWith(QLatin1String("Socket errors:"))) {
            load.failures += 1;
            fprintf(stderr, "    wrk on port %u: %s\n", unsigned(port), qPrintable(trimmed));
        }
    }
    load.bytesPerSecond = load.requestsPerSecond * (ranges ? rangeSize : fileSize);
    if (load.requestsPerSecond <= 0)
        load.failures += 1;
    return load;
}

// Peers that are no controller, held open while a load runs: connections from one address that
// send nothing, and from another clients that ask for a 5 MB file and never read it.
class HostilePeers
{
public:
    static constexpr int idle = 1000;
    static constexpr int notReading = 300;

    explicit HostilePeers(quint16 port)
    {
        const std::string request = "GET /common/five.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (int i = 0; i < idle + notReading; ++i) {
            const bool reads = i < idle;
            const int fd = connectTo(port, reads ? 0x7f000201u : 0x7f000202u, reads ? 0 : 4096);
            if (fd < 0)
                continue;
            if (!reads)
                send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            m_fds.push_back(fd);
        }
    }
    ~HostilePeers()
    {
        for (const int fd : m_fds)
            close(fd);
    }

private:
    std::vector<int> m_fds;
};

// The trickling row's crowd of slow peers, each below any per-address bound.
constexpr int tricklingPeers = 300;
constexpr int trickleIntervalMs = 500;
constexpr quint32 firstTricklingAddress = 0x7f001401u;

// The seconds one controller of an address of its own takes to GET a whole 1 MB file on a new
// connection; 99 when it fails.
double controllerGet(quint16 port)
{
    QElapsedTimer timer;
    timer.start();
    const int fd = connectTo(port, 0x7f000301u);
    if (fd < 0)
        return 99;
    timeval bound{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    Client client{port, 0, false};
    std::vector<char> buffer(256 * 1024);
    bool keep = false;
    const bool ok = client.exchange(fd, "GET /common/file0.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", buffer, keep);
    close(fd);
    return ok ? double(timer.nsecsElapsed()) / 1e9 : 99;
}

} // namespace

// The server process: serves folder on port with the worker count of syncs simultaneous syncs
// until its standard input closes.
int serve(quint16 port, int syncs, const QString &folder)
{
    benchPreferences.port = port;
    benchPreferences.syncs = syncs;
    SyncPreferences::setInstance(&benchPreferences);
    if (!SyncServer::instance()->start(folder))
        return 1;
    printf("serving\n");
    fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    SyncServer::instance()->stop();
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The port and worker preferences are set for this run only.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraBench"));
    if (app.arguments().size() == 5 && app.arguments().at(1) == QLatin1String("--serve"))
        return serve(quint16(app.arguments().at(2).toUInt()), app.arguments().at(3).toInt(), app.arguments().at(4));
    int clients = 100;
    int runs = 5;
    QString only;
    QString nginxWorkers = QStringLiteral("auto");
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--clients"))
            clients = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--nginx-workers"))
            nginxWorkers = arguments.at(i + 1);
        else if (arguments.at(i) == QLatin1String("--only"))
            only = arguments.at(i + 1);
    }

    QTemporaryDir root;
    if (only == QLatin1String("zsync"))
        return compareZsync(root.path(), runs);
    const QString content = root.filePath(QStringLiteral("content"));
    QDir().mkpath(content + QStringLiteral("/common"));
    QRandomGenerator generator(2026);
    QByteArray bytes(fileSize, Qt::Uninitialized);
    for (int i = 0; i < fileCount; ++i) {
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QFile file(content + QStringLiteral("/common/file%1.bin").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            fprintf(stderr, "bench_syncserver: cannot write the content\n");
            return 1;
        }
    }

    // The servers on cores of their own, the clients on others.
    QString serverCores = QStringLiteral("%1-%2").arg(std::max(0, cpuCount() - 4)).arg(cpuCount() - 1);
    QString clientCores = QStringLiteral("%1-%2").arg(std::max(0, cpuCount() - 12)).arg(std::max(0, cpuCount() - 5));
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--server-cores"))
            serverCores = arguments.at(i + 1);
        else if (arguments.at(i) == QLatin1String("--client-cores"))
            clientCores = arguments.at(i + 1);
    }
    const std::vector<int> serverSet = parseCores(serverCores);
    const std::vector<int> clientSet = parseCores(clientCores);
    if (serverSet.empty() || clientSet.empty() || !pinTo(clientSet)) {
        fprintf(stderr, "bench_syncserver: cannot use the cores %s and %s\n", qPrintable(serverCores),
                qPrintable(clientCores));
        return 1;
    }
    if (nginxWorkers == QLatin1String("auto"))
        nginxWorkers = QString::number(serverSet.size());
    // wrk where it is installed, else the bench's own blocking clients (--load own chooses them).
    bool useWrk = !QStandardPaths::findExecutable(QStringLiteral("wrk")).isEmpty();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--load"))
            useWrk = useWrk && arguments.at(i + 1) != QLatin1String("own");
    }
    const QString rangeScript = writeWrkScript(root.path(), true);
    const QString wholeScript = writeWrkScript(root.path(), false);
    raiseDescriptorLimit();
    {
        // What the hostile peers that never read ask for.
        QByteArray five(5 * fileSize, Qt::Uninitialized);
        generator.fillRange(reinterpret_cast<quint32 *>(five.data()), five.size() / 4);
        QFile file(content + QStringLiteral("/common/five.bin"));
        if (!file.open(QIODevice::WriteOnly) || file.write(five) != five.size()) {
            fprintf(stderr, "bench_syncserver: cannot write the content\n");
            return 1;
        }
    }

    // One sync per concurrent controller, as the preference would be set for 100 controllers.
    benchPreferences.syncs = clients;
    SyncPreferences::setInstance(&benchPreferences);
    const int workers = SyncServer::workerCount();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A port free when probed may be another program's by the time the server binds it, on a
    // machine busy with connections: another port then.
    quint16 ourPort = 0;
    for (int attempt = 0; attempt < 3 && ourPort == 0; ++attempt) {
        const quint16 port = freePort();
        server.start(QStringLiteral("taskset"), {QStringLiteral("-c"), serverCores, app.applicationFilePath(),
                                                 QStringLiteral("--serve"), QString::number(port),
                                                 QString::number(clients), content});
        if (server.waitForStarted() && server.waitForReadyRead(30000) && server.readLine().trimmed() == "serving")
            ourPort = port;
        else
            server.waitForFinished(10000);
    }
    if (ourPort == 0) {
        fprintf(stderr, "bench_syncserver: the sync server did not start\n");
        return 1;
    }
    const quint16 nginxPort = freePort();
    QProcess nginx;
    const bool withNginx = startNginx(nginx, root.filePath(QStringLiteral("nginx")), content, nginxPort, nginxWorkers,
                                      QString(), serverCores);
    if (!withNginx)
        printf("nginx is not installed (or did not start): only the sync server is measured\n");

    printf("%d concurrent connections (%s) on cores %s; servers on cores %s; %d pairs, alternated\n"
           "sync server with %d worker threads, nginx with %s worker processes\n",
           clients, useWrk ? "wrk, from 127.0.0.1; with hostile peers the bench's own" : "the bench's clients, each from an address of its own",
           qPrintable(clientCores), qPrintable(serverCores), runs, workers, qPrintable(nginxWorkers));
    enum Kind { Whole, Ranges, Hostile };
    for (const Kind kind : {Whole, Ranges, Hostile}) {
        const char *name = kind == Whole ? "whole" : kind == Ranges ? "ranges" : "hostile";
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        std::vector<Load> ours;
        std::vector<Load> theirs;
        std::vector<double> ratios;
        std::vector<double> ourGets;
        std::vector<double> theirGets;
        int failures = 0;
        const auto measure = [&](quint16 port, qint64 pid, std::vector<Load> &loads, std::vector<double> &gets) {
            std::unique_ptr<HostilePeers> hostile;
            if (kind == Hostile) {
                hostile = std::make_unique<HostilePeers>(port);
                gets.push_back(controllerGet(port));
            }
            // wrk's connections all come from 127.0.0.1, as no hundred controllers do; the sync
            // server's guard cuts such an address down while hostile peers take its workers.
            loads.push_back(useWrk && kind != Hostile ? runWrk(port, pid, clients, kind == Ranges, kind == Ranges ? rangeScript : wholeScript,
                                            clientCores)
                                   : runLoad(port, pid, clients, kind == Ranges));
            failures += loads.back().failures;
        };
        for (int run = 0; run < runs; ++run) {
            // Alternated, so that neither server always runs on a machine the other warmed.
            if (withNginx && run % 2 == 1)
                measure(nginxPort, nginx.processId(), theirs, theirGets);
            measure(ourPort, server.processId(), ours, ourGets);
            if (withNginx && run % 2 == 0)
                measure(nginxPort, nginx.processId(), theirs, theirGets);
            if (withNginx)
                ratios.push_back(ours.back().requestsPerSecond / std::max(1.0, theirs.back().requestsPerSecond));
        }
        const char *what = kind == Whole ? "whole 1 MB files" : kind == Ranges ? "2048-byte ranges" : "whole, hostile peers";
        const double ourRate = median(ours, &Load::requestsPerSecond);
        printf("  %-20s sync server %9.0f requests/s (%.0f MB/s)", what, ourRate,
               median(ours, &Load::bytesPerSecond) / 1e6);
        if (withNginx) {
            std::sort(ratios.begin(), ratios.end());
            printf("   nginx %9.0f requests/s   ratio %.2fx (%.2f-%.2f; goal at least 1.0x)",
                   median(theirs, &Load::requestsPerSecond), ratios[ratios.size() / 2], ratios.front(), ratios.back());
        }
        const auto failedRuns = [](const std::vector<Load> &loads) {
            return int(std::count_if(loads.begin(), loads.end(), [](const Load &load) { return load.failures > 0; }));
        };
        if (failures)
            printf("\n    runs with failed requests or socket errors: sync server %d of %d, nginx %d of %d",
                   failedRuns(ours), runs, failedRuns(theirs), runs);
        printf("\n");
        if (kind == Hostile) {
            const auto middle = [](std::vector<double> values) {
                std::sort(values.begin(), values.end());
                return values.empty() ? -1.0 : values[values.size() / 2];
            };
            printf("    with %d idle connections and %d not reading: a controller's GET of 1 MB took %.3f s "
                   "(worst %.3f; goal at most 1 s)", HostilePeers::idle, HostilePeers::notReading, middle(ourGets),
                   *std::max_element(ourGets.begin(), ourGets.end()));
            if (withNginx)
                printf(", from nginx %.3f s", middle(theirGets));
            printf("\n");
        }
        // Busy cores of each side, and server CPU time per request.
        const auto cpu = [&](const char *name, const std::vector<Load> &loads) {
            printf("%s %.1f cores, %.1f us/request (clients %.1f cores)", name, median(loads, &Load::serverCpuSeconds),
                   median(loads, &Load::serverCpuSeconds) / median(loads, &Load::requestsPerSecond) * 1e6,
                   median(loads, &Load::clientCpuSeconds));
        };
        printf("    CPU: ");
        cpu("sync server", ours);
        if (withNginx) {
            printf("; ");
            cpu("nginx", theirs);
        }
        printf("\n");
    }

    if (only.isEmpty() || only == QLatin1String("trickle")) {
        // A controller's GET right after the trickling peers came, and again once they have been
        // cut and come back for a while.
        std::vector<double> ourGets;
        std::vector<double> theirGets;
        std::vector<double> ratios;
        int reconnects = 0;
        int connected = tricklingPeers;
        const auto measure = [&](quint16 port, std::vector<double> &gets, bool ours) {
            const HttpTest::TricklePeers peers(port, tricklingPeers, firstTricklingAddress, trickleIntervalMs);
            connected = std::min(connected, peers.size());
            gets.push_back(controllerGet(port));
            std::this_thread::sleep_for(std::chrono::seconds(2));
            gets.push_back(controllerGet(port));
            if (ours)
                reconnects += peers.reconnects();
        };
        for (int run = 0; run < runs; ++run) {
            if (withNginx && run % 2 == 1)
                measure(nginxPort, theirGets, false);
            measure(ourPort, ourGets, true);
            if (withNginx && run % 2 == 0)
                measure(nginxPort, theirGets, false);
            for (size_t i = ourGets.size() - 2; withNginx && i < ourGets.size(); ++i)
                ratios.push_back(ourGets[i] / std::max(1e-6, theirGets[i]));
        }
        const auto middle = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        const double worst = *std::max_element(ourGets.begin(), ourGets.end());
        printf("  %-20s a controller's GET of 1 MB beside %d addresses sending a byte each %d ms: %.3f s "
               "(worst %.3f; goal at most 1 s: %s)",
               "trickling peers", connected, trickleIntervalMs, middle(ourGets), worst,
               worst <= 1.0 ? "met" : "missed");
        if (withNginx) {
            std::sort(ratios.begin(), ratios.end());
            printf("\n    nginx %.3f s (worst %.3f)   ratio %.2fx (%.2f-%.2f)", middle(theirGets),
                   *std::max_element(theirGets.begin(), theirGets.end()), ratios[ratios.size() / 2], ratios.front(),
                   ratios.back());
        }
        printf("\n    the sync server cut the peers, which came again, %d times in %d runs\n", reconnects, runs);
    }

    server.closeWriteChannel();
    server.waitForFinished(30000);
    if (withNginx) {
        nginx.terminate();
        nginx.waitForFinished(10000);
    }
    return 0;
}
