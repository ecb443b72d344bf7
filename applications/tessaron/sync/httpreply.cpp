#include "sync/httpreply.h"

#include <civetweb.h>

void writeHttpReply(mg_connection *connection, const char *status, const std::optional<QByteArray> &body,
                    const char *contentType, const QStringList &cookies)
{
    mg_printf(connection, "HTTP/1.1 %s\r\n", status);
    for (const QString &cookie : cookies)
        mg_printf(connection, "Set-Cookie: %s\r\n", cookie.toUtf8().constData());
    if (!body) {
        mg_printf(connection, "\r\n");
        return;
    }
    mg_printf(connection, "Content-Type: %s\r\nContent-Length: %lld\r\n\r\n", contentType,
              static_cast<long long>(body->size()));
    // Written apart from the format: a body is no format string and may be long.
    mg_write(connection, body->constData(), size_t(body->size()));
}
