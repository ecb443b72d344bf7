/*
 * Keeps a row for each playlist of the open location and answers the views' roles from the stored
 * objects, from state cached beside the rows (hidden bits and order keys) and from playback
 * reports polled on a timer. reload fills the model and clear empties it; in between, the change
 * handlers apply single edits and announce the rows they touch. A drag carries a playlist's id
 * together with the clipboard generation, and payloadPlaylistId accepts it only under that same
 * generation.
 */
#include "playlists/playlistarchivemodel.h"

#include "model/displaynames.h"
#include "model/locationservices.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/schedule.h"
#include "model/usagetracking.h"
#include "model/showdatabaselayout.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "utils/timing.h"

#include <QColor>
#include <QDataStream>
#include <QMimeData>
#include <QTime>

#include <limits>
#include <set>

namespace {

// Flags bit 3: the playlist gets no button on the override page.
constexpr quint32 HiddenFromOverrideBit = 0x8;
// In milliseconds. The position text shows whole seconds, so one poll a second keeps it moving.
constexpr int PollInterval = 1000;

bool isHidden(const Vesk::Playlist &playlist)
{
    // Only bit 3 counts: flags 0x9 hide the playlist, flags 0x7 do not.
    return (playlist.flags() & HiddenFromOverrideBit) != 0;
}

QString nameOf(Archive::ObjectId id)
{
    return Vesk::playlistName(qint32(id));
}

Archive::ObjectPtr<Vesk::Playlist> storedPlaylist(Archive::ObjectId id)
{
    return Archive::findObject(Vesk::ShowArray::Playlist, id, 0);
}

} // namespace

// A default database id alone is not enough; the database it names must exist as well. Roles that
// look up stored objects ask this first.
bool PlaylistArchiveModel::isLocationOpen()
{
    const int id = Archive::defaultDatabase();
    return id >= 0 && Archive::databaseExists(id);
}

const char *const PlaylistArchiveModel::MimeType = "application/x-com-velmoractl-tessaronplaylist";

PlaylistArchiveModel::PlaylistArchiveModel(QObject *parent)
    : ArchiveObjectModel(parent)
{
    m_pollTimer.setInterval(PollInterval);
    m_pollTimer.setSingleShot(false);
    connect(&m_pollTimer, &QTimer::timeout, this, &PlaylistArchiveModel::pollFeedback);
}

PlaylistArchiveModel::~PlaylistArchiveModel() = default;

void PlaylistArchiveModel::reload()
{
    m_hooks.record("reload");
    beginResetModel();
    // A location left open by an aborted close must not leave its rows behind.
    clearRows();
    // The bits are indexed by object id, not by row, so they must be emptied with the rows or they
    // would apply to the next location's playlists.
    m_hidden.reset();
    QList<Row> rows;
    if (PlaylistArchiveModel::isLocationOpen()) {
        Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Playlist, 0);
        while (it.next()) {
            const Archive::ObjectPtr<Vesk::Playlist> playlist(it.current());
            if (!playlist)
                continue;
            const Archive::ObjectId id = playlist->objectId();
            rows.append({id, nameOf(id), it.current()});
            // Ids from PlaylistCapacity up get no bit here or in onPlaylistArrayChange, which
            // keeps every write inside the bit vector's range.
            if (isHidden(*playlist) && id < PlaylistCapacity)
                m_hidden.set(id);
        }
    }
    appendObjects(rows);
    // Done before the reset ends, because views and sorting proxies read OrderKeyRole again as
    // soon as endResetModel signals.
    rebuildOrderKeys();
    endResetModel();
}

void PlaylistArchiveModel::clear()
{
    m_hooks.record("clear");
    beginResetModel();
    clearRows();
    m_hidden.reset();
    m_orderKeys.clear();
    // Reports about the closed location's playlists must not show on the next one's.
    m_feedback.clear();
    endResetModel();
}

void PlaylistArchiveModel::onScheduleArrayChange(const Archive::ArrayChangeSet &changes)
{
    // A set, so a playlist used by several changed schedules is announced once. Both versions of a
    // schedule count: when one moves from playlist A to B, ScheduledRole may change for both.
    // Playlists without a row come out negative and are skipped below.
    std::set<int> rows;
    for (const Archive::ArrayObjectChange &change : changes) {
        for (const Archive::ObjectPtr<Vesk::Schedule> &schedule :
             {Archive::ObjectPtr<Vesk::Schedule>(change.newVersion), Archive::ObjectPtr<Vesk::Schedule>(change.previousVersion)}) {
            if (schedule && schedule->playlistId() != Archive::NoObject)
                rows.insert(rowOfObject(schedule->playlistId()));
        }
    }
    for (const int row : rows) {
        if (row >= 0)
            emitRowChanged(row);
    }
}

