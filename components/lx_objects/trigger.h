#pragma once

#include "lx_objects/triggereventdata.h"

#include "archive/objectbase.h"
#include "streams/archivedirectory.h"

#include <QString>

#include <list>

// A trigger of an imported project, array 16 "trigger": what fires it (its event), its
// conditions (array 17) and actions (array 18) by id, and how users see it. The program never
// runs triggers; it lists those marked listed and fires them by number on the controllers.
class Trigger : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 107;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Trigger *clone() const override;

    // The name trigger lists show: the name, or "Trigger N" with the number when it is empty.
    QString displayName() const;

    // Removes the first equal id and reports its position; -1 and no change when absent.
    void removeConditionId(quint32 id, int &position);
    void removeActionId(quint32 id, int &position);

    QString name;
    QString text;
    quint32 number = 0;
    quint8 option = 0;
    bool flagA = true;
    bool flagB = true;
    bool listed = true;
    std::list<quint32> conditionIds;
    std::list<quint32> actionIds;
    TriggerEventData event;
};

template <>
struct ArchiveDirectoryCode<Trigger, 16>
{
    static constexpr quint32 value = 170;
};

// The stored order of the triggers (misc object 7).
using TriggerDirectory = ArchiveDirectory<Trigger, 16>;
