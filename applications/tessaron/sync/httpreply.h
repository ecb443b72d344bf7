#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

struct mg_connection;

// Writes a whole HTTP/1.1 reply: the status line with status (e.g. "200 OK"), a "Set-Cookie"
// line per cookie, then, with a body, its "Content-Type" and "Content-Length" and the body;
// without a body only the empty line. An empty body still
// gets its headers, with "Content-Length: 0". Called on civetweb's worker threads.
void writeHttpReply(mg_connection *connection, const char *status, const std::optional<QByteArray> &body,
                    const char *contentType, const QStringList &cookies = QStringList());
