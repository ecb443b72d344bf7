/*
 * Keeps the media library's rows and a per-clip cache of file state, details and thumbnail, and
 * turns selections and drops into the folder payload and back. Rows come from archive objects; a
 * clip whose file exists but lacks usable cached details goes through queueAnalysis to a runner on
 * the pool. The runner stores its result in the cache under m_cacheMutex and posts one event, from
 * which the model's own thread announces the rows and deletes outdated files. The job number in
 * each cache entry ties the two sides together: a result counts only while its number is still the
 * entry's.
 */
#include "media/mediacliplibrarymodel.h"

#include "media/mediaclipanalysis.h"
#include "media/mediaclipfolderrecord.h"

#include "lx_objects/objectfolder.h"
#include "model/mediaclip.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"
#include "files/boundedimagereader.h"
#include "platform/processorcount.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QRunnable>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <chrono>

#include <malloc.h>

// Q_INIT_RESOURCE declares an external function, so it can't be used inside a namespace; that is
// why this stands at file scope and not in the unnamed namespace below.
static void initLibraryResources()
{
    Q_INIT_RESOURCE(media);
}

namespace {

constexpr qint32 ClipKind = qint32(Vesk::ShowArray::MediaClip);
constexpr qint32 FolderKind = qint32(Vesk::ShowArray::ObjectFolder);
// The usage kinds whose uses keep a resource's cache files.
constexpr quint32 CacheUsageFlags = 4;

// Indexed directly by the column number in headerData, so the order here must be that of the
// column constants. The strings are only marked here and translated on each request, with the same
// context name.
const char *const ColumnHeaders[] = {
    QT_TRANSLATE_NOOP("QAbstractListModel", "Name"),       QT_TRANSLATE_NOOP("QAbstractListModel", "Resolution"),
    QT_TRANSLATE_NOOP("QAbstractListModel", "Frame rate"), QT_TRANSLATE_NOOP("QAbstractListModel", "Duration"),
    QT_TRANSLATE_NOOP("QAbstractListModel", "Bitrate"),    QT_TRANSLATE_NOOP("QAbstractListModel", "Format"),
};

// Posted by an analysis job to the model once clips' details are in the cache; the clips are in
// the model's finished list.
class MediaMetaCreatedEvent : public QEvent
{
public:
    MediaMetaCreatedEvent() : QEvent(type()) {}

    static QEvent::Type type()
    {
        // Registered once, on first use. A function-local static is initialised thread-safely,
        // which matters because analysis threads construct the event while the model's thread
        // compares types.
        static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
};

QIcon stateIcon(const char *name)
{
    QIcon icon;
    icon.addFile(QStringLiteral("vlmr:/icons/%1.svg").arg(QLatin1String(name)), QSize(32, 32), QIcon::Normal,
                 QIcon::Off);
    return icon;
}

Archive::ObjectPtr<MediaClip> findClip(qint32 clipId)
{
    return Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId), 0);
}

bool folderExists(qint32 folderId)
{
    return bool(Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(folderId), 0));
}

// Every folder and clip the record names exists in the open location.
bool namesOnlyExistingObjects(const MediaClipFolderRecord &record, bool isRoot)
{
    // The root only holds the dragged selection and mimeData leaves its id at -1, so looking it up
    // would refuse every move. Sub-folders are real objects and are checked.
    if (!isRoot && !folderExists(record.id))
        return false;
    for (const MediaClipFolderRecord &folder : record.folders) {
        if (!namesOnlyExistingObjects(folder, false))
            return false;
    }
    for (const MediaClipRecord &clip : record.clips) {
        if (!findClip(clip.id))
            return false;
    }
    return true;
}

bool isImportableFile(const QString &path)
{
    // A relative path would be resolved against the working folder, so it is refused even if a
    // file of that name exists there.
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isFile();
}

