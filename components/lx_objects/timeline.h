#pragma once

#include "lx_objects/idpairindex.h"
#include "lx_objects/timelinefragment.h"
#include "lx_objects/timelineproperties.h"
#include "lx_objects/waypointsection.h"

#include "archive/objectbase.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// A show timeline of an imported project, array 14 "timeline".
//
// It owns its fragments in slots indexed by fragment id (256 slots when new, growing by 256 up
// to 16384); the slots are walked in ascending id, which is the fragments' order. A load
// renumbers the fragments densely from 0 in stream order. The upgrade of imported projects
// reads and edits elements through fragmentCount/contains/element, addTarget/removeTarget,
// forEachFrameArray and assignCompositions; everything else is carried through.
class Timeline : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 110;
    static constexpr quint32 MaxSlots = 0x4000;
    static constexpr quint32 GrowStep = 256;
    static constexpr qint32 MaxNumber = 1024;

    Timeline();
    Timeline(const Timeline &other);
    ~Timeline() override;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Timeline *clone() const override;

    // Puts the fragment under the id (-1: the first free slot, growing the slots as needed)
    // and returns the id; -1 when the id is taken or beyond the slots, and then the fragment
    // is not taken.
    qint32 insertFragment(std::unique_ptr<TimelineFragment> &fragment, qint32 id = -1);
    quint32 slotCount() const { return quint32(m_slots.size()); }
    // The fragments in ascending id.
    std::vector<const TimelineFragment *> fragments() const;

    qint32 fragmentCount() const { return m_count; }
    bool contains(quint32 id) const;
    // Throws std::runtime_error "element doesn't exist" for an id without fragment.
    TimelineEl &element(quint32 id);
    const TimelineEl &element(quint32 id) const;
    TimelineFragment &fragment(quint32 id);
    // Add or remove a target of fragment id's element and collect the fragment's two values,
    // marked, into touched. Same error as element().
    void addTarget(quint32 id, const FixOrGroupKey &key, std::set<quint32> &touched);
    void removeTarget(quint32 id, const FixOrGroupKey &key, std::set<quint32> &touched);
    // For every fragment with a frame array: its id and, when the element's first target has
    // kind 4, that target's number, else 0xFFFFFFFF.
    void forEachFrameArray(const std::function<void(quint32 frameArrayId, quint32 number)> &visit) const;
    // Elements whose first target is a controller take the composition mapped to it.
    void assignCompositions(const std::map<qint32, qint32> &controllerCompositions);
    // Appends the next number (0 for none yet, else the last plus 1) and returns it; -1 above
    // 1024, changing nothing.
    qint32 nextNumber();

    QString name;
    quint16 number = 0;
    qint32 timelineValue = -1; // stored as uint32
    TimelineProperties properties;
    TimelineOptions options;
    bool timelineFlag = false;
    IdPairIndex pairIndexA;
    std::map<quint32, QString> texts;
    IdPairIndex pairIndexB;
    std::map<quint16, WaypointSection> waypoints;
    std::vector<qint32> numbers;

private:
    void touch(const TimelineFragment &fragment, std::set<quint32> &touched) const;
    void rebuildNumbers();

    std::vector<std::unique_ptr<TimelineFragment>> m_slots;
    qint32 m_count = 0;
    size_t m_freeHint = 0;
};
