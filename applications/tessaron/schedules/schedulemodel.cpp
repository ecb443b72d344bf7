/*
 * Turns stored schedules into dated items for a range and keeps them in step as schedules,
 * playlists or the location change. setRange drops the items that no longer meet the range,
 * expands the schedules not yet marked complete through addScheduleItems and stores the sorted
 * result with place. The change handlers take out a schedule's items and add them again, then emit
 * at most one signal for the whole change. m_items, m_byId, m_complete and the overlap counts
 * describe one table and must change together. addScheduleItems adds nothing until a valid range
 * is set.
 */
#include "schedules/schedulemodel.h"

#include "model/displaynames.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "lx_objects/locationdata.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "values/astroclock.h"

#include <algorithm>

namespace {

bool isLocationOpen()
{
    // Tested from the outside in: each later call runs only when the one before it has succeeded.
    const int id = Archive::defaultDatabase();
    return id >= 0 && Archive::databaseExists(id) && Archive::findArray(Vesk::ShowArray::Schedule, 0);
}

Archive::ObjectPtr<Vesk::Playlist> findPlaylist(qint32 id)
{
    // A negative id means no playlist and has to be caught before the conversion to an object id.
    if (id < 0 || !Archive::findArray(Vesk::ShowArray::Playlist, 0))
        return {};
    return Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(id), 0);
}

// Every stored schedule, ascending id.
std::vector<Archive::ObjectPtr<Vesk::Schedule>> storedSchedules()
{
    std::vector<Archive::ObjectPtr<Vesk::Schedule>> schedules;
    if (!isLocationOpen())
        return schedules;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Schedule, 0);
    while (it.next()) {
        Archive::ObjectPtr<Vesk::Schedule> schedule(it.current());
        // Null pointers are left out here because the sort below and the callers dereference what
        // they get without a test.
        if (schedule)
            schedules.push_back(schedule);
    }
    std::sort(schedules.begin(), schedules.end(),
              [](const auto &a, const auto &b) { return a->objectId() < b->objectId(); });
    return schedules;
}

// One end tied to an astronomical event is enough: such a schedule's times depend on the clock's
// location, so setLocation has to make its items again.
bool isAstronomical(const Vesk::Schedule &schedule)
{
    return schedule.start().event != Vesk::Schedule::ClockTime || schedule.endMode() == Vesk::Schedule::AstronomicalEnd;
}

} // namespace

QString ScheduleModel::Item::playlistName() const
{
    // An item holds just the playlist's id and asks for the name on each call, so a rename leaves
    // stored items valid.
    return playlistId < 0 ? QString() : Vesk::playlistName(playlistId);
}

int ScheduleModel::Item::colourIndex() const
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist = findPlaylist(playlistId);
    return playlist ? int(playlist->colour()) : -1;
}

ScheduleModel::ScheduleModel(QObject *parent)
    : QObject(parent)
{
    // The open location owns the clock's position; a model made while one is open leaves it.
    if (!isLocationOpen())
        AstroClock::instance().setLocation(GeoCoord(), GeoCoord(), DateTime());
}

ScheduleModel::~ScheduleModel() = default;

void ScheduleModel::setDateRange(const QDate &from, const QDate &to)
{
    // Both ends are in UTC, where no day is shortened or lengthened by a clock change; dayIndexOf
    // divides by a fixed day length.
    setRange(QDateTime(from, QTime(0, 0), Qt::UTC), QDateTime(to, QTime(23, 59, 59), Qt::UTC));
}

void ScheduleModel::setOverlapLayout(bool on)
{
    const bool wasOff = !m_overlapLayout;
    m_overlapLayout = on;
    // Items placed while the layout was off were never counted. Turning the layout off keeps the
    // items, and turning it on twice clears nothing.
    if (wasOff && on)
        clear();
}

void ScheduleModel::clear()
{
    m_items.clear();
    m_byId.clear();
    m_complete.reset();
    // With no valid range the next setRange takes its full rebuild, even for the dates shown
    // before.
    m_rangeStart = QDateTime();
    m_rangeStartKey = 0;
    m_rangeEnd = QDateTime();
}