// Keeps only the clips whose media is an existing regular local file; false when nothing is left.
bool keepImportableClips(MediaClipFolderRecord &record)
{
    bool any = false;
    // The recursive call stands left of the || on purpose: with any first, the short circuit would
    // skip filtering the remaining folders as soon as one folder had something left.
    for (MediaClipFolderRecord &folder : record.folders)
        any = keepImportableClips(folder) || any;
    auto &clips = record.clips;
    clips.erase(std::remove_if(clips.begin(), clips.end(),
                               [](const MediaClipRecord &clip) { return !isImportableFile(clip.mediaPath); }),
                clips.end());
    return any || !clips.empty() || !record.folders.empty();
}

} // namespace

namespace {

// What tells a file that came back or changed from the one last looked at.
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modified = 0;

    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

// An empty path and a missing file both give the default stamp (false, -1, 0), so a file that
// stays missing compares equal from look to look. One that returns with 1000 bytes gives (true,
// 1000, its time) and counts as changed.
FileStamp stampOf(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    return {true, file.size(), file.lastModified().toMSecsSinceEpoch()};
}

// The clip's file: the resource store's, else the path the clip was imported from, which the
// store does not hold while the file is missing (so that its return can still be seen).
QString clipFilePath(const AbstractMediaClipModelProjectStrategy &strategy, const MediaClip &clip)
{
    const QString stored = strategy.mediaFilePath(clip.resourceUuid());
    return stored.isEmpty() ? clip.path() : stored;
}

} // namespace

// What the model knows of one clip, keyed by clip id in m_cache and read or changed under
// m_cacheMutex. Analysis threads only fill in fields of existing entries; removing or replacing an
// entry, and with it the icon, is left to the model's own thread.
struct MediaClipLibraryModel::Entry
{
    MediaClipInfo info;
    FileStamp stamp; // of info.path, when last looked at
    QString thumbnailPath;
    // Made from thumbnailPath on the GUI thread when first shown, and again once stale; a job
    // never touches it, as icons belong to the GUI thread.
    QIcon thumbnail;
    bool thumbnailStale = true;
    quint64 job = 0; // the latest analysis queued for the clip
    bool pending = false;
};

// Half the usable processors analyse at once, but at least one: 8 give 4, and 1 gives 0, raised to
// 1. The pool gets the same limit as the runner count, so each runner that queueAnalysis starts
// can have a thread.
MediaClipLibraryModel::MediaClipLibraryModel(std::unique_ptr<AbstractMediaClipModelProjectStrategy> strategy)
    : ObjectFolderModel(qint32(Vesk::FixedObject::MediaLibraryRoot))
    , m_strategy(std::move(strategy))
    , m_analysisLimit(qMax(1, Platform::usableProcessors() / 2))
{
    initLibraryResources();
    m_pool.setMaxThreadCount(m_analysisLimit);
}

// Runners use the model's members, so they must be gone before those are destroyed. Emptying the
// queue first means that each runner finishes only the job in hand; otherwise the wait would last
// for the whole backlog.
MediaClipLibraryModel::~MediaClipLibraryModel()
{
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        m_queue.clear();
    }
    m_pool.waitForDone();
}

// Counts the jobs no runner has taken yet. Jobs overtaken by a newer one for the same clip are
// included, as they are dropped only when their turn comes.
int MediaClipLibraryModel::analysesWaiting() const
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    return int(m_queue.size());
}

// A runner counts from the moment queueAnalysis decides to start it, so the number can include one
// whose thread has not begun.
int MediaClipLibraryModel::analysisRunners() const
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    return m_runners;
}

// The hook is called on an analysis thread, outside the lock, just before a job is analysed. Each
// runner copies it when taking a job, so a new hook applies from the next job taken.
void MediaClipLibraryModel::setAnalysisStartHook(std::function<void(qint32)> hook)
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_startHook = std::move(hook);
}

// Returns once the runners have ended and the cache holds their results. The rows are announced
// only later, when the posted event reaches event().
void MediaClipLibraryModel::waitForAnalyses()
{
    m_pool.waitForDone();
}

int MediaClipLibraryModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant MediaClipLibraryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row &row = rowAt(index.row());
    // Folders have no media, so they are never reported missing; all their other roles come from
    // the base model.
    if (row.kind != ClipKind)
        return role == MediaMissingRole ? QVariant(false) : ObjectFolderModel::data(index, role);

    // Held while entry is in use, since an analysis may write to it at any moment. The mutex is
    // not recursive, so nothing called under it may take it again; the default case unlocks before
    // handing over to the base class.
    std::unique_lock<std::mutex> lock(m_cacheMutex);
    const auto found = m_cache.find(row.id);
    const Entry *entry = found == m_cache.end() ? nullptr : found->second.get();
    const MediaClipMeta meta = entry ? entry->info.meta : MediaClipMeta();
    switch (role) {
    case Qt::DisplayRole:
        // A clip without details yet answers with its name whatever the column, so no zero sizes
        // or rates are shown.
        switch (meta.isEmpty() ? NameColumn : index.column()) {
        case ResolutionColumn:
            return QStringLiteral("%1x%2").arg(meta.width).arg(meta.height);
        case FrameRateColumn:
            return meta.frameRate;
        case DurationColumn:
            // The stored duration is divided by 1000 for display: 2500 is shown as 2.5.
            return double(meta.duration) / 1000.0;
        case BitrateColumn:
            return double(meta.bitrate);
        case FormatColumn:
            return meta.format;
        default:
            return row.name;
        }
    case Qt::DecorationRole:
        if (index.column() != NameColumn)
            return QVariant();
        // The order of the checks matters: a clip without a resource also has exists false and
        // would otherwise get the missing-file icon.
        if (!entry || entry->info.noResource)
            return stateIcon("media_file_slot");
        if (!entry->info.exists)
            return stateIcon("media_file_missing");
        if (entry->thumbnailPath.isEmpty())
            return stateIcon((meta.content & 3) == 1 ? "media_file_audio" : "media_file_video");
        // Decoding waits until the icon is first asked for and happens once per change. A failed
        // decode also clears the stale mark, so a broken file is not read again at every repaint;
        // the null icon then falls through to the audio or video symbol.
        if (entry->thumbnailStale) {
            // The cache folder's file may have been replaced: decoded within bounds, not lazily.
            auto *writable = const_cast<Entry *>(entry);
            const QImage image = readThumbnail(entry->thumbnailPath);
            writable->thumbnail = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
            writable->thumbnailStale = false;
        }
        if (entry->thumbnail.isNull())
            return stateIcon((meta.content & 3) == 1 ? "media_file_audio" : "media_file_video");
        return entry->thumbnail;
    // A clip without a cache entry, or without a resource, counts as missing too.
    case MediaMissingRole:
        return !entry || !entry->info.exists;
    case MediaContentRole:
        return meta.isEmpty() ? QVariant() : QVariant(int(meta.content));
    default:
        lock.unlock();
        return ObjectFolderModel::data(index, role);
    }
}

QImage MediaClipLibraryModel::readThumbnail(const QString &path)
{
    // The program writes its thumbnails as PNG; anything else in the cache folder is not its own.
    return BoundedImageReader(path, BoundedImageReader::Format::Png).read();
}

QVariant MediaClipLibraryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Bounds are checked here because section goes straight into the header array.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return QCoreApplication::translate("QAbstractListModel", ColumnHeaders[section]);
}

Qt::ItemFlags MediaClipLibraryModel::flags(const QModelIndex &index) const
{
    // Only the name can be edited; the other columns show what the analysis found.
    const Qt::ItemFlags flags = ObjectFolderModel::flags(index);
    return index.isValid() && index.column() != NameColumn ? flags & ~Qt::ItemIsEditable : flags;
}

