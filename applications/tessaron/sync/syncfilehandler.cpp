#include "sync/syncfilehandler.h"

#include "sync/byterange.h"
#include "sync/pathwithoutlinks.h"

#include <civetweb.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 pieceSize = SyncFileHandler::sendBufferSize;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool takesPath(std::string_view uri)
{
    if (uri.empty() || uri.front() != '/' || uri.back() == '/')
        return false;
    constexpr std::string_view hidden = ".htpasswd";
    if (uri.size() >= hidden.size() && uri.substr(uri.size() - hidden.size()) == hidden)
        return false;
    size_t begin = 1;
    while (begin <= uri.size()) {
        const size_t end = std::min(uri.find('/', begin), uri.size());
        const std::string_view segment = uri.substr(begin, end - begin);
        if (segment == "." || segment == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

bool hasOption(const char *header, const char *option)
{
    const std::string_view text(header);
    const std::string_view wanted(option);
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = std::min(text.find(',', begin), text.size());
        std::string_view item = text.substr(begin, end - begin);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (item.size() == wanted.size()
            && std::equal(item.begin(), item.end(), wanted.begin(),
                          [](char a, char b) { return std::tolower(uchar(a)) == std::tolower(uchar(b)); }))
            return true;
        begin = end + 1;
    }
    return false;
}

// As civetweb decides after the answer: the client's wish, else HTTP/1.1's default.
bool keepsAlive(mg_connection *connection, const mg_request_info *info)
{
    if (const char *header = mg_get_header(connection, "Connection"))
        return hasOption(header, "keep-alive");
    return info->http_version && std::strcmp(info->http_version, "1.1") == 0;
}

// An HTTP date of now; written by hand, since strftime's day and month names follow the
// locale. Each worker keeps the text of the last second it answered in.
const char *httpDateNow()
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    thread_local time_t second = -1;
    thread_local char text[40];
    const time_t now = time(nullptr);
    if (now != second) {
        tm parts{};
        gmtime_r(&now, &parts);
        std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[parts.tm_wday], parts.tm_mday,
                      months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
        second = now;
    }
    return text;
}

const char *statusText(ByteRange::Kind kind)
{
    switch (kind) {
    case ByteRange::Whole:
        return "200 OK";
    case ByteRange::Partial:
    case ByteRange::Multipart:
        return "206 Partial Content";
    case ByteRange::Unsatisfiable:
        break;
    }
    return "416 Range Not Satisfiable";
}

// The error answer for a file that exists but cannot be opened; it names no path.
void refuse(mg_connection *connection, int error)
{
    if (error == EMFILE || error == ENFILE)
        mg_send_http_error(connection, 503, "%s", "Error: Too many open files");
    else if (error == EACCES || error == EPERM)
        mg_send_http_error(connection, 403, "%s", "Error: Access denied");
    else
        mg_send_http_error(connection, 500, "%s", "Error: Cannot open file");
}

std::vector<char> &buffer()
{
    // Civetweb's workers live as long as the server: one buffer each, not one per request.
    thread_local std::vector<char> piece(static_cast<size_t>(pieceSize));
    return piece;
}

// Reads length bytes at offset into data; false when the file ends early or fails.
bool readAt(int fd, char *data, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = ::pread(fd, data, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= n;
        offset += n;
    }
    return true;
}

// Collects an answer in the worker's buffer and writes it whenever the buffer is full, so that a
// small answer leaves in one write with its header (one segment on the wire).
class Sender
{
public:
    explicit Sender(mg_connection *connection)
        : m_connection(connection)
        , m_piece(buffer())
    {
    }

    void add(const char *data, size_t size)
    {
        while (size > 0 && !m_failed) {
            if (m_used == m_piece.size())
                flush();
            const size_t n = std::min(size, m_piece.size() - m_used);
            std::memcpy(m_piece.data() + m_used, data, n);
            m_used += n;
            data += n;
            size -= n;
        }
    }

    // A file cut short while it is sent (rewritten in place) is padded with zero bytes: the
    // header has promised its length, and a connection kept alive must stay in step. The
    // client's checksums reject the bytes.
    void addFile(int fd, qint64 offset, qint64 length)
    {
        while (length > 0 && !m_failed) {
            if (m_used == m_piece.size())
                flush();
            const qint64 n = std::min(length, qint64(m_piece.size() - m_used));
            char *data = m_piece.data() + m_used;
            if (m_readable && !readAt(fd, data, n, offset))
                m_readable = false;
            if (!m_readable)
                std::memset(data, 0, size_t(n));
            m_used += size_t(n);
            offset += n;
            length -= n;
        }
    }

    void flush()
    {
        if (m_used > 0 && !m_failed && mg_write(m_connection, m_piece.data(), m_used) <= 0)
            m_failed = true;
        m_sent = m_sent || m_used > 0;
        m_used = 0;
    }

    bool readable() const { return m_readable; }
    bool sentAny() const { return m_sent; }

private:
    mg_connection *m_connection;
    std::vector<char> &m_piece;
    size_t m_used = 0;
    bool m_readable = true;
    bool m_failed = false;
    bool m_sent = false;
};

// A multipart answer's boundary: 16 random hexadecimal digits, new for each answer, so that no
// file's bytes can be made to hold it in advance.
struct Boundary
{
    char text[17];

    Boundary()
    {
        thread_local std::mt19937_64 generator{std::random_device{}()};
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    }
};

// A part's delimiter and headers; its length.
int partHead(char *text, size_t size, const Boundary &boundary, const char *type, const ByteRange::Span &part,
             qint64 fileSize)
{
    return std::snprintf(text, size, "\r\n--%s\r\nContent-Type: %.100s\r\nContent-Range: bytes %lld-%lld/%lld\r\n\r\n",
                         boundary.text, type, static_cast<long long>(part.first), static_cast<long long>(part.last),
                         static_cast<long long>(fileSize));
}

bool sameLetter(char a, char b)
{
    return std::tolower(uchar(a)) == std::tolower(uchar(b));
}

// Civetweb compares handler patterns without regard to case.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), sameLetter);
}

