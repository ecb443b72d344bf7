/*
 * Loads, saves and edits a trigger. The id lists and the event are streamed between or after the
 * plain fields, and loading accounts for an event type that moved and a listed flag that changed
 * its meaning.
 */
#include "lx_objects/trigger.h"

#include "lx_objects/recordstreaming.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

void removeId(std::list<quint32> &ids, quint32 id, int &position)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) {
        position = -1;
        return;
    }
    // The position is counted before the erase, which invalidates the iterator.
    position = int(std::distance(ids.begin(), it));
    ids.erase(it);
}

} // namespace

quint32 Trigger::typeId() const
{
    return TypeCode;
}

Trigger *Trigger::clone() const
{
    return new Trigger(*this);
}

QString Trigger::displayName() const
{
    if (!name.isEmpty())
        return name;
    return QCoreApplication::translate("Trigger", "Trigger %1").arg(number);
}

void Trigger::removeConditionId(quint32 id, int &position)
{
    removeId(conditionIds, id, position);
}

void Trigger::removeActionId(quint32 id, int &position)
{
    removeId(actionIds, id, position);
}

void Trigger::load(InStream &in)
{
    const quint16 v = in.version();
    quint8 type = 0;
    // Before version 100 the event type leads the record; later it follows the id lists. Either
    // way it is set before the event body is read.
    if (v < 100) {
        in >> type;
        event.setType(type);
    }
    in >> name >> text >> number >> option >> flagA >> flagB;
    // Versions before 150 store no flag, so their triggers count as listed.
    listed = true;
    if (v >= 150) {
        in >> listed;
        if (v <= 154)
            listed = !listed; // stored as "hidden" then
    }
    Archive::readElement(in, conditionIds);
    Archive::readElement(in, actionIds);
    if (v >= 100) {
        in >> type;
        event.setType(type);
    }
    event.readBody(in);
}

void Trigger::save(OutStream &out)
{
    out << name << text << number << option << flagA << flagB << listed;
    Archive::writeElement(out, conditionIds);
    Archive::writeElement(out, actionIds);
    event.write(out);
}
