#pragma once

// A strict HTTP/1.1 client on loopback for tests of the program's HTTP servers. It reads one
// reply within a bound of a few seconds and says exactly what it got when the reply is not
// whole: a header block that never ends, a body shorter than its Content-Length, a silent or
// closed peer. A test then fails at once with those bytes, not at ctest's time-out.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace HttpTest {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Reply
{
    bool complete = false; // the header block ended and the body had its Content-Length
    QByteArray statusLine;
    QByteArray headers; // the header lines, each with its "\r\n"
    QByteArray body;
    QByteArray received; // every byte read for this reply
    QString error;       // why the reply is not complete

    int status() const { return statusLine.mid(9, 3).toInt(); }
    // The value of the first header of that name (case-insensitive), null when there is none.
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : headers.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
    // For QVERIFY2: the error and the start of what was received, escaped.
    QByteArray describe() const
    {
        QByteArray shown = received.left(400);
        shown.replace('\r', "\\r").replace('\n', "\\n\n");
        return (error.isEmpty() ? QByteArray("complete reply") : error.toUtf8()) + "; received "
            + QByteArray::number(received.size()) + " bytes:\n" + shown;
    }
};

// A blocking socket to 127.0.0.1:port, connected within a bound; reads are bounded by poll.
// From source, a loopback address (host order), as another machine on the network would be;
// receiveBuffer, when given, is the socket's receive buffer, for a peer that does not read.
class Connection
{
public:
    explicit Connection(quint16 port, int timeoutMs = 5000, quint32 source = INADDR_LOOPBACK, int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0)
            return;
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (source != INADDR_LOOPBACK) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(source);
            if (::bind(m_fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0) {
                close();
                return;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            pollfd waiting{m_fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            if (errno != EINPROGRESS || ::poll(&waiting, 1, timeoutMs) != 1
                || ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
                close();
                return;
            }
        }
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~Connection() { close(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool isConnected() const { return m_fd >= 0; }
    // The peer has closed or reset the connection, as far as has arrived; reads nothing.
    bool isCut() const
    {
        pollfd cut{m_fd, POLLIN | POLLRDHUP, 0};
        char byte;
        return m_fd < 0
            || (::poll(&cut, 1, 0) > 0
                && ((cut.revents & (POLLRDHUP | POLLHUP | POLLERR)) || ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0));
    }
    // Sends no more; the peer reads the end of the stream.
    bool shutDownWrite() { return m_fd >= 0 && ::shutdown(m_fd, SHUT_WR) == 0; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    bool send(const QByteArray &bytes, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        qint64 sent = 0;
        while (m_fd >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
                continue;
            }
            pollfd waiting{m_fd, POLLOUT, 0};
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (::poll(&waiting, 1, int(std::max<qint64>(0, timeoutMs - timer.elapsed()))) != 1)
                return false;
        }
        return m_fd >= 0;
    }

    // Sends "method path HTTP/1.1" with a Host header and the given ones, then reads the reply.
    Reply request(const QByteArray &method, const QByteArray &path, const Headers &headers = Headers(),
                  int timeoutMs = 5000)
    {
        QByteArray text = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (const auto &header : headers)
            text += header.first + ": " + header.second + "\r\n";
        text += "\r\n";
        if (!send(text, timeoutMs)) {
            Reply reply;
            reply.error = QStringLiteral("the request could not be sent");
            return reply;
        }
        return readReply(method == "HEAD", timeoutMs);
    }

    // One reply, whole within timeoutMs; headOnly: an answer to HEAD (no body whatever its length).
    Reply readReply(bool headOnly, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        Reply reply;
        int end = -1;
        while ((end = m_pending.indexOf("\r\n\r\n")) < 0) {
            if (!readMore(timer, timeoutMs, reply, "the header block did not end"))
                return reply;
        }
        const QByteArray head = m_pending.left(end + 2);
        m_pending.remove(0, end + 4);
        reply.received = head + "\r\n";
        const int lineEnd = head.indexOf("\r\n");
        reply.statusLine = head.left(lineEnd);
        reply.headers = head.mid(lineEnd + 2);
        if (!reply.statusLine.startsWith("HTTP/1.") || reply.statusLine.size() < 12) {
            reply.error = QStringLiteral("no HTTP status line");
            return reply;
        }
        const int status = reply.status();
        if (headOnly || status / 100 == 1 || status == 204 || status == 304) {
            reply.complete = true;
            return reply;
        }
        bool isNumber = false;
        const qint64 length = reply.header("Content-Length").toLongLong(&isNumber);
        if (reply.header("Content-Length").isNull() && reply.header("Connection").toLower() == "close") {
            // The body is everything up to the close.
            while (readMore(timer, timeoutMs, reply, QString())) {
            }
            if (reply.error != QLatin1String("closed"))
                return reply;
            reply.error.clear();
            reply.body = m_pending;
            reply.received = head + "\r\n" + m_pending;
            m_pending.clear();
            reply.complete = true;
            return reply;
        }
        if (!isNumber || length < 0) {
            reply.error = QStringLiteral("no valid Content-Length");
            return reply;
        }
        while (m_pending.size() < length) {
            if (!readMore(timer, timeoutMs, reply,
                          QStringLiteral("the body ended after %1 of %2 bytes").arg(m_pending.size()).arg(length)))
                return reply;
        }
        reply.body = m_pending.left(int(length));
        m_pending.remove(0, int(length));
        reply.received += reply.body;
        reply.complete = true;
        return reply;
    }

    // True when the peer closes the connection within timeoutMs (bytes it sends are kept).
    bool closedByPeer(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        Reply ignored;
        while (m_fd >= 0 && readMore(timer, timeoutMs, ignored, QString())) {
        }
        return ignored.error == QLatin1String("closed");
    }

private:
    bool readMore(const QElapsedTimer &timer, int timeoutMs, Reply &reply, const QString &why)
    {
        char chunk[65536];
        for (;;) {
            if (m_fd < 0) {
                reply.error = QStringLiteral("not connected");
                return false;
            }
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                m_pending.append(chunk, int(n));
                return true;
            }
            if (n == 0) {
                reply.error = why.isEmpty() ? QStringLiteral("closed") : why + QStringLiteral(" (closed by the server)");
                reply.received += m_pending;
                return false;
            }
            if (errno != EAGAIN && errno != EINTR) {
                reply.error = why + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
                reply.received += m_pending;
                return false;
            }
            const qint64 left = timeoutMs - timer.elapsed();
            pollfd waiting{m_fd, POLLIN, 0};
            if (left <= 0 || ::poll(&waiting, 1, int(left)) == 0) {
                reply.error = why.isEmpty() ? QStringLiteral("still open") : why + QStringLiteral(" within %1 ms").arg(timeoutMs);
                reply.received += m_pending;
                return false;
            }
        }
    }

    int m_fd = -1;
    QByteArray m_pending;
};

// One request on a connection of its own.
inline Reply request(quint16 port, const QByteArray &method, const QByteArray &path,
                     const Headers &headers = Headers(), int timeoutMs = 5000, quint32 source = INADDR_LOOPBACK)
{
    Connection connection(port, timeoutMs, source);
    if (!connection.isConnected()) {
        Reply reply;
        reply.error = QStringLiteral("could not connect to port %1").arg(port);
        return reply;
    }
    return connection.request(method, path, headers, timeoutMs);
}

// Connections that stay open doing nothing after sending first (possibly nothing), as idle or
// hostile peers do, from source, reading nothing into a receive buffer of receiveBuffer bytes
// (when given) and, with halfClose, sending no more; closed with the object.
class IdlePeers
{
public:
    IdlePeers(quint16 port, int count, const QByteArray &first = QByteArray(), quint32 source = INADDR_LOOPBACK,
              int receiveBuffer = 0, bool halfClose = false)
    {
        for (int i = 0; i < count; ++i) {
            auto peer = std::make_unique<Connection>(port, 5000, source, receiveBuffer);
            if (!peer->isConnected() || (!first.isEmpty() && !peer->send(first)) || (halfClose && !peer->shutDownWrite()))
                break;
            m_peers.push_back(std::move(peer));
        }
    }
    int size() const { return int(m_peers.size()); }
    void close() { m_peers.clear(); }

private:
    std::vector<std::unique_ptr<Connection>> m_peers;
};

// Peers that each send one more byte of a request that never ends every intervalMs, one a
// connection from addresses of their own (first, first + 1, ...), and connect again when they are
// cut, as a crowd of slow peers does; stopped and closed with the object.
class TricklePeers
{
public:
    TricklePeers(quint16 port, int count, quint32 first, int intervalMs)
        : m_port(port), m_interval(intervalMs)
    {
        for (int i = 0; i < count; ++i) {
            Peer peer{first + quint32(i), nullptr, 0};
            if (!connect(peer))
                break;
            m_peers.push_back(std::move(peer));
        }
        m_thread = std::thread([this] { run(); });
    }
    ~TricklePeers()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    TricklePeers(const TricklePeers &) = delete;
    TricklePeers &operator=(const TricklePeers &) = delete;

    int size() const { return int(m_peers.size()); }
    // Connections made again after a cut, so far.
    int reconnects() const { return m_reconnects.load(); }

private:
    struct Peer
    {
        quint32 source;
        std::unique_ptr<Connection> connection;
        int sent;
    };

    bool connect(Peer &peer)
    {
        peer.connection = std::make_unique<Connection>(m_port, 2000, peer.source);
        peer.sent = 0;
        return peer.connection->isConnected() && next(peer);
    }

    // False once the server has cut the connection: a send after its close would still go out.
    bool next(Peer &peer)
    {
        static const QByteArray text = "GET /common/big.bin HTTP/1.1\r\nX-Slow: " + QByteArray(4000, 'a');
        return !peer.connection->isCut() && peer.connection->send(text.mid(peer.sent++ % text.size(), 1), 100);
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(m_interval), [this] { return m_stopping; })) {
            for (Peer &peer : m_peers) {
                if (next(peer))
                    continue;
                ++m_reconnects;
                connect(peer);
            }
        }
    }

    quint16 m_port;
    int m_interval;
    std::vector<Peer> m_peers;
    std::atomic<int> m_reconnects{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace HttpTest
