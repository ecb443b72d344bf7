#pragma once

#include "lx_objects/timelineelpayload.h"

#include <memory>
#include <vector>

// The kind-dependent part of a timeline element: its colours, its kind and the payload of the
// kind. setKind is the only way to change the kind; it makes or drops the payload.
class TimelineElPart
{
public:
    TimelineElPart() = default;
    TimelineElPart(const TimelineElPart &other);
    TimelineElPart &operator=(const TimelineElPart &other);
    TimelineElPart(TimelineElPart &&) noexcept = default;
    TimelineElPart &operator=(TimelineElPart &&) noexcept = default;
    ~TimelineElPart();

    qint32 kind() const { return m_kind; }
    // Another kind drops the payload and makes the new kind's with its defaults; the same kind
    // keeps it. The colours stay.
    void setKind(qint32 kind);

    // Null for kinds without a payload.
    TimelineElPayload *payload() { return m_payload.get(); }
    const TimelineElPayload *payload() const { return m_payload.get(); }

    // The current form: kind, colours, payload.
    void load(InStream &in);
    void save(OutStream &out) const;

    // The steps of the stored form, for the element's older layouts.
    void loadColours(InStream &in);
    void saveColours(OutStream &out) const;
    void loadPayload(InStream &in);

    std::vector<RGBData> colours;

private:
    qint32 m_kind = -1;
    std::unique_ptr<TimelineElPayload> m_payload;
};
