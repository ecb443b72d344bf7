#pragma once

#include "lx_objects/locationdata.h"

#include "archive/objectbase.h"

namespace Vesk {

// The remembered state of the schedule view: the location data of the installation, which the
// astronomical times of schedules use. Object 2 of the user_interface_state array.
class ScheduleViewState : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 379;

    ScheduleViewState();
    ~ScheduleViewState() override;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    ScheduleViewState *clone() const override;

    const LocationData &locationData() const { return m_locationData; }
    void setLocationData(const LocationData &data) { m_locationData = data; }

private:
    LocationData m_locationData;
};

} // namespace Vesk
