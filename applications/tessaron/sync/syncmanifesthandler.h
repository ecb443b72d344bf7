#pragma once

#include <CivetServer.h>

#include <QString>

// Answers GET /{uuid}/<n>/sync_manifest with the control files controller <n> of that project
// has to process (see ManifestRequest), as text/plain lines; declines every other path, which
// civetweb then serves as a plain file request below the document root.
//
// Threads: civetweb calls handleGet on its worker threads, several at once. The content folder
// is copied at construction and never changes; the handler keeps nothing else.
class SyncManifestHandler final : public CivetHandler
{
public:
    explicit SyncManifestHandler(const QString &contentFolder);

    bool handleGet(CivetServer *server, mg_connection *connection) override;

private:
    const QString m_contentFolder;
};