bool MediaClipLibraryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole && index.isValid() && index.row() < rowCount()) {
        const Row &row = rowAt(index.row());
        if (row.kind == ClipKind) {
            // A row can outlive its object, so the object is looked up first and an unknown one
            // ends the edit here. When the strategy declines the rename, control falls through to
            // the base model's own handling.
            if (!findClip(row.id))
                return false;
            if (m_strategy->renameClip(row.id, value.toString()))
                return true;
        } else if (row.kind == FolderKind && m_strategy->handlesFolderRenames()) {
            if (!folderExists(row.id))
                return false;
            if (m_strategy->renameFolder(row.id, value.toString()))
                return true;
        }
    }
    return ObjectFolderModel::setData(index, value, role);
}

QStringList MediaClipLibraryModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), MediaClipFolderPayload::MimeType};
}

QMimeData *MediaClipLibraryModel::mimeData(const QModelIndexList &indexes) const
{
    MediaClipFolderPayload payload;
    for (const QModelIndex &index : indexes) {
        // A selected row arrives as one index per column. Taking only the name column puts each
        // row into the payload once.
        if (index.column() != NameColumn || !index.isValid() || index.row() >= rowCount())
            continue;
        const Row &row = rowAt(index.row());
        if (row.kind == FolderKind) {
            payload.root.folders.push_back(makeFolderRecord(row.id));
        } else if (row.kind == ClipKind) {
            MediaClipRecord clip;
            // A clip that can no longer be found yields no record and is left out, without giving
            // up the rest of the selection.
            if (makeClipRecord(Archive::ObjectTag(0, Vesk::ShowArray::MediaClip, Archive::ObjectId(row.id)), clip))
                payload.root.clips.push_back(std::move(clip));
        }
    }
    // With nothing of its own to offer, the model leaves the answer to the base class.
    if (payload.root.folders.empty() && payload.root.clips.empty())
        return ObjectFolderModel::mimeData(indexes);
    // Marks the payload as this program's current one; dropOnFolder compares it before allowing a
    // move.
    payload.generation = m_strategy->clipboardGeneration();
    auto *data = new QMimeData;
    data->setData(MediaClipFolderPayload::MimeType, payload.write());
    // Only a lone clip is also offered as a preset; a folder or a second clip beside it rules that
    // out.
    if (payload.root.folders.empty() && payload.root.clips.size() == 1)
        data->setData(MediaClipFolderPayload::PresetTypeMimeType,
                      MediaClipFolderPayload::presetType(payload.root.clips.front().id));
    return data;
}

// File URLs are looked at first and settle the drop: if the data has that format but no usable
// local file, the folder payload is not tried. With a payload, a copy needs only media files that
// exist here, while a move also needs the current generation and known objects, because it refers
// to them by id.
bool MediaClipLibraryModel::dropOnFolder(const QMimeData *data, qint32 folderId, int position, Qt::DropAction action)
{
    if (!data)
        return false;
    if (data->hasFormat(QStringLiteral("text/uri-list"))) {
        QStringList paths;
        const QString text = QString::fromUtf8(data->data(QStringLiteral("text/uri-list")));
        for (const QString &part : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // A relative file URL ("file:clip.mp4") would name a file of the working folder.
            const QUrl url(part);
            if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isAbsolute())
                paths.append(url.toLocalFile());
        }
        return !paths.isEmpty() && m_strategy->importFiles(paths, folderId, position);
    }
    if (!data->hasFormat(MediaClipFolderPayload::MimeType))
        return false;
    MediaClipFolderPayload payload;
    if (!payload.read(data->data(MediaClipFolderPayload::MimeType)))
        return false;
    // The filter changes payload.root in place, so paste sees only clips whose file can be
    // imported. It runs first and stops the paste when it leaves nothing.
    if (action == Qt::CopyAction)
        return keepImportableClips(payload.root) && m_strategy->paste(payload.root, folderId, position);
    if (action == Qt::MoveAction) {
        // A move names objects of this location: only this program's own current payload may.
        if (payload.generation != m_strategy->clipboardGeneration() || !namesOnlyExistingObjects(payload.root, true))
            return false;
        return m_strategy->move(payload.root, folderId);
    }
    return false;
}

