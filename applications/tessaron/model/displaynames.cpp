/*
 * Looks up show objects by id and builds the text each is shown by. Most functions follow one
 * path: find the object, give an empty text when it is absent, then choose between its own name
 * and a translated default with its number. Panorama content is resolved across two databases,
 * with the instance read from the show and the composition or pixel matrix from the imported
 * project.
 */
#include "model/displaynames.h"

#include "lx_objects/objectfolder.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "lx_objects/composition.h"
#include "lx_objects/contenttarget.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/trigger.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

namespace Vesk {

namespace {

template <typename T>
Archive::ObjectPtr<T> find(Archive::ArrayId array, qint32 id, qint32 databaseId = 0)
{
    // The id -1 stands for no object and is answered without a lookup, so callers need only one
    // validity check for both cases.
    if (id == -1)
        return Archive::ObjectPtr<T>();
    return Archive::findObject(array, Archive::ObjectId(id), databaseId);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Vesk", text);
}

} // namespace

QString fileNameOfPath(const QString &path)
{
    // Both separators are handled whatever system runs this: "clips\day/a.mov" gives "a.mov". A
    // text without a separator comes back whole, and one ending in a separator gives an empty
    // text.
    QString normalised = path;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalised.section(QLatin1Char('/'), -1);
}

QString objectFolderName(qint32 folderId)
{
    const Archive::ObjectPtr<ObjectFolder> folder = find<ObjectFolder>(ShowArray::ObjectFolder, folderId);
    if (!folder.isValid())
        return QString();
    return folder->name().isEmpty() ? tr("Unnamed Folder") : folder->name();
}

QString mediaClipName(qint32 clipId, bool *defaultUsed, qint32 databaseId)
{
    // Set before the lookup, so the flag is false rather than undefined when the clip is not
    // found.
    if (defaultUsed)
        *defaultUsed = false;
    const Archive::ObjectPtr<MediaClip> clip = find<MediaClip>(ShowArray::MediaClip, clipId, databaseId);
    if (!clip.isValid())
        return QString();
    if (!clip->name().isEmpty())
        return clip->name();
    // A path that is empty or ends in a separator gives no file name, and the clip falls through
    // to its number: clip 7 becomes "Media 7".
    const QString file = fileNameOfPath(clip->path());
    if (!file.isEmpty())
        return file;
    if (defaultUsed)
        *defaultUsed = true;
    return tr("Media %1").arg(clip->number());
}

QString playlistName(qint32 playlistId)
{
    const Archive::ObjectPtr<Playlist> playlist = find<Playlist>(ShowArray::Playlist, playlistId);
    return playlist.isValid() ? playlist->displayName() : QString();
}

QString projectName(qint32 projectId)
{
    const Archive::ObjectPtr<Project> project = find<Project>(ShowArray::Project, projectId);
    return project.isValid() ? project->name() : QString();
}

QString panoramaName(qint32 panoramaId, qint32 databaseId)
{
    const Archive::ObjectPtr<Panorama> panorama = find<Panorama>(ShowArray::Panorama, panoramaId, databaseId);
    if (!panorama.isValid())
        return QString();
    return panorama->name().isEmpty() ? tr("Panorama") + QLatin1Char(' ') + QString::number(panorama->number())
                                      : panorama->name();
}

QString userName(qint32 userId, qint32 databaseId)
{
    const Archive::ObjectPtr<User> user = find<User>(ShowArray::User, userId, databaseId);
    if (!user.isValid())
        return QString();
    // Shares defaultUserName so that the default reads the same for callers that have only the
    // number.
    return user->name().isEmpty() ? defaultUserName(user->number()) : user->name();
}

QString defaultUserName(quint32 number)
{
    return tr("User") + QLatin1Char(' ') + QString::number(number);
}

QString compositionName(qint32 compositionId, bool withNumber, bool *defaultUsed, qint32 databaseId)
{
    if (defaultUsed)
        *defaultUsed = false;
    // find() checks the object id but not the database, so a database of -1 has to be stopped
    // here.
    if (databaseId == -1)
        return QString();
    const Archive::ObjectPtr<Composition> composition =
        find<Composition>(DraftelArray::Composition, compositionId, databaseId);
    if (!composition.isValid())
        return QString();
    const bool unnamed = composition->name.isEmpty();
    if (defaultUsed)
        *defaultUsed = unnamed;
    // An unnamed composition 4 gives "Composition 4", or "4: Composition 4" with the number in
    // front. Named "Intro" it gives "Intro" or "4: Intro".
    const QString number = QString::number(composition->number);
    const QString name = unnamed ? tr("Composition") + QLatin1Char(' ') + number : composition->name;
    return withNumber ? number + QStringLiteral(": ") + name : name;
}

QString triggerName(const Trigger &trigger, bool *defaultUsed)
{
    // The flag is worked out here, while displayName() supplies the text including any default.
    if (defaultUsed)
        *defaultUsed = trigger.name.isEmpty();
    return trigger.displayName();
}

QString panoramaContentName(qint32 contentInstanceId, qint32 importedDatabaseId, qint32 showDatabaseId)
{
    if (importedDatabaseId == -1)
        return QString();
    // The instance belongs to the show database; the ids it holds are looked up in the imported
    // one below.
    const Archive::ObjectPtr<PanoramaContentInstance> instance =
        find<PanoramaContentInstance>(ShowArray::PanoramaContent, contentInstanceId, showDatabaseId);
    if (!instance.isValid())
        return QString();
    const quint8 kind = instance->contentKind();
    // Kinds 0 to 7 are targets of a composition, and the kind itself is the number handed to
    // contentTargetName.
    if (kind <= 7)
        return compositionName(qint32(instance->compositionId()), false, nullptr, importedDatabaseId)
               + QStringLiteral(" - ") + contentTargetName(kind);
    if (kind == PanoramaContentInstance::PixelMatrixKind)
        return pixelMatrixDisplayName(int(instance->pixelMatrixId()), nullptr, importedDatabaseId);
    return QString();
}

} // namespace Vesk
