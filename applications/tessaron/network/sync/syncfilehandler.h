#pragma once

#include <QString>

#include <string>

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
// folder, it declines: civetweb answers as before (404, or 403 for a folder, no listings). The
// file is opened by its path below the root without a shell or any other program, never run,
// whatever its suffix. An entry that is not a regular file (a FIFO, a socket) is refused with
// 403, and a file that cannot be opened with an error answer naming no path.
//
// It is registered with civetweb's own request handler call, not as a CivetHandler: the C++
// wrapper takes a lock of the whole server and fills a map for every request it passes on,
// which costs more than a small range answer itself when many controllers fetch at once.
//
// Threads: civetweb calls the handler on its worker threads, several at once. The root is
// copied at construction and never changes; each call owns its file and its buffer.
class SyncFileHandler final
{
public:
    explicit SyncFileHandler(const QString &contentFolder);

    // The civetweb request handler; handler is the SyncFileHandler. 0 declines the request.
    static int handleRequest(mg_connection *connection, void *handler);

private:
    bool answer(mg_connection *connection, bool withBody) const;

    const std::string m_root;
};