bool MediaClipLibraryModel::event(QEvent *event)
{
    std::vector<qint32> finished;
    std::vector<QUuid> outdated;
    bool ours = false;
    {
        // An analysis thread made the event under this lock; Qt's queue hands it over under a
        // lock of its own, which the thread checker does not see.
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        ours = event->type() == MediaMetaCreatedEvent::type();
        if (ours) {
            // Lists and flag are taken in one go under the lock. A result stored after that finds
            // the flag down and posts a new event, so none is left lying in the lists.
            finished.swap(m_finished);
            outdated.swap(m_outdated);
            m_finishedPosted = false;
        }
    }
    if (!ours)
        return ObjectFolderModel::event(event);
    for (const qint32 clipId : finished) {
        // The clip may have been removed between the analysis and this event, in which case there
        // is no row to announce.
        const int row = rowOfItem(ClipKind, clipId);
        if (row >= 0)
            Q_EMIT dataChanged(index(row, NameColumn), index(row, FormatColumn), {});
    }
    // Files an analysis wrote after its clip was removed or given other media.
    for (const QUuid &resource : outdated)
        deleteCacheFiles(resource);
    return true;
}

// With wait set, blocks until no analysis of the clip is pending, for ClipInfoWaitMs at most; an
// uncached clip counts as not pending and returns at once. After a timeout the result can still
// lack the details. A clip whose file is missing gives an empty info even if older details are
// cached.
MediaClipInfo MediaClipLibraryModel::clipInfo(qint32 clipId, bool wait) const
{
    std::unique_lock<std::mutex> lock(m_cacheMutex);
    const auto pending = [&] {
        const auto found = m_cache.find(clipId);
        return found != m_cache.end() && found->second->pending;
    };
    if (wait)
        m_analysisEnded.wait_for(lock, std::chrono::milliseconds(ClipInfoWaitMs), [&] { return !pending(); });
    const auto found = m_cache.find(clipId);
    if (found == m_cache.end() || !found->second->info.exists)
        return MediaClipInfo();
    return found->second->info;
}

// The queue is emptied, then the running jobs are awaited, and only then is the cache cleared; in
// another order a finishing job could add to the lists after they were emptied. m_finishedPosted
// is left alone: an event still under way finds empty lists and lowers the flag itself.
void MediaClipLibraryModel::onClear()
{
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        m_queue.clear();
    }
    m_pool.waitForDone();
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_cache.clear();
    m_finished.clear();
    m_outdated.clear();
}

// Builds the row and its cache entry together. Details and thumbnail left by an earlier analysis
// are reused, but only if both files exist; otherwise the clip is queued for analysis.
ObjectFolderModel::Row MediaClipLibraryModel::makeItemRow(const Archive::ObjectTag &tag)
{
    const qint32 id = qint32(tag.objectId);
    Row row{ClipKind, id, -1, m_strategy->clipName(id)};
    auto entry = std::make_unique<Entry>();
    QUuid analyse;
    if (const Archive::ObjectPtr<MediaClip> clip = findClip(id)) {
        const QUuid resource = clip->resourceUuid();
        entry->info.noResource = resource.isNull();
        if (!resource.isNull()) {
            entry->info.path = clipFilePath(*m_strategy, *clip);
            entry->stamp = stampOf(entry->info.path);
            entry->info.exists = entry->stamp.exists;
        }
        if (entry->info.exists) {
            const QString folder = m_strategy->dataFolder();
            const QString thumbnail = MediaClipAnalysis::thumbnailFilePath(resource, folder);
            const QString info = MediaClipAnalysis::clipInfoFilePath(resource, folder);
            if (!thumbnail.isEmpty() && QFileInfo::exists(thumbnail) && QFileInfo::exists(info)) {
                entry->thumbnailPath = thumbnail;
                entry->info.meta = MediaClipAnalysis::readClipMeta(MediaClipAnalysis::readJsonFile(info));
                // Written before the container's rate stood in for a stream without one.
                if ((entry->info.meta.content & 2) && entry->info.meta.bitrate <= 0)
                    analyse = resource;
            } else {
                analyse = resource;
            }
        }
    }
    const QString path = entry->info.path;
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        m_cache[id] = std::move(entry);
    }
    // Must follow the storing of the entry: queueAnalysis writes the job number into the cached
    // entry, and an entry stored afterwards would replace it, so the job would be dropped as
    // overtaken.
    if (!analyse.isNull())
        queueAnalysis(id, analyse, path);
    return row;
}

