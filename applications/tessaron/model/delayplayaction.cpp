/*
 * Streams the delay in the same type both ways, so load reads back what save wrote, and sends
 * visitors to visitDelay.
 */
#include "model/delayplayaction.h"

#include "model/playlistvisitor.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

void DelayPlayAction::load(InStream &stream)
{
    stream >> m_delay;
}

void DelayPlayAction::save(OutStream &stream)
{
    stream << m_delay;
}

void DelayPlayAction::accept(PlaylistVisitor &visitor) const
{
    visitor.visitDelay(*this);
}

} // namespace Vesk