// Applies one batch of edits: changed rows first, then removals, then additions, and the hidden
// bits last. Order keys are not touched here; onPlaylistDirectoryChange rebuilds them.
void PlaylistArchiveModel::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    m_hooks.record("onPlaylistArrayChange", HookRecorder::describeTyped(change));
    for (const auto &[previous, next] : change.changed) {
        const int row = rowOfObject(next->objectId());
        if (row < 0)
            continue;
        replaceRow(row, nameOf(next->objectId()), next);
        emitRowChanged(row);
    }
    // The rows to remove are collected first and taken out in one call; removing them one at a
    // time would shift the row numbers still to be looked up.
    bitvector removed{uint64_t(rowCount())};
    for (const auto &playlist : change.removed) {
        const int row = rowOfObject(playlist->objectId());
        if (row >= 0)
            removed.set(size_t(row));
    }
    removeRows(removed);
    QList<Row> added;
    for (const auto &playlist : change.added)
        added.append({playlist->objectId(), nameOf(playlist->objectId()), playlist});
    appendObjects(added);

    for (const auto &[previous, next] : change.changed) {
        const Archive::ObjectId id = next->objectId();
        if (id >= PlaylistCapacity || isHidden(*previous) == isHidden(*next))
            continue;
        // The bit is set before the row is announced a second time, because listeners answer the
        // signal by reading HiddenFromOverrideRole.
        m_hidden.set(id, isHidden(*next));
        const int row = rowOfObject(id);
        if (row >= 0)
            emitRowChanged(row);
    }
    // Removed ids are cleared before added ones are set, so an id that stands in both lists ends
    // with the state of its new playlist.
    for (const auto &playlist : change.removed) {
        if (playlist->objectId() < PlaylistCapacity)
            m_hidden.reset(playlist->objectId());
    }
    for (const auto &playlist : change.added) {
        const Archive::ObjectId id = playlist->objectId();
        if (id >= PlaylistCapacity || !isHidden(*playlist))
            continue;
        m_hidden.set(id);
        // appendObjects ran before this bit was set, so a hidden newcomer is announced again to
        // let filters drop it.
        const int row = rowOfObject(id);
        if (row >= 0)
            emitRowChanged(row);
    }
}

void PlaylistArchiveModel::onPlaylistDirectoryChange()
{
    m_hooks.record("onPlaylistDirectoryChange");
    // A new directory can move any row in the user's order, so the whole model is reset instead of
    // announcing rows singly.
    beginResetModel();
    rebuildOrderKeys();
    endResetModel();
}

void PlaylistArchiveModel::refreshNames()
{
    m_hooks.record("refreshNames");
    ArchiveObjectModel::refreshNames(nameOf);
}

void PlaylistArchiveModel::rebuildOrderKeys()
{
    m_orderKeys.clear();
    if (!PlaylistArchiveModel::isLocationOpen())
        return;
    const Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, 0);
    if (!directory)
        return;
    for (const auto &[key, id] : directory->keyMap()) {
        // Turns the directory's key-to-id map round into id to key. Entries whose playlist is no
        // longer stored are left out; a playlist without a key sorts last, as data gives it
        // infinity.
        if (storedPlaylist(id))
            m_orderKeys[quint32(id)] = key;
    }
}

void PlaylistArchiveModel::startFeedbackPolling()
{
    // Polls at once, so that the rows do not wait a whole interval for their first state.
    pollFeedback();
    m_pollTimer.start();
}

void PlaylistArchiveModel::stopFeedbackPolling()
{
    m_pollTimer.stop();
    m_feedback.clear();
}

bool PlaylistArchiveModel::readFeedback(quint32 id, PlaylistFeedback &feedback) const
{
    // A feedback source that has been set replaces the manager entirely and always counts as an
    // answer.
    if (m_feedbackSource) {
        feedback = m_feedbackSource(id);
        return true;
    }
    PlaylistFeedbackManager *manager = PlaylistFeedbackManager::instance();
    if (!manager)
        return false;
    feedback = manager->feedbackFor(id);
    return true;
}

qint64 PlaylistArchiveModel::now() const
{
    // The clock has to share its time base with the received stamps in the reports, because
    // positionText subtracts one from the other.
    return m_clock ? m_clock() : qint64(millisecondsSinceStart());
}

void PlaylistArchiveModel::pollFeedback()
{
    for (int row = 0; row < rowCount(); ++row) {
        bool ok = false;
        const uint id = index(row, 0).data(ObjectIdRole).toUInt(&ok);
        if (!ok)
            continue;
        PlaylistFeedback reported;
        // No manager means no report for any row, so the pass ends here and the reports already
        // held stay as they are.
        if (!readFeedback(id, reported))
            return;
        // Just the running bit is kept, so a change in other state bits alone does not announce
        // the row.
        const PlaylistFeedback fresh{reported.state & 1, reported.value, reported.received};
        const auto found = m_feedback.find(id);
        // A first report is always announced. After that, a stopped playlist is announced only
        // when its state or value changes, while a running one is announced on every poll.
        if (found == m_feedback.end()) {
            m_feedback.emplace(id, fresh);
            emitRowChanged(row);
        } else if (found->second.state != fresh.state || found->second.value != fresh.value) {
            found->second = fresh;
            emitRowChanged(row);
        } else if (found->second.state) {
            // Running: the position text moves on by itself.
            emitRowChanged(row);
        }
    }
}

