/*
 * Streams a trigger action as name, then number, in the same order both ways, and passes it to the
 * visitor's trigger method.
 */
#include "model/triggerplayaction.h"

#include "model/playlistvisitor.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

void TriggerPlayAction::load(InStream &stream)
{
    stream >> m_name >> m_number;
}

void TriggerPlayAction::save(OutStream &stream)
{
    stream << m_name << m_number;
}

void TriggerPlayAction::accept(PlaylistVisitor &visitor) const
{
    visitor.visitTrigger(*this);
}

} // namespace Vesk
