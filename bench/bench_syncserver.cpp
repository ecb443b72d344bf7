// The sync server beside Debian's nginx serving the same folder on another loopback port, under
// one load of 100 concurrent clients (our own load threads, HTTP/1.1, reusing a connection
// while the server keeps it open): bytes per second for whole 1 MB files and for zsync's
// 2048-byte range requests. nginx runs as Debian ships it (sendfile on, no listing, no access
// log) with as many worker processes as the sync server has worker threads, started from here
// with a private configuration in a temporary folder (scripts/setup.sh installs it); without it
// only the sync server is measured. Like nginx, the sync server runs in a process of its own (this
// program started again with --serve), so the load threads share no descriptor table or memory
// map with the server they load, as they would not with the real program.
//
//   bench_syncserver [--clients N] [--runs R]
//   bench_syncserver --serve PORT SYNCS FOLDER   (the server process; ends when its input closes)

#include "syncserver.h"
#include "veskpreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

constexpr int fileCount = 32;
constexpr int fileSize = 1000 * 1000;
constexpr int rangeSize = 2048;
constexpr int wholeRequestsPerClient = 100;
constexpr int rangeRequestsPerClient = 2000;

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

int connectTo(quint16 port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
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

// One client: its requests one after the other, on one connection while the server keeps it.
struct Client
{
    quint16 port;
    int index;
    bool ranges;
    long long bytes = 0;
    int failures = 0;

    void run()
    {
        int fd = -1;
        std::vector<char> buffer(256 * 1024);
        const int requests = ranges ? rangeRequestsPerClient : wholeRequestsPerClient;
        QRandomGenerator generator{quint32(index)};
        for (int r = 0; r < requests; ++r) {
            if (fd < 0 && (fd = connectTo(port)) < 0) {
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
        return received == length;
    }
};

struct Load
{
    double bytesPerSecond = 0;
    int failures = 0;
};

Load runLoad(quint16 port, int clients, bool ranges)
{
    std::vector<Client> state;
    for (int i = 0; i < clients; ++i)
        state.push_back(Client{port, i, ranges});
    std::vector<std::thread> threads;
    QElapsedTimer timer;
    timer.start();
    for (Client &client : state)
        threads.emplace_back([&client] { client.run(); });
    for (std::thread &thread : threads)
        thread.join();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    Load load;
    long long bytes = 0;
    for (const Client &client : state) {
        bytes += client.bytes;
        load.failures += client.failures;
    }
    load.bytesPerSecond = double(bytes) / seconds;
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
bool startNginx(QProcess &nginx, const QString &prefix, const QString &folder, quint16 port, int workers)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
    if (program.isEmpty())
        return false;
    const passwd *user = getpwuid(geteuid());
    const QString config = prefix + QStringLiteral("/nginx.conf");
    const QString temp = prefix + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(
                   "user %1;\nworker_processes %6;\ndaemon off;\npid %2/nginx.pid;\nerror_log %2/error.log;\n"
                   "events { worker_connections 1024; }\n"
                   "http {\n  sendfile on;\n  tcp_nopush on;\n  access_log off;\n  default_type application/octet-stream;\n"
                   "  client_body_temp_path %3; proxy_temp_path %3; fastcgi_temp_path %3; uwsgi_temp_path %3; scgi_temp_path %3;\n"
                   "  server { listen 127.0.0.1:%4; root %5; autoindex off; }\n}\n")
                   .arg(QString::fromLocal8Bit(user ? user->pw_name : "nobody"), prefix, temp)
                   .arg(port)
                   .arg(folder)
                   .arg(workers)
                   .toUtf8());
    file.close();
    nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    nginx.start(program, {QStringLiteral("-e"), prefix + QStringLiteral("/error.log"), QStringLiteral("-p"), prefix,
                          QStringLiteral("-c"), config});
    return nginx.waitForStarted() && waitForPort(port);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// The server process: serves folder on port with the worker count of syncs simultaneous syncs
// until its standard input closes.
int serve(quint16 port, int syncs, const QString &folder)
{
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(port));
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, syncs);
    if (!SyncServer::instance()->start(folder))
        return 1;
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
    int runs = 3;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--clients"))
            clients = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(i + 1).toInt());
    }

    QTemporaryDir root;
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

    const quint16 ourPort = freePort();
    // One sync per concurrent controller, as the preference would be set for 100 controllers.
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, clients);
    const int workers = SyncServer::workerCount();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedChannels);
    server.start(app.applicationFilePath(), {QStringLiteral("--serve"), QString::number(ourPort),
                                             QString::number(clients), content});
    if (!server.waitForStarted() || !waitForPort(ourPort)) {
        fprintf(stderr, "bench_syncserver: the sync server did not start\n");
        return 1;
    }
    const quint16 nginxPort = freePort();
    QProcess nginx;
    const bool withNginx = startNginx(nginx, root.filePath(QStringLiteral("nginx")), content, nginxPort, workers);
    if (!withNginx)
        printf("nginx is not installed (or did not start): only the sync server is measured\n");

    printf("%d concurrent clients, median of %d runs; sync server with %d worker threads%s\n", clients, runs, workers,
           withNginx ? ", nginx with as many worker processes" : "");
    for (const bool ranges : {false, true}) {
        std::vector<double> ours;
        std::vector<double> theirs;
        int failures = 0;
        for (int run = 0; run < runs; ++run) {
            const Load our = runLoad(ourPort, clients, ranges);
            ours.push_back(our.bytesPerSecond);
            failures += our.failures;
            if (withNginx) {
                const Load their = runLoad(nginxPort, clients, ranges);
                theirs.push_back(their.bytesPerSecond);
                failures += their.failures;
            }
        }
        const char *what = ranges ? "2048-byte ranges" : "whole 1 MB files";
        printf("  %-17s sync server %9.1f MB/s", what, median(ours) / 1e6);
        if (withNginx)
            printf("   nginx %9.1f MB/s   ratio %.2fx (goal at least 0.8x)", median(theirs) / 1e6,
                   median(ours) / median(theirs));
        printf("%s\n", failures ? "   (some requests failed)" : "");
    }

    server.closeWriteChannel();
    server.waitForFinished(30000);
    if (withNginx) {
        nginx.terminate();
        nginx.waitForFinished(10000);
    }
    return 0;
}
