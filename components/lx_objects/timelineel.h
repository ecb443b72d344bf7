#pragma once

#include "lx_objects/fixorgroupkey.h"
#include "lx_objects/timelineelpart.h"

#include "utils/bitvector.h"

#include <map>
#include <set>

// One lighting element of an imported project, embedded in the fragments of timelines and
// looks: what it acts on, five carried values, the composition it is assigned to and its
// kind-dependent part. Loading converts the forms of older versions; nothing here plays it.
// Copies are deep. The caller frames the stored form with the tags 193.
class TimelineEl
{
public:
    static constexpr quint32 TypeCode = 193;
    static quint32 typeId() { return TypeCode; }

    static constexpr quint8 TargetKindFixture = 7;
    static constexpr quint8 TargetKindController = 10;

    std::set<FixOrGroupKey> targets;
    qint32 param1 = 0;
    qint32 param2 = 0;
    qint32 param3 = 0;
    qint32 param4 = 1;
    qint32 param5 = 1;
    qint32 composition = -1;
    TimelineElPart part;

    void load(InStream &in);
    void save(OutStream &out) const;

    // 0 for kinds 0-14, 2 for 100, 3 for 200, 5 for 206, 1 for the other kinds 201-219, 4 for
    // 300-303, 6 for any other.
    static int kindClass(quint32 kind);

    // The category registry, filled at start-up and read by nothing here yet.
    static void registerKindCategory(qint32 kind, qint32 category);
    static void registerKindCategories();
    static std::map<qint32, bitvector> categoryKinds();
    static std::map<qint32, bitvector> kindCategories();

private:
    void loadTargets(InStream &in);
    void convertOldForms(quint16 version);
};