// Handles a clip that was removed, changed or added, judged by which of the two versions exists
// and whether it has a row. Each case sets previousResource and newResource, and the common end
// deletes the old cache files and queues the new analysis.
void MediaClipLibraryModel::onMediaClipArrayChange(const Archive::ArrayChangeSignal &change)
{
    if (change.arrayId != Vesk::ShowArray::MediaClip || !change.changes)
        return;
    for (const Archive::ArrayObjectChange &object : *change.changes) {
        const qint32 id = qint32(object.objectId);
        const Archive::ObjectPtr<MediaClip> before = object.previousVersion;
        const Archive::ObjectPtr<MediaClip> after = object.newVersion;
        QUuid previousResource;
        QUuid newResource;
        const int row = rowOfItem(ClipKind, id);
        if (before && !after) {
            if (row >= 0) {
                beginRemoveRows(QModelIndex(), row, row);
                {
                    // The lock covers only the erase and is released before the row calls and the
                    // view signals, since views may answer those with data(), which takes the same
                    // mutex. A job still running for the clip then finds no entry and its result
                    // is treated as outdated.
                    std::lock_guard<std::mutex> lock(m_cacheMutex);
                    m_cache.erase(id);
                }
                removeItemRow(row);
                endRemoveRows();
            }
            previousResource = before->resourceUuid();
        } else if (before && after && row >= 0) {
            bool changed = false;
            // For a clip without a name, a new path counts as a rename as well: an empty name with
            // the path going from a.mp4 to b.mp4 fetches the shown name again.
            const bool sameName = before->name() == after->name()
                                  && (!after->name().isEmpty() || before->path() == after->path());
            if (!sameName) {
                setRowName(row, m_strategy->clipName(id));
                changed = true;
            }
            if (before->resourceUuid() != after->resourceUuid()) {
                const QUuid resource = after->resourceUuid();
                const QString path = resource.isNull() ? QString() : clipFilePath(*m_strategy, *after);
                const FileStamp stamp = resource.isNull() ? FileStamp() : stampOf(path);
                const bool exists = stamp.exists;
                {
                    std::lock_guard<std::mutex> lock(m_cacheMutex);
                    std::unique_ptr<Entry> &entry = m_cache[id];
                    if (!entry)
                        entry = std::make_unique<Entry>();
                    // Details, thumbnail path and stamp all belong to the old media and are
                    // replaced in one locked step, so an analysis thread sees either the old state
                    // or the new one.
                    entry->info = MediaClipInfo();
                    entry->info.path = path;
                    entry->info.noResource = resource.isNull();
                    entry->info.exists = exists;
                    entry->stamp = stamp;
                    entry->thumbnailPath.clear();
                    entry->thumbnailStale = true;
                    entry->pending = false;
                    entry->job = ++m_nextJob; // a running analysis of the old resource no longer counts
                }
                previousResource = before->resourceUuid();
                // Left null while the file is missing: the old resource's cache files are still
                // cleaned up, but no analysis is queued. recheckFiles queues it when the file
                // appears.
                if (exists)
                    newResource = resource;
                changed = true;
            }
            if (changed)
                Q_EMIT dataChanged(index(row, NameColumn), index(row, NameColumn));
        } else if (!before && after && row < 0) {
            auto entry = std::make_unique<Entry>();
            const QUuid resource = after->resourceUuid();
            entry->info.noResource = resource.isNull();
            if (!resource.isNull()) {
                entry->info.path = clipFilePath(*m_strategy, *after);
                entry->stamp = stampOf(entry->info.path);
                entry->info.exists = entry->stamp.exists;
                if (entry->info.exists)
                    newResource = resource;
            }
            {
                // The entry is stored before the row is appended, so a view that asks for the new
                // row at once finds its file state.
                std::lock_guard<std::mutex> lock(m_cacheMutex);
                m_cache[id] = std::move(entry);
            }
            appendItemRow({ClipKind, id, m_strategy->folderOfObject(id), m_strategy->clipName(id)});
        }
        // Equal when only the name changed, both being null then, so a rename neither deletes
        // cache files nor starts an analysis.
        if (previousResource != newResource) {
            if (!previousResource.isNull())
                deleteCacheFiles(previousResource);
            if (!newResource.isNull())
                queueAnalysis(id, newResource, m_strategy->mediaFilePath(newResource));
        }
    }
}