qint32 ScheduleModel::dayIndexOf(qint64 key) const
{
    constexpr qint64 Day = 86400000;
    const qint64 ms = key - m_rangeStartKey;
    // Rounds down on both sides of the range start, where plain division would put the day before
    // into day 0. 86399999 ms gives 0 and 86400000 gives 1; -1 gives -1, -86400000 gives -1 and
    // -86400001 gives -2.
    return qint32(ms >= 0 ? ms / Day : -((-ms + Day - 1) / Day));
}

bool ScheduleModel::insert(Item item)
{
    // The key has to be set before the item meets m_items, because TimeOrder compares by it.
    item.key = item.start.toMSecsSinceEpoch();
    item.dayIndex = dayIndexOf(item.key);
    if (m_collected) {
        // While a range fills, this finds only duplicates of items already stored. Two equal items
        // within the gathered ones both return true here, and place drops the second.
        if (m_items.count(item) != 0)
            return false;
        m_collected->push_back(std::move(item));
        return true;
    }
    return place(std::move(item));
}

bool ScheduleModel::place(Item item)
{
    // Insertion with a hint does not tell whether the item was new, so the size before and after
    // has to.
    const std::size_t before = m_items.size();
    // Items come in time order when a range is filled: at the end, a set insertion is constant.
    const const_iterator it = m_items.insert(m_items.end(), std::move(item));
    if (m_items.size() == before)
        return false;
    auto &own = m_byId[it->scheduleId];
    own.insert(own.end(), it);
    // An item's overlapCount is the number of earlier items it overlaps. Previews neither count
    // nor are counted, so a drag does not shift the stored items' columns.
    if (!m_overlapLayout || it->isPreview())
        return true;
    const qint64 end = it->endKey();
    // The new item is an earlier neighbour for those after it. Put in at 10:00 to 11:00, it raises
    // the count of an item at 10:30 but not of one at 11:00, since touching ends do not overlap.
    for (auto next = std::next(it); next != m_items.end(); ++next) {
        if (next->isPreview())
            continue;
        if (end < next->key)
            break;
        if (it->overlaps(*next))
            ++next->overlapCount;
    }
    // Walks back to count the new item's own earlier neighbours. A count of zero means nothing
    // before that item reaches into it, so once it has itself ended, those before it have ended
    // too, given lengths above zero, and the walk can stop.
    for (auto previous = std::make_reverse_iterator(it); previous != m_items.rend(); ++previous) {
        if (previous->isPreview())
            continue;
        if (previous->overlaps(*it))
            ++it->overlapCount;
        else if (previous->overlapCount == 0)
            break;
    }
    return true;
}

// Undoes the forward half of place for an item about to leave. It walks on from the item, so it
// must run while the item is still in m_items; the leaving item's own count no longer matters.
void ScheduleModel::releaseOverlaps(const_iterator it)
{
    if (!m_overlapLayout || it->isPreview())
        return;
    const qint64 end = it->endKey();
    for (auto next = std::next(it); next != m_items.end(); ++next) {
        if (next->isPreview())
            continue;
        if (end < next->key)
            break;
        if (it->overlaps(*next))
            --next->overlapCount;
    }
}

// Leaves the overlap counts alone: the caller runs releaseOverlaps first.
void ScheduleModel::erase(const_iterator it)
{
    const auto own = m_byId.find(it->scheduleId);
    if (own != m_byId.end()) {
        // Has to come before the erase from m_items, because IteratorOrder dereferences the
        // iterators it compares.
        own->second.erase(it);
        // No empty entry may stay behind: removeScheduleItems takes an entry as proof that the
        // schedule has items.
        if (own->second.empty())
            m_byId.erase(own);
    }
    m_items.erase(it);
}

bool ScheduleModel::removeScheduleItems(quint32 scheduleId)
{
    const auto own = m_byId.find(scheduleId);
    if (own == m_byId.end())
        return false;
    for (const const_iterator it : own->second)
        releaseOverlaps(it);
    // The iterators in own->second are dead after this loop. That is harmless because dropping the
    // whole entry next compares none of them.
    for (const const_iterator it : own->second)
        m_items.erase(it);
    m_byId.erase(own);
    // Without its bit the schedule is expanded again by the next setRange. PreviewId lies above
    // the capacity and has no bit.
    if (scheduleId < ScheduleCapacity)
        m_complete.reset(scheduleId);
    return true;
}

// Returns copies of the iterators, each usable until its item is erased, for instance by a range
// change or a rebuild of the schedule.
std::vector<ScheduleModel::const_iterator> ScheduleModel::itemsOf(quint32 scheduleId) const
{
    const auto own = m_byId.find(scheduleId);
    if (own == m_byId.end())
        return {};
    return std::vector<const_iterator>(own->second.begin(), own->second.end());
}