bool contains(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), sameLetter) != text.end();
}

} // namespace

// What a pattern may match, read wider than civetweb does: whether civetweb matches a plain
// pattern as a prefix or whole, and "**" and a rest anywhere or at the end, the path is left.
struct SyncFileHandler::Patterns
{
    bool everything = false;
    std::vector<std::string> prefixes;
    std::vector<std::string> parts;
};

SyncFileHandler::SyncFileHandler(const QString &contentFolder)
    : m_root(QFile::encodeName(contentFolder).toStdString())
{
}

SyncFileHandler::~SyncFileHandler()
{
    const int fd = m_rootFolder.load();
    if (fd >= 0)
        ::close(fd);
}

void SyncFileHandler::leaveTo(const std::string &uriPattern)
{
    const Patterns *current = m_leave.load(std::memory_order_acquire);
    auto patterns = std::make_unique<Patterns>(current ? *current : Patterns());
    constexpr std::string_view special = "*?|$";
    const std::string_view pattern(uriPattern);
    if (pattern.size() > 2 && pattern.substr(0, 2) == "**" && pattern.find_first_of(special, 2) == std::string_view::npos)
        patterns->parts.emplace_back(pattern.substr(2));
    else if (!pattern.empty() && pattern.find_first_of(special) == std::string_view::npos)
        patterns->prefixes.emplace_back(pattern);
    else
        patterns->everything = true;
    m_leave.store(patterns.get(), std::memory_order_release);
    m_patternLists.push_back(std::move(patterns));
}

bool SyncFileHandler::leaves(std::string_view uri) const
{
    const Patterns *patterns = m_leave.load(std::memory_order_acquire);
    if (!patterns)
        return false;
    if (patterns->everything)
        return true;
    for (const std::string &prefix : patterns->prefixes) {
        if (startsWith(uri, prefix))
            return true;
    }
    for (const std::string &part : patterns->parts) {
        if (contains(uri, part))
            return true;
    }
    return false;
}

int SyncFileHandler::handleFirst(mg_connection *connection, const SyncFileHandler *handler)
{
    const mg_request_info *info = mg_get_request_info(connection);
    if (!handler || !info || !info->local_uri || handler->leaves(info->local_uri))
        return 0;
    return handleRequest(connection, const_cast<SyncFileHandler *>(handler));
}

int SyncFileHandler::handleRequest(mg_connection *connection, void *handler)
{
    const mg_request_info *info = mg_get_request_info(connection);
    if (!info || !info->request_method)
        return 0;
    const bool get = std::strcmp(info->request_method, "GET") == 0;
    if (!get && std::strcmp(info->request_method, "HEAD") != 0)
        return 0;
    return static_cast<const SyncFileHandler *>(handler)->answer(connection, get) ? 1 : 0;
}

