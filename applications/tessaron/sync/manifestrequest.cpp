/*
 * Turns a request path into a project uuid and a controller number, and from these two lists the
 * control files that make the manifest, the common folder's before the controller's.
 */
#include "sync/manifestrequest.h"

#include <QDir>

namespace {

QStringList controlFilesIn(const QString &contentFolder, const QString &folder)
{
    QStringList paths;
    const QDir dir(contentFolder + QLatin1Char('/') + folder);
    const auto names = dir.entryList({QStringLiteral("*.zsync")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &name : names)
        paths.append(folder + QLatin1Char('/') + name);
    return paths;
}

} // namespace

std::optional<ManifestRequest> ManifestRequest::parse(const QByteArray &localUri)
{
    const QStringList parts = QString::fromLatin1(localUri).split(QLatin1Char('/'));
    // The leading "/" gives an empty first part: "/{uuid}/7/sync_manifest" splits into "",
    // "{uuid}", "7" and "sync_manifest".
    if (parts.size() != 4)
        return std::nullopt;
    ManifestRequest request;
    request.project = QUuid(parts.at(1));
    // QUuid gives a null uuid for text it cannot parse, so this test covers malformed text too.
    if (request.project.isNull())
        return std::nullopt;
    bool isNumber = false;
    request.controller = parts.at(2).toUInt(&isNumber, 10);
    if (!isNumber)
        return std::nullopt;
    return request;
}

QString ManifestRequest::commonFolder()
{
    return QStringLiteral("common");
}

QString ManifestRequest::controllerFolder() const
{
    return project.toString() + QLatin1Char('/') + QString::number(controller);
}

QStringList ManifestRequest::controlFiles(const QString &contentFolder) const
{
    return controlFilesIn(contentFolder, commonFolder()) + controlFilesIn(contentFolder, controllerFolder());
}