void PlaylistArchiveModel::emitRowChanged(int row)
{
    // The empty role list tells views that any role may have changed.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), {});
}

QString PlaylistArchiveModel::positionText(qint32 position, qint64 received, qint64 now)
{
    // Moves the reported position on by the time since it was received: position 60000, received
    // at 5000 and read at 6500 gives 61500, shown as 00:01:01. Negative results and those of a day
    // or more give an empty text.
    const qint32 at = qint32(now + position - received);
    const QTime time = QTime::fromMSecsSinceStartOfDay(at);
    if (at < 0 || !time.isValid())
        return QString();
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QVariant PlaylistArchiveModel::data(const QModelIndex &index, int role) const
{
    const Row *row = index.isValid() ? rowAt(index.row()) : nullptr;
    // Without a row the id is NoObject, and each role below falls back to its empty answer: false,
    // infinity, an invalid colour or an empty text.
    const quint32 id = row ? quint32(row->objectId) : quint32(Archive::NoObject);
    switch (role) {
    case HiddenFromOverrideRole:
        return row ? m_hidden.test(id) : false;
    case OrderKeyRole: {
        const auto found = row ? m_orderKeys.find(id) : m_orderKeys.end();
        return found != m_orderKeys.end() ? found->second : std::numeric_limits<double>::infinity();
    }
    case ColourRole:
    case TextColourRole:
    case ImageSourceRole: {
        // Colours and image are read from the stored object on each call and not cached, so an
        // announced row shows the current values.
        const Archive::ObjectPtr<Vesk::Playlist> playlist =
            row && PlaylistArchiveModel::isLocationOpen() ? storedPlaylist(row->objectId) : Archive::ObjectPtr<Vesk::Playlist>();
        if (role == ImageSourceRole)
            return playlist ? playlist->buttonImagePath() : QString();
        if (!playlist)
            return QColor();
        return QColor::fromRgba(role == ColourRole ? playlist->buttonBackgroundColour() : playlist->buttonTextColour());
    }
    case RunningRole: {
        const auto found = row ? m_feedback.find(id) : m_feedback.end();
        return found != m_feedback.end() && (found->second.state & 1) != 0;
    }
    case ScheduledRole:
        return row && PlaylistArchiveModel::isLocationOpen()
            && VeskOperations::schedulesUsingPlaylist(qint32(row->objectId)).any();
    case PositionRole: {
        const auto found = row ? m_feedback.find(id) : m_feedback.end();
        // A stopped playlist has no position text, even if its last report carried a value.
        if (found == m_feedback.end() || (found->second.state & 1) == 0)
            return QString();
        return positionText(found->second.value, found->second.received, now());
    }
    default:
        return ArchiveObjectModel::data(index, role);
    }
}

Qt::ItemFlags PlaylistArchiveModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = ArchiveObjectModel::flags(index);
    if (index.isValid())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QHash<int, QByteArray> PlaylistArchiveModel::roleNames() const
{
    QHash<int, QByteArray> names = ArchiveObjectModel::roleNames();
    // Names the roles for QML. HiddenFromOverrideRole, OrderKeyRole and ScheduledRole get no name
    // here and are read by number.
    names.insert(ColourRole, QByteArrayLiteral("colour"));
    names.insert(TextColourRole, QByteArrayLiteral("textColour"));
    names.insert(ImageSourceRole, QByteArrayLiteral("imageSource"));
    names.insert(RunningRole, QByteArrayLiteral("running"));
    names.insert(PositionRole, QByteArrayLiteral("position"));
    return names;
}

QStringList PlaylistArchiveModel::mimeTypes() const
{
    return {QString::fromLatin1(MimeType)};
}

QMimeData *PlaylistArchiveModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.size() != 1)
        return nullptr;
    bool ok = false;
    const qint32 id = qint32(indexes.first().data(ObjectIdRole).toUInt(&ok));
    if (!ok)
        return nullptr;
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    // The order and types must match what payloadPlaylistId reads: a QUuid of 16 bytes, then a
    // qint32 of 4, which makes 20 bytes.
    stream << LocationServices::instance()->clipboardGeneration() << id;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(MimeType), payload);
    return mime;
}

qint32 PlaylistArchiveModel::payloadPlaylistId(const QByteArray &payload, const QUuid &generation)
{
    // A null generation is refused outright; otherwise a payload with a null id in front would
    // match it.
    if (payload.size() != PayloadSize || generation.isNull())
        return -1;
    QDataStream stream(payload);
    QUuid uuid;
    qint32 id = -1;
    stream >> uuid >> id;
    // The generation must match because an id has meaning only together with it; a negative id,
    // such as one written from a value above the qint32 range, is refused too.
    if (stream.status() != QDataStream::Ok || uuid != generation || id < 0)
        return -1;
    return id;
}

Qt::DropActions PlaylistArchiveModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions PlaylistArchiveModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}