int SyncFileHandler::rootFolder() const
{
    int fd = m_rootFolder.load(std::memory_order_acquire);
    if (fd >= 0)
        return fd;
    // Opened on the first request that finds the folder; it may be made after the server starts.
    fd = ::open(m_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int none = -1;
    if (!m_rootFolder.compare_exchange_strong(none, fd, std::memory_order_acq_rel)) {
        ::close(fd);
        return none;
    }
    return fd;
}

bool SyncFileHandler::answer(mg_connection *connection, bool withBody) const
{
    const mg_request_info *info = mg_get_request_info(connection);
    if (!info || !info->local_uri || !takesPath(info->local_uri))
        return false;
    const int root = rootFolder();
    if (root < 0)
        return false;
    // Without O_NONBLOCK a FIFO put below the root would hold the worker on its open.
    const FileDescriptor file(PathWithoutLinks::open(root, info->local_uri + 1, O_RDONLY | O_NONBLOCK));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG)
            return false;
        if (error == ELOOP || error == EXDEV)
            mg_send_http_error(connection, 403, "%s", "Error: Access denied");
        else
            refuse(connection, error);
        return true;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        refuse(connection, errno);
        return true;
    }
    if (S_ISDIR(status.st_mode))
        return false;
    if (!S_ISREG(status.st_mode)) {
        mg_send_http_error(connection, 403, "%s", "Error: Not a file");
        return true;
    }

    const qint64 size = status.st_size;
    const char *ifRange = mg_get_header(connection, "If-Range");
    const char *rangeHeader = mg_get_header(connection, "Range");
    const ByteRange range =
        ByteRange::answer(rangeHeader ? std::string_view(rangeHeader) : std::string_view(), ifRange != nullptr, size);
    const char *type = mg_get_builtin_mime_type(info->local_uri);
    const bool keepAlive = keepsAlive(connection, info);
    Sender sender(connection);
    if (range.kind == ByteRange::Multipart) {
        const Boundary boundary;
        qint64 length = 0;
        char text[300];
        // Every text is bounded (the type at 100 characters); one cut short would break the
        // framing, so it ends the answer instead.
        bool fits = true;
        for (const ByteRange::Span &part : range.parts) {
            const int partSize = partHead(text, sizeof text, boundary, type, part, size);
            fits = fits && partSize > 0 && partSize < int(sizeof text);
            length += partSize + part.last - part.first + 1;
        }
        length += std::snprintf(text, sizeof text, "\r\n--%s--\r\n", boundary.text);
        const int headSize = std::snprintf(
            text, sizeof text,
            "HTTP/1.1 206 Partial Content\r\nDate: %s\r\nContent-Type: multipart/byteranges; boundary=%s\r\n"
            "Content-Length: %lld\r\nAccept-Ranges: bytes\r\nConnection: %s\r\n\r\n",
            httpDateNow(), boundary.text, static_cast<long long>(length), keepAlive ? "keep-alive" : "close");
        if (!fits || headSize <= 0 || headSize >= int(sizeof text)) {
            mg_send_http_error(connection, 500, "%s", "Error: Answer too long");
            return true;
        }
        sender.add(text, size_t(headSize));
        if (withBody) {
            for (const ByteRange::Span &part : range.parts) {
                sender.add(text, size_t(partHead(text, sizeof text, boundary, type, part, size)));
                sender.addFile(file.get(), part.first, part.last - part.first + 1);
            }
            sender.add(text, size_t(std::snprintf(text, sizeof text, "\r\n--%s--\r\n", boundary.text)));
        }
    } else {
        const qint64 length = range.kind == ByteRange::Unsatisfiable ? 0 : range.length();
        char contentRange[80];
        if (range.formatContentRange(contentRange, sizeof contentRange, size) < 0)
            contentRange[0] = '\0';
        char head[512];
        const int headSize = std::snprintf(
            head, sizeof head,
            "HTTP/1.1 %s\r\nDate: %s\r\nContent-Type: %.100s\r\nContent-Length: %lld\r\n%s%s%s"
            "Accept-Ranges: bytes\r\nConnection: %s\r\n\r\n",
            statusText(range.kind), httpDateNow(), type, static_cast<long long>(length),
            contentRange[0] ? "Content-Range: " : "", contentRange, contentRange[0] ? "\r\n" : "",
            keepAlive ? "keep-alive" : "close");
        if (headSize <= 0 || headSize >= int(sizeof head)) {
            mg_send_http_error(connection, 500, "%s", "Error: Answer too long");
            return true;
        }
        sender.add(head, size_t(headSize));
        if (withBody && length > 0)
            sender.addFile(file.get(), range.first, length);
    }
    // A file that cannot be read before anything left is an error answer; later, the promised
    // length has gone out padded (see Sender).
    if (!sender.readable() && !sender.sentAny()) {
        mg_send_http_error(connection, 500, "%s", "Error: Cannot read file");
        return true;
    }
    sender.flush();
    return true;
}