// Finds clips whose file appeared, vanished or changed since the last look and returns their ids.
// It copies paths and stamps under the lock, looks at the disk without it, then locks again for
// each changed clip. The cache may have moved on in between, so each entry is looked up afresh.
std::vector<qint32> MediaClipLibraryModel::recheckFiles()
{
    struct Looked
    {
        qint32 clip;
        QString path;
        FileStamp stamp;
    };
    std::vector<Looked> files;
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        for (const auto &[clip, entry] : m_cache) {
            if (!entry->info.noResource && !entry->info.path.isEmpty())
                files.push_back({clip, entry->info.path, entry->stamp});
        }
    }
    // Looked at outside the lock: a file on a slow share must not hold up the analyses.
    std::vector<Looked> changed;
    for (Looked &file : files) {
        const FileStamp now = stampOf(file.path);
        if (now == file.stamp)
            continue;
        file.stamp = now;
        changed.push_back(file);
    }
    std::vector<qint32> reported;
    for (const Looked &file : changed) {
        QUuid resource;
        {
            std::lock_guard<std::mutex> lock(m_cacheMutex);
            const auto found = m_cache.find(file.clip);
            // Given other media meanwhile: that change looked at its file itself.
            if (found == m_cache.end() || found->second->info.path != file.path)
                continue;
            Entry &entry = *found->second;
            // The new stamp is stored so that the next call reports the clip only after a further
            // change.
            entry.stamp = file.stamp;
            entry.info.exists = file.stamp.exists;
            entry.thumbnailStale = true;
        }
        if (const Archive::ObjectPtr<MediaClip> clip = findClip(file.clip))
            resource = clip->resourceUuid();
        // A vanished file is only marked missing. Its details stay in the entry, though clipInfo
        // holds them back until the file exists again.
        if (file.stamp.exists && !resource.isNull())
            queueAnalysis(file.clip, resource, file.path);
        const int row = rowOfItem(ClipKind, file.clip);
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
        reported.push_back(file.clip);
    }
    return reported;
}

// Several clips can share a resource, so its files stay as long as the strategy reports a use of
// these kinds. Callers run this after the clip has changed, so that the clip's own former use no
// longer counts.
void MediaClipLibraryModel::deleteCacheFiles(const QUuid &resource) const
{
    if (m_strategy->isResourceUsed(resource, CacheUsageFlags))
        return;
    const QString folder = m_strategy->dataFolder();
    // Without a data folder there is no place the cache files could be.
    if (folder.isEmpty())
        return;
    QFile::remove(MediaClipAnalysis::thumbnailFilePath(resource, folder));
    QFile::remove(MediaClipAnalysis::clipInfoFilePath(resource, folder));
}