QDateTime ScheduleModel::scheduleEndTime(const Vesk::Schedule &schedule)
{
    const qint32 playlistId = qint32(schedule.playlistId());
    if (schedule.endMode() != Vesk::Schedule::Automatic || playlistId < 0)
        return schedule.endDateTime();
    const auto cached = m_autoLength.find(quint32(playlistId));
    // A cached -1 marks a length that has to be worked out again.
    if (cached != m_autoLength.end() && cached->second != -1)
        return schedule.startDateTime().addSecs(cached->second);
    const Archive::ObjectPtr<Vesk::Playlist> playlist = findPlaylist(playlistId);
    // Nothing is cached for a playlist that was not found, so a later call looks for it again.
    if (!playlist)
        return schedule.endDateTime();
    // A playlist of 45 seconds counts as 60, so a start at 10:00:00 ends at 10:01:00.
    const quint32 length = std::max<quint32>(quint32(VeskOperations::playlistLength(*playlist)), 60);
    m_autoLength[quint32(playlistId)] = qint32(length);
    return schedule.startDateTime().addSecs(length);
}

// Adds the first occurrence and, for a recurring schedule, the dated ones. Returns whether an item
// was added, which callers use to decide on a signal. It does not remove older items, so after a
// change of times removeScheduleItems has to run first.
bool ScheduleModel::addScheduleItems(const Archive::ConstObjectPtr<Vesk::Schedule> &pointer)
{
    if (!pointer || !m_rangeStart.isValid() || !m_rangeEnd.isValid())
        return false;
    const Vesk::Schedule &schedule = *pointer;
    if (schedule.startDate() > m_rangeEnd.date())
        return false;
    const QDateTime firstStart = schedule.startDateTime();
    // This call also fills m_autoLength, which the loop over the dates reads below.
    const QDateTime firstEnd = scheduleEndTime(schedule);
    if (!firstStart.isValid() || !firstEnd.isValid() || firstEnd < firstStart)
        return false;
    const qint64 d = firstStart.secsTo(firstEnd);
    const quint32 id = schedule.objectId();
    const qint32 playlistId = schedule.playlistId() == Archive::NoObject ? -1 : qint32(schedule.playlistId());
    // Counts midnights crossed, not full days: 22:00 to 02:00 gives 1.
    const qint32 span = qint32(firstStart.daysTo(firstEnd));
    bool result = false;
    // Both comparisons are strict, so an occurrence ending exactly at the range start is left out.
    if (firstStart < m_rangeEnd && m_rangeStart < firstEnd) {
        Item item;
        item.scheduleId = id;
        item.start = firstStart;
        item.duration = qint32(d);
        item.daySpan = span;
        item.playlistId = playlistId;
        result = insert(std::move(item));
    }
    if (schedule.recurrence().kind == Vesk::ScheduleRecurrence::None) {
        // A single occurrence that is in the table leaves nothing for a later range to add;
        // setRange takes the bit back if it drops the item.
        if (result && id < ScheduleCapacity)
            m_complete.set(id);
        return result;
    }

    // An occurrence that began before the range can still reach into it. With a span of 1, the
    // search starts one day before the first day shown.
    const QDate from = m_rangeStart.date().addDays(-span);
    const QDate to = m_rangeEnd.date().addDays(1);
    const QList<QDate> dates = VeskOperations::scheduleOccurrences(schedule, from, to);
    if (!dates.isEmpty()) {
        AstroClock::instance().reset(DateTime());
        const bool automatic = schedule.endMode() == Vesk::Schedule::Automatic;
        const auto cached = playlistId < 0 ? m_autoLength.end() : m_autoLength.find(quint32(playlistId));
        for (const QDate &date : dates) {
            const auto [s, e] = schedule.occurrenceOn(date, firstStart, firstEnd);
            if (!s.isValid())
                continue;
            qint64 duration = s.secsTo(e);
            // An automatic end follows the playlist's length on each date. Other schedules keep
            // the length occurrenceOn gave, which can differ from date to date.
            if (automatic)
                duration = cached != m_autoLength.end() && cached->second != -1 ? cached->second : d;
            Item item;
            item.scheduleId = id;
            item.start = s;
            item.duration = qint32(duration);
            item.isRecurringInstance = true;
            item.daySpan = span;
            item.playlistId = playlistId;
            // insert stands first so that it runs for each date; after the || it would be skipped
            // once one item had been added.
            result = insert(std::move(item)) || result;
        }
    }
    // Only a series with an until date can be complete; an open-ended one shows in later ranges.
    if (from < schedule.startDate() && schedule.untilDate().isValid() && schedule.untilDate() < m_rangeEnd.date()
        && id < ScheduleCapacity)
        m_complete.set(id);
    return result;
}

