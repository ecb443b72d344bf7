#pragma once

#include "model/typedarraychange.h"

#include "archive/arrayobjectchange.h"
#include "archive/objectptr.h"
#include "gui_kit/hookrecorder.h"
#include "utils/bitvector.h"

#include <QDateTime>
#include <QObject>
#include <QRect>

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

struct LocationData;

namespace Vesk {
class Playlist;
class Schedule;
} // namespace Vesk

// The occurrence table behind the calendar views: one item for every occurrence of every
// schedule of the open location that meets a date-time range, in a fixed time order, with the
// overlap counts the column view lays out by and the rectangles the attached view computes.
// An automatic end lasts its playlist's main section, at least a minute; that length is cached
// per playlist until the playlist changes or goes. It reads schedules and playlists and never
// edits them. The schedule array changes the main window forwards are recorded (calls(),
// HookRecorder), so that their order can be tested. GUI thread only.
class ScheduleModel : public QObject
{
    Q_OBJECT

public:
    // Items of an unsaved copy of a schedule (a drag preview) carry this id.
    static constexpr quint32 PreviewId = 0xFFFFFFFFu;
    // Schedules the array holds at most; ids below it have a completeness bit.
    static constexpr quint32 ScheduleCapacity = 200;

    struct Item
    {
        quint32 scheduleId = PreviewId;
        QDateTime start;
        qint32 duration = 0;
        // start in milliseconds since the epoch, set on insertion: the order compares it
        // instead of converting date-times.
        qint64 key = 0;
        bool isRecurringInstance = false;
        qint32 daySpan = 0;
        // Layout fields and the playlist change in place on stored items.
        mutable qint32 playlistId = -1;
        mutable qint32 overlapCount = 0;
        mutable qint32 dayIndex = 0;
        mutable QRect rect;
        mutable std::vector<QRect> dayRects;

        QDateTime end() const { return start.addSecs(duration); }
        qint64 endKey() const { return key + qint64(duration) * 1000; }
        bool overlaps(const Item &other) const { return key < other.endKey() && other.key < endKey(); }
        bool contains(const QDateTime &t) const { return start <= t && t < end(); }
        bool isPreview() const { return scheduleId == PreviewId; }
        QString playlistName() const;
        // 0 to 3 by the playlist's colour tag; -1 without a playlist.
        int colourIndex() const;
    };

    struct TimeOrder
    {
        bool operator()(const Item &a, const Item &b) const
        {
            if (a.key != b.key)
                return a.key < b.key;
            if (a.duration != b.duration)
                return a.duration > b.duration;
            return a.scheduleId < b.scheduleId;
        }
    };
    using Items = std::set<Item, TimeOrder>;
    using const_iterator = Items::const_iterator;
    struct IteratorOrder
    {
        bool operator()(const_iterator a, const_iterator b) const { return TimeOrder()(*a, *b); }
    };

    explicit ScheduleModel(QObject *parent = nullptr);
    ~ScheduleModel() override;

    const QDateTime &rangeStart() const { return m_rangeStart; }
    const QDateTime &rangeEnd() const { return m_rangeEnd; }
    void setRange(const QDateTime &start, const QDateTime &end);
    // from at 00:00:00 to to at 23:59:59.
    void setDateRange(const QDate &from, const QDate &to);
    bool overlapLayout() const { return m_overlapLayout; }
    // Turning it on empties the table, range included, so that the next range counts afresh.
    void setOverlapLayout(bool on);
    // Emits nothing; the automatic length cache stays.
    void clear();

    bool addScheduleItems(const Archive::ConstObjectPtr<Vesk::Schedule> &schedule);
    bool removeScheduleItems(quint32 scheduleId);
    // End of the first occurrence as the views show it: an automatic end lasts the playlist.
    QDateTime scheduleEndTime(const Vesk::Schedule &schedule);
    bool isComplete(quint32 scheduleId) const { return m_complete.test(scheduleId); }

    void setPreviewSchedule(const Archive::ConstObjectPtr<Vesk::Schedule> &copy);
    void clearPreview();
    // Positions the astronomical clock for the items of astronomical schedules.
    void setLocation(const LocationData &location);

    void onScheduleArrayChange(const Archive::ArrayChangeSet &changes);
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);

    // Time order.
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    // The items of one schedule, in time order.
    std::vector<const_iterator> itemsOf(quint32 scheduleId) const;

    const QStringList &calls() const { return m_hooks.calls(); }
    void clearCalls() { m_hooks.clear(); }

Q_SIGNALS:
    void itemsChanged();
    void minorChange();

private:
    bool insert(Item item);
    bool place(Item item);
    void releaseOverlaps(const_iterator it);
    void erase(const_iterator it);
    qint32 dayIndexOf(qint64 key) const;
    bool removePreviewItems();

    QDateTime m_rangeStart;
    qint64 m_rangeStartKey = 0;
    QDateTime m_rangeEnd;
    Items m_items;
    // The items of each schedule in time order, so that one leaves without a search.
    std::unordered_map<quint32, std::set<const_iterator, IteratorOrder>> m_byId;
    bitvector m_complete{ScheduleCapacity};
    std::map<quint32, qint32> m_autoLength;
    bool m_overlapLayout = false;
    // While a range fills, insertions gather here.
    std::vector<Item> *m_collected = nullptr;
    HookRecorder m_hooks{"ScheduleModel"};
};
