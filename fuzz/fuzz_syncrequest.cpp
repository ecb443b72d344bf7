// The input is one HTTP request head, sent over loopback to a SyncServer running in this process,
// so civetweb's own parser reads it before the file and manifest handlers. Whatever the request,
// no byte from outside the content folder leaves (a link inside it points there), a file answer
// holds exactly the bytes its headers name, a multipart answer is well formed with 2 to 256
// separate parts, and the server closes the connection once the request is done.
#include "fuzzsupport.h"

#include "sync/byterange.h"
#include "sync/syncfilehandler.h"
#include "sync/syncpreferences.h"
#include "sync/syncserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray secret("sync-fuzz-secret-outside-the-content-folder");
// Below the server's request time-out (3 s): a server that holds a finished request's connection
// until then fails. A busy machine has taken 0.9 s for an answer of 2 ms.
constexpr int answerBoundMs = 2500;

class FuzzPreferences : public SyncPreferences
{
public:
    QString serverAddress() const override { return QString(); }
    int serverPort() const override { return port; }
    int simultaneousSyncs() const override { return 2; }
    QTime activationTime() const override { return QTime(); }

    int port = 0;
};

// The served files by size (each size is one file's): byte i of file n is a function of both,
// so any slice can be checked.
std::map<qint64, QByteArray> files;

QByteArray pattern(int size, int n)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 256 + n * 17) & 0xff);
    return bytes;
}

void serve(const QString &path, int size, int n)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    const QByteArray bytes = pattern(size, n);
    FuzzSupport::writeFile(path, reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    files[size] = bytes;
}

void fail(const char *why)
{
    fprintf(stderr, "%s\n", why);
    std::abort();
}

int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        std::abort();
    close(fd);
    return ntohs(address.sin_port);
}

// Sends the request, ends the sending side and reads until the server closes.
QByteArray exchange(int port, const QByteArray &request)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An interrupted connect goes on by itself: asked again, it says so until it is done.
    int connected = fd < 0 ? -1 : ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    while (connected != 0 && (errno == EINTR || errno == EALREADY))
        connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    if (connected != 0 && errno != EISCONN)
        fail("cannot connect to the server");
    for (int sent = 0; sent < request.size();) {
        const ssize_t n = send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // The server may answer and close before it has read everything.
        if (n <= 0)
            break;
        sent += int(n);
    }
    shutdown(fd, SHUT_WR);
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    char buffer[65536];
    // libFuzzer's time-out alarm interrupts this thread's calls now and then.
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int left = int(answerBoundMs - timer.elapsed());
        const int ready = left > 0 ? poll(&waiting, 1, left) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready != 1) {
            fprintf(stderr, "the server kept the connection open after the request\n");
            std::abort();
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buffer, int(n));
    }
    close(fd);
    return reply;
}

