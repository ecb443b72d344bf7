/*
 * Packs a dragged content into a fixed binary payload, unpacks it and decides whether it may be
 * placed. A drop goes through placeableProjectContent(), which chains the format test, read() and
 * isPlaceable(). read() judges only length and stream state, so ids, type and size stay unchecked
 * until isPlaceable() has compared them with the open location.
 */
#include "panorama/projectcontentdata.h"

#include "lx_objects/composition.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/pixelmatrix.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "panorama/showdatabaseopen.h"

#include "archive/archive.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QMimeData>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ProjectContentData", text);
}

// Returns false whatever it is given, so a check can store its reason and fail in one statement; a
// null reason drops the text.
bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

QString ProjectContentData::mimeType()
{
    return QStringLiteral("application/x-com-velmoractl-projectcontentdata");
}

QByteArray ProjectContentData::payload() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Five 32-bit fields make 5 x 4 = 20 bytes, which is PayloadSize. read() takes them in this
    // same order, so a new or moved field must change both.
    out << projectId << contentType << width << height << objectId;
    return bytes;
}

std::optional<ProjectContentData> ProjectContentData::read(const QByteArray &bytes)
{
    if (bytes.size() != PayloadSize)
        return std::nullopt;
    QDataStream in(bytes);
    ProjectContentData data;
    in >> data.projectId >> data.contentType >> data.width >> data.height >> data.objectId;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return data;
}

bool ProjectContentData::isPlaceable(QString *reason) const
{
    const bool target = contentType < 8;
    if (!target && contentType != Vesk::PanoramaContentInstance::PixelMatrixKind)
        return refuse(reason, tr("unknown content type %1").arg(contentType));
    if (width < 1 || width > MaximumSide || height < 1 || height > MaximumSide)
        return refuse(reason, tr("content size %1 x %2 is out of range").arg(width).arg(height));
    if (!showDatabaseOpen())
        return refuse(reason, tr("no location is open"));
    const Archive::ObjectPtr<Vesk::Project> project =
        Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(projectId), 0);
    if (!project.isValid())
        return refuse(reason, tr("project %1 is not part of the location").arg(projectId));
    // Database 0 lists the project, but its contents lie in a database of their own, found by
    // uuid. Both tests must pass before the object lookup below may use the index.
    const qint32 database = DraftelProjectStore::instance()->projectIndex(project->projectUuid());
    if (database == -1 || !Archive::databaseExists(database))
        return refuse(reason, tr("project %1 is not loaded").arg(projectId));
    const Archive::ArrayId array = target ? DraftelArray::Composition : DraftelArray::PixelMatrix;
    if (!Archive::findObject(array, Archive::ObjectId(objectId), database).isValid())
        return refuse(reason, tr("project %1 holds no content %2").arg(projectId).arg(objectId));
    return true;
}

std::optional<ProjectContentData> placeableProjectContent(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(ProjectContentData::mimeType()))
        return std::nullopt;
    std::optional<ProjectContentData> data = ProjectContentData::read(mime->data(ProjectContentData::mimeType()));
    if (!data || !data->isPlaceable())
        return std::nullopt;
    return data;
}
