/*
 * Answers a GET whose path parses as a manifest request with a plain-text list, one entry per
 * line, and declines other paths by returning false.
 */
#include "sync/syncmanifesthandler.h"

#include "sync/httpreply.h"
#include "sync/manifestrequest.h"

SyncManifestHandler::SyncManifestHandler(const QString &contentFolder)
    : m_contentFolder(contentFolder)
{
}

bool SyncManifestHandler::handleGet(CivetServer *, mg_connection *connection)
{
    const mg_request_info *info = mg_get_request_info(connection);
    if (!info || !info->local_uri)
        return false;
    const auto request = ManifestRequest::parse(QByteArray(info->local_uri));
    if (!request)
        return false;
    // Newlines stand only between entries, so the last has none, and an empty list still gets "200
    // OK" with an empty body.
    const QByteArray body = request->controlFiles(m_contentFolder).join(QLatin1Char('\n')).toUtf8();
    writeHttpReply(connection, "200 OK", body, "text/plain");
    return true;
}