QByteArray header(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// The file of that size and its bytes first to last; aborts when they are not what was sent.
void checkSlice(const QByteArray &range, const QByteArray &bytes, bool withBody)
{
    static const QRegularExpression form(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(range));
    if (!match.hasMatch())
        fail("a part's range is out of form");
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const auto file = files.find(match.captured(3).toLongLong());
    if (file == files.end() || first > last || last >= file->first)
        fail("a range names bytes of no file");
    if (withBody && bytes != file->second.mid(int(first), int(last - first + 1)))
        fail("the bytes are not the file's");
}

void checkParts(const QByteArray &body, const QByteArray &boundary)
{
    const QByteArray delimiter = "\r\n--" + boundary;
    int at = 0;
    std::vector<ByteRange::Span> spans;
    for (;;) {
        if (body.mid(at, delimiter.size()) != delimiter)
            fail("a part does not start with the boundary");
        at += delimiter.size();
        if (body.mid(at) == "--\r\n")
            break;
        const int end = body.indexOf("\r\n\r\n", at);
        if (end < 0)
            fail("a part's headers do not end");
        const QByteArray head = body.mid(at, end - at);
        const QByteArray range = header(head, "Content-Range");
        if (header(head, "Content-Type").isEmpty())
            fail("a part has no type");
        static const QRegularExpression form(QStringLiteral("^bytes (\\d+)-(\\d+)/"));
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(range));
        if (!match.hasMatch())
            fail("a part has no range");
        const ByteRange::Span span{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
        for (const ByteRange::Span &other : spans) {
            if (span.first <= other.last + 1 && other.first <= span.last + 1)
                fail("two parts overlap or touch");
        }
        spans.push_back(span);
        at = end + 4;
        checkSlice(range, body.mid(at, int(span.last - span.first + 1)), true);
        at += int(span.last - span.first + 1);
    }
    if (spans.size() < 2 || spans.size() > size_t(ByteRange::maxRanges))
        fail("a multipart answer with fewer than 2 or more than the allowed parts");
}

FuzzPreferences preferences;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    const QString root = FuzzSupport::temporaryRoot();
    const QString content = root + QStringLiteral("/content");
    FuzzSupport::writeFile(root + QStringLiteral("/secret"), reinterpret_cast<const uint8_t *>(secret.constData()),
                           size_t(secret.size()));
    serve(content + QStringLiteral("/common/small.bin"), 1000, 1);
    serve(content + QStringLiteral("/common/edge.bin"), int(SyncFileHandler::sendBufferSize), 2);
    serve(content + QStringLiteral("/{6f1c2a3e-1b2d-4c5e-8f90-a1b2c3d4e5f6}/3/clip.mpg.zsync"), 77, 3);
    QDir().mkpath(content + QStringLiteral("/links"));
    QFile::link(root + QStringLiteral("/secret"), content + QStringLiteral("/links/secret"));
    QFile::link(root, content + QStringLiteral("/linkedroot"));
    QFile::link(root + QStringLiteral("/secret"), content + QStringLiteral("/common/sync_manifest"));
    SyncPreferences::setInstance(&preferences);
    // Other programs on the machine may take the free port before the server binds it.
    bool started = false;
    for (int attempt = 0; attempt < 10 && !started; ++attempt) {
        preferences.port = freePort();
        started = SyncServer::instance()->start(content);
    }
    if (!started)
        fail("the sync server did not start on any of ten free ports");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One request: its head up to the first empty line, which civetweb also takes from a bare
    // line feed.
    QByteArray request(reinterpret_cast<const char *>(data), int(size));
    for (int i = 0; i + 1 < request.size(); ++i) {
        if (request.at(i) != '\n')
            continue;
        const int next = request.at(i + 1) == '\r' ? i + 2 : i + 1;
        if (next < request.size() && request.at(next) == '\n') {
            request.truncate(next + 1);
            break;
        }
    }
    const QByteArray reply = exchange(preferences.port, request);
    if (reply.contains(secret))
        fail("bytes from outside the content folder were sent");
    if (reply.isEmpty())
        return 0;
    // Civetweb's own error answers repeat the request's version token, whatever it holds (line
    // breaks too), so only their start is checked; the file answers are checked whole below.
    if (!reply.startsWith("HTTP/"))
        fail("the reply has no status line");
    const int end = reply.indexOf("\r\n\r\n");
    if (end < 0)
        fail("the reply's headers do not end");
    const QByteArray head = reply.left(end);
    QByteArray body = reply.mid(end + 4);
    const int status = head.mid(9, 3).toInt();
    // The file handler's answers; the manifest and civetweb's error answers are not files.
    if (header(head, "Accept-Ranges") != "bytes" || (status != 200 && status != 206))
        return 0;
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/1\\.1 (200 OK|206 Partial Content)$"));
    if (!statusLine.match(QString::fromLatin1(head.left(head.indexOf("\r\n")))).hasMatch())
        fail("a file answer's status line is out of form");
    // Civetweb skips blanks and line breaks before the request line.
    int method = 0;
    while (method < request.size() && std::isspace(uchar(request.at(method))))
        ++method;
    const bool withBody = request.mid(method, 5) != "HEAD ";
    const QByteArray length = header(head, "Content-Length");
    // What follows the answer can only be civetweb's answer to bytes it read as a second request.
    const int bodySize = withBody ? length.toInt() : 0;
    if (body.size() < bodySize || (body.size() > bodySize && !body.mid(bodySize).startsWith("HTTP/")))
        fail("the body is not as long as its Content-Length");
    body.truncate(bodySize);
    const QByteArray type = header(head, "Content-Type");
    if (status == 206 && type.startsWith("multipart/byteranges; boundary=")) {
        if (withBody)
            checkParts(body, type.mid(type.indexOf('=') + 1));
    } else if (status == 206) {
        checkSlice(header(head, "Content-Range"), body, withBody);
    } else {
        const auto file = files.find(length.toLongLong());
        if (file == files.end() || (withBody && body != file->second))
            fail("a whole answer is no file's bytes");
    }
    return 0;
}
