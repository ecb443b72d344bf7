/*
 * Holds an element's kind, colours and payload, and keeps the payload matched to the kind. Loading
 * sets the kind first, since that makes the payload, then reads the colours, which the payload of
 * some old streams goes on to change.
 */
#include "lx_objects/timelineelpart.h"

#include "lx_objects/recordstreaming.h"
#include "lx_objects/rgbdatastream.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

// The payload is copied into a new object, so two parts do not share one.
TimelineElPart::TimelineElPart(const TimelineElPart &other)
    : colours(other.colours),
      m_kind(other.m_kind),
      m_payload(other.m_payload ? std::make_unique<TimelineElPayload>(*other.m_payload) : nullptr)
{
}

TimelineElPart &TimelineElPart::operator=(const TimelineElPart &other)
{
    if (this != &other) {
        // The copy is finished before anything here changes, so an exception while copying leaves
        // this part intact.
        TimelineElPart copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TimelineElPart::~TimelineElPart() = default;

void TimelineElPart::setKind(qint32 kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_payload.reset();
    // An entry with an empty item list still gets a payload; only kinds outside the table have
    // none.
    if (TimelineElPayload::itemsOf(kind))
        m_payload = std::make_unique<TimelineElPayload>(kind);
}

void TimelineElPart::loadColours(InStream &in)
{
    colours.clear();
    in.readOpeningTag(Archive::StreamCode::Vector);
    const quint32 count = RecordStreaming::readCount(in);
    colours.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        RGBData colour;
        readRGBData(in, colour);
        colours.push_back(colour);
    }
    in.readClosingTag(Archive::StreamCode::Vector);
}

void TimelineElPart::saveColours(OutStream &out) const
{
    out.writeOpeningTag(Archive::StreamCode::Vector, true);
    out << quint32(colours.size());
    for (const RGBData &colour : colours)
        writeRGBData(out, colour);
    out.writeClosingTag(Archive::StreamCode::Vector);
}

void TimelineElPart::loadPayload(InStream &in)
{
    // Kinds without a payload read nothing here, matching save, which writes nothing for them.
    if (m_payload)
        m_payload->load(in, colours);
}

void TimelineElPart::load(InStream &in)
{
    quint32 kind = 0;
    in >> kind;
    setKind(qint32(kind));
    loadColours(in);
    loadPayload(in);
}

void TimelineElPart::save(OutStream &out) const
{
    out << quint32(m_kind);
    saveColours(out);
    if (m_payload)
        m_payload->save(out);
}
