/*
 * Stores the location data as a single record, so save and load must keep matching; clone copies
 * it with the copy constructor.
 */
#include "model/scheduleviewstate.h"

#include "streams/streamcontainers.h"

namespace Vesk {

ScheduleViewState::ScheduleViewState() = default;
ScheduleViewState::~ScheduleViewState() = default;

quint32 ScheduleViewState::typeId() const
{
    return TypeCode;
}

ScheduleViewState *ScheduleViewState::clone() const
{
    return new ScheduleViewState(*this);
}

void ScheduleViewState::save(OutStream &stream)
{
    Archive::writeRecord(stream, m_locationData);
}

void ScheduleViewState::load(InStream &stream)
{
    Archive::readRecord(stream, m_locationData);
}

} // namespace Vesk
