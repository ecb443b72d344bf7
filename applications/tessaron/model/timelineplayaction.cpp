/*
 * Streams a timeline action and passes it to the visitor method for its kind. Loading must read
 * name, number and operation in the order saving writes them.
 */
#include "model/timelineplayaction.h"

#include "model/playlistvisitor.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

void TimelinePlayAction::load(InStream &stream)
{
    // The operation travels as a plain qint32, so Toggle is stored as 2.
    qint32 operation = 0;
    stream >> m_name >> m_number >> operation;
    m_operation = Operation(operation);
}

void TimelinePlayAction::save(OutStream &stream)
{
    stream << m_name << m_number << qint32(m_operation);
}

void TimelinePlayAction::accept(PlaylistVisitor &visitor) const
{
    visitor.visitTimeline(*this);
}

} // namespace Vesk