void ScheduleModel::setRange(const QDateTime &newStart, const QDateTime &newEnd)
{
    // The same range again does nothing and emits nothing, so a caller that needs a rebuild has to
    // call clear() first.
    if (newStart == m_rangeStart && newEnd == m_rangeEnd)
        return;
    const qint64 startKey = newStart.toMSecsSinceEpoch();
    const qint64 endKey = newEnd.toMSecsSinceEpoch();
    const bool wasSet = m_rangeStart.isValid() && m_rangeEnd.isValid();
    // The new range covers the old one, as when a week grows to its month: all items stay and just
    // their day indexes move. Schedules expanded again below meet their stored items, which insert
    // refuses.
    if (wasSet && !(m_rangeStart < newStart) && !(newEnd < m_rangeEnd)) {
        m_rangeStartKey = startKey;
        for (const Item &item : m_items)
            item.dayIndex = dayIndexOf(item.key);
    } else if (wasSet && m_rangeStart < newEnd && newStart < m_rangeEnd) {
        // The ranges overlap in part. The new start key has to be in place before dayIndexOf is
        // called for the items that stay.
        m_rangeStartKey = startKey;
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (it->key < endKey && startKey < it->endKey()) {
                it->dayIndex = dayIndexOf(it->key);
                ++it;
                continue;
            }
            releaseOverlaps(it);
            // With one of its items gone the schedule is no longer complete and must be expanded
            // again when the range moves back.
            if (it->scheduleId < ScheduleCapacity)
                m_complete.reset(it->scheduleId);
            // The iterator moves on before the call, since erasing the item ends it.
            erase(it++);
        }
    } else {
        m_items.clear();
        m_byId.clear();
        m_complete.reset();
    }
    m_rangeStart = newStart;
    m_rangeStartKey = startKey;
    m_rangeEnd = newEnd;
    // The new items are gathered, sorted and stored in order: each insertion then costs the same
    // however many items there are.
    std::vector<Item> collected;
    m_collected = &collected;
    for (const auto &schedule : storedSchedules()) {
        if (!m_complete.test(schedule->objectId()))
            addScheduleItems(schedule);
    }
    // From here on insert stores items directly again; the pointer must not outlive the local
    // vector.
    m_collected = nullptr;
    // Sorted by their keys alone: moving whole items about would cost more the more there are.
    struct Order
    {
        qint64 key;
        qint32 duration;
        quint32 scheduleId;
        std::size_t index;
        bool operator<(const Order &o) const
        {
            if (key != o.key)
                return key < o.key;
            // Longer first, as in TimeOrder. The two orders must agree, or place's hint at the end
            // of the set would miss.
            if (duration != o.duration)
                return duration > o.duration;
            if (scheduleId != o.scheduleId)
                return scheduleId < o.scheduleId;
            // Of equal items the first made is kept: a series' first occurrence before the
            // same date's recurring one.
            return index < o.index;
        }
    };
    std::vector<Order> order;
    order.reserve(collected.size());
    for (std::size_t i = 0; i < collected.size(); ++i)
        order.push_back({collected[i].key, collected[i].duration, collected[i].scheduleId, i});
    std::sort(order.begin(), order.end());
    for (const Order &o : order)
        place(std::move(collected[o.index]));
    Q_EMIT itemsChanged();
}

bool ScheduleModel::removePreviewItems()
{
    // Items carry the object id of their schedule, which is Archive::NoObject for an unsaved copy,
    // so that value and PreviewId have to be the same.
    return removeScheduleItems(PreviewId);
}

void ScheduleModel::setPreviewSchedule(const Archive::ConstObjectPtr<Vesk::Schedule> &copy)
{
    // The old preview goes first in any case. A null copy, or one that already has an id,
    // therefore just clears it.
    bool changed = removePreviewItems();
    if (copy && copy->objectId() == Archive::NoObject)
        changed = addScheduleItems(copy) || changed;
    if (changed)
        Q_EMIT itemsChanged();
}

