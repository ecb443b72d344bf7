#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// A controller's request for its sync manifest: /{uuid}/<n>/sync_manifest, where {uuid} is an
// imported project's uuid (with or without braces) and <n> a controller's object id in decimal.
//
// Rules for the request path, which comes from the network: it is split at every "/" and must
// have exactly four parts; the uuid must not be null and the number must be an unsigned
// decimal. Folders are then built only from the parsed uuid (its braced text form) and the
// number, never from the request's text, so a request cannot name a folder outside the
// content folder.
struct ManifestRequest
{
    QUuid project;
    quint32 controller = 0;

    // The request read from a URL-decoded local URI; none for any other shape.
    static std::optional<ManifestRequest> parse(const QByteArray &localUri);

    // The folders whose control files make the manifest, relative to the content folder:
    // "common", then "{uuid}/<n>".
    static QString commonFolder();
    QString controllerFolder() const;

    // The paths of every "*.zsync" file (hidden ones too) of the common folder, then of the
    // controller's folder, relative to contentFolder and in each folder's listing order. A
    // folder that does not exist adds nothing.
    QStringList controlFiles(const QString &contentFolder) const;
};
