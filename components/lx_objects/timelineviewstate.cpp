/*
 * Streams the tab bar state of the base class, then the transforms and the two lists. The base
 * part comes first in both directions. Saving writes both lists, while loading expects only those
 * the version has.
 */
#include "lx_objects/timelineviewstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 TimelineViewState::typeId() const
{
    return TypeCode;
}

TimelineViewState *TimelineViewState::clone() const
{
    return new TimelineViewState(*this);
}

void TimelineViewState::load(InStream &in)
{
    const quint16 v = in.version();
    AbstractTabBarState::load(in);
    Archive::readElement(in, transforms);
    // Emptied first, so that loading a version before 106 or 180 leaves no entries from earlier
    // use.
    listA.clear();
    listB.clear();
    if (v >= 106)
        Archive::readElement(in, listA);
    if (v >= 180)
        Archive::readElement(in, listB);
}

void TimelineViewState::save(OutStream &out)
{
    AbstractTabBarState::save(out);
    Archive::writeElement(out, transforms);
    Archive::writeElement(out, listA);
    Archive::writeElement(out, listB);
}

QVector<qint32> TimelineViewState::listAValues() const
{
    QVector<qint32> values;
    values.reserve(int(listA.size()));
    for (quint16 value : listA)
        values.append(value);
    return values;
}

void TimelineViewState::setListAValues(const QVector<qint32> &values)
{
    // Replaces the whole list; 65537 is kept as 1.
    listA.clear();
    for (qint32 value : values)
        listA.push_back(quint16(value));
}