void ScheduleModel::clearPreview()
{
    if (removePreviewItems())
        Q_EMIT itemsChanged();
}

void ScheduleModel::setLocation(const LocationData &location)
{
    // The clock has to be moved before the loop, because the items made there take their times
    // from it.
    AstroClock::instance().setLocation(location.latitude, location.longitude, DateTime());
    bool changed = false;
    for (const auto &schedule : storedSchedules()) {
        if (!isAstronomical(*schedule))
            continue;
        changed = removeScheduleItems(schedule->objectId()) || changed;
        changed = addScheduleItems(schedule) || changed;
    }
    if (changed)
        Q_EMIT itemsChanged();
}

void ScheduleModel::onScheduleArrayChange(const Archive::ArrayChangeSet &changes)
{
    m_hooks.record("onScheduleArrayChange", HookRecorder::describe(changes));
    bool moved = false;
    bool minor = false;
    for (const Archive::ArrayObjectChange &change : changes) {
        const Archive::ObjectPtr<Vesk::Schedule> next(change.newVersion);
        const Archive::ObjectPtr<Vesk::Schedule> previous(change.previousVersion);
        if (next && !previous) {
            moved = addScheduleItems(next) || moved;
        } else if (previous && !next) {
            moved = removeScheduleItems(change.objectId) || moved;
        } else if (next && previous) {
            // Compares the ends as shown, not as stored. An automatic schedule given a playlist of
            // another length is rebuilt, while one of equal length falls through to the cheaper
            // branch below.
            const bool timing = next->startDateTime() != previous->startDateTime()
                || scheduleEndTime(*next) != scheduleEndTime(*previous) || next->recurrence() != previous->recurrence()
                || next->untilDate() != previous->untilDate() || next->exceptionDates() != previous->exceptionDates();
            if (timing) {
                moved = removeScheduleItems(change.objectId) || moved;
                moved = addScheduleItems(next) || moved;
            } else if (next->playlistId() != previous->playlistId()) {
                const qint32 playlistId = next->playlistId() == Archive::NoObject ? -1 : qint32(next->playlistId());
                const auto own = m_byId.find(change.objectId);
                if (own != m_byId.end()) {
                    // The playlist id takes no part in TimeOrder, so it can change without taking
                    // the item out of the set.
                    for (const const_iterator it : own->second)
                        it->playlistId = playlistId;
                    minor = true;
                }
            }
        }
    }
    // itemsChanged outweighs minorChange, and a change set emits one of them at most.
    if (moved)
        Q_EMIT itemsChanged();
    else if (minor)
        Q_EMIT minorChange();
}

void ScheduleModel::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    for (const auto &removed : change.removed)
        m_autoLength.erase(removed->objectId());
    bool moved = false;
    bool minor = false;
    for (const auto &[next, previous] : change.changed) {
        const quint32 id = next->objectId();
        // A length is cached once an automatic end has needed it. Without an entry no item's
        // length came from this playlist.
        const auto cached = m_autoLength.find(id);
        if (cached != m_autoLength.end()) {
            // Must come before the items are added again, or scheduleEndTime would hand back the
            // old length.
            cached->second = -1;
            bool used = false;
            const bitvector users = VeskOperations::schedulesUsingPlaylist(qint32(id));
            for (auto bit = users.find_first(); bit != bitvector::npos; bit = users.find_next(bit)) {
                const Archive::ObjectPtr<Vesk::Schedule> schedule =
                    Archive::findObject(Vesk::ShowArray::Schedule, Archive::ObjectId(bit), 0);
                // Schedules with an end of their own do not depend on the playlist's length and
                // keep their items.
                if (!schedule || schedule->endMode() != Vesk::Schedule::Automatic)
                    continue;
                used = true;
                moved = removeScheduleItems(schedule->objectId()) || moved;
                moved = addScheduleItems(schedule) || moved;
            }
            if (!used)
                m_autoLength.erase(id);
        }
        // Items look up name and colour when asked, so a repaint is enough.
        if (next->name() != previous->name() || next->colour() != previous->colour())
            minor = true;
    }
    if (moved)
        Q_EMIT itemsChanged();
    else if (minor)
        Q_EMIT minorChange();
}
