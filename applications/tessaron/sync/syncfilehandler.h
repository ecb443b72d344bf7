#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct mg_connection;

// Answers GET and HEAD of the plain files below the content folder, with byte ranges as
// ByteRange reads them: civetweb's own answer to a range past the end of a file is wrong (a
// Content-Range and Content-Length one byte too long, 206 instead of 416), which breaks the zsync
// client's request for every file's last block.
//
// Rules for the request path, which comes from the network. civetweb has already URL-decoded it
// and removed its dot segments; on top of that the handler only takes a path that starts with
// "/", has no "." or ".." segment, does not end in "/" and does not name a ".htpasswd" file
// (civetweb hides those). Everything it does not take, and every path that names no entry or a
// folder, it declines; civetweb, which is told to hide every file, then answers 404. The file is
// opened by its path below the root without a shell or any other program, never run, whatever
// its suffix, and without following a symbolic link on any part of the path (PathWithoutLinks):
// a link is refused with 403, as is an entry that is not a regular file (a FIFO, a socket). A
// file that cannot be opened gets an error answer naming no path. Several ranges get one
// multipart/byteranges answer (ByteRange), with a new random boundary each time.
//
// It is registered with civetweb's own request handler call, not as a CivetHandler: the C++
// wrapper takes a lock of the whole server and fills a map for every request it passes on,
// which costs more than a small range answer itself when many controllers fetch at once.
// It also answers first, from civetweb's begin_request callback (handleFirst), every GET and HEAD
// whose path no other handler's pattern can match (leaveTo): civetweb looks up a request
// handler and then an authorisation handler for every request, each under a lock of the whole
// server, and with a hundred controllers fetching 2 KB ranges its workers spent most of their
// time waiting for that lock. The answer is the same either way: civetweb checks passwords only
// where they are configured, and none are, and it has decoded and cleaned the path before
// begin_request. Whatever handleFirst leaves goes the usual way, to the handler registered last.
//
// Threads: civetweb calls the handler on its worker threads, several at once. The root is
// copied at construction and never changes; its descriptor is set once, by whichever worker
// opens it first (the folder is kept for the server's life: a new location restarts the
// server). Each call owns its file and its buffer. leaveTo() is called from the thread that
// owns the server, while workers read the patterns.
class SyncFileHandler final
{
public:
    // An answer is collected in a buffer of this size per worker and written whenever it is
    // full; an answer that fits leaves in one write with its header.
    static constexpr long long sendBufferSize = 256 * 1024;

    explicit SyncFileHandler(const QString &contentFolder);
    ~SyncFileHandler();

    // The civetweb request handler; handler is the SyncFileHandler. 0 declines the request.
    static int handleRequest(mg_connection *connection, void *handler);
    // For civetweb's begin_request callback: 1 when the request is answered, 0 to leave it to
    // civetweb's handlers (another handler's path, another method, no such file).
    static int handleFirst(mg_connection *connection, const SyncFileHandler *handler);

    // A handler registered with civetweb before this one takes uriPattern: handleFirst leaves
    // every path the pattern may match. A pattern other than a plain path or "**" and a plain
    // rest makes handleFirst leave everything, which is slower but right.
    void leaveTo(const std::string &uriPattern);
    // Whether handleFirst leaves uri to civetweb's handlers (any thread).
    bool leaves(std::string_view uri) const;

private:
    bool answer(mg_connection *connection, bool withBody) const;
    // The content folder's descriptor, opened by the first request that finds the folder; -1
    // while it does not exist.
    int rootFolder() const;

    struct Patterns;

    const std::string m_root;
    mutable std::atomic<int> m_rootFolder{-1};
    // The patterns handleFirst leaves, replaced whole by leaveTo; earlier lists stay until the
    // handler goes, since a worker may still read one (there are as many as handlers added).
    std::atomic<const Patterns *> m_leave{nullptr};
    std::vector<std::unique_ptr<const Patterns>> m_patternLists;
};