// Gives the job a fresh number and writes it into the clip's entry, which makes any earlier job
// for that clip void. The data folder is read here and travels with the job, so the analysis
// threads need not ask the strategy.
void MediaClipLibraryModel::queueAnalysis(qint32 clipId, const QUuid &resource, const QString &path)
{
    Job job{clipId, resource, path, m_strategy->dataFolder(), 0};
    bool startRunner = false;
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        std::unique_ptr<Entry> &entry = m_cache[clipId];
        if (!entry)
            entry = std::make_unique<Entry>();
        job.id = ++m_nextJob;
        entry->job = job.id;
        entry->pending = true;
        m_queue.push_back(job);
        // The runner is counted under the same lock that queues the job. With a limit of 4, the
        // first four jobs in quick succession start a runner each, and a fifth waits for one of
        // them to come free.
        startRunner = m_runners < m_analysisLimit;
        if (startRunner)
            ++m_runners;
    }
    ++m_analysesQueued;
    if (startRunner)
        m_pool.start(QRunnable::create([this] { runQueue(); }), 0);
}

// Body of one runner: takes jobs from the front until the queue is empty, so one pool thread
// serves many clips. The lock is held only while taking a job, not during the hook or the
// analysis.
void MediaClipLibraryModel::runQueue()
{
    while (true) {
        Job job;
        std::function<void(qint32)> hook;
        {
            std::lock_guard<std::mutex> lock(m_cacheMutex);
            // Finding the queue empty and leaving the count happen under one lock. A job queued
            // just before is still seen here, and one queued just after finds a free place and
            // starts a new runner, so no job is stranded.
            if (m_queue.empty()) {
                --m_runners;
                // Only the last runner to leave goes on to the memory trim below; the others
                // return while analyses are still running.
                if (m_runners > 0)
                    return;
                break;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
            hook = m_startHook;
            // The clip was removed or given other media while the job waited.
            const auto found = m_cache.find(job.clipId);
            if (found == m_cache.end() || found->second->job != job.id)
                continue;
        }
        if (hook)
            hook(job.clipId);
        analyse(job);
    }
    // Each decoder thread left its freed frames in an allocator arena of its own; without this
    // the process keeps them long after the last analysis.
    malloc_trim(0);
}

// The slow work runs without the lock, so the clip can be removed or changed meanwhile; the number
// is therefore compared again afterwards, although runQueue has already done so.
void MediaClipLibraryModel::analyse(const Job &job)
{
    const MediaClipAnalysis::Result result = MediaClipAnalysis::analyse(job.path, job.resource, job.dataFolder);
    QEvent *post = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        const auto found = m_cache.find(job.clipId);
        // A clip removed, or given other media, since the job was queued takes nothing from it,
        // and the GUI thread removes what the job wrote unless the resource is still in use.
        const bool current = found != m_cache.end() && found->second->job == job.id;
        if (current) {
            Entry &entry = *found->second;
            // Cleared even when the analysis found nothing, so that clipInfo stops waiting. An
            // empty result leaves the entry's other fields as they were and announces no row.
            entry.pending = false;
            if (!result.meta.isEmpty()) {
                entry.info.meta = result.meta;
                entry.info.exists = true;
                entry.thumbnailPath = result.thumbnailPath;
                entry.thumbnailStale = true;
                m_finished.push_back(job.clipId);
            }
        } else if (!result.meta.isEmpty() && !job.dataFolder.isEmpty()) {
            m_outdated.push_back(job.resource);
        }
        // One event serves all results that gather before it is handled: if three jobs end while
        // the model's thread is busy, the first posts and the other two only add to the lists.
        if ((!m_finished.empty() || !m_outdated.empty()) && !m_finishedPosted) {
            m_finishedPosted = true;
            post = new MediaMetaCreatedEvent;
        }
    }
    // Wakes clipInfo callers whichever clip was finished; each checks its own clip's pending mark
    // again and goes on waiting if it is still set.
    m_analysisEnded.notify_all();
    if (post)
        QCoreApplication::postEvent(this, post);
}
