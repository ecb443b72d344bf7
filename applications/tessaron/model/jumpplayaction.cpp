/*
 * Streams the target index as the action's only field, so load() and save() must change together.
 */
#include "model/jumpplayaction.h"

#include "model/playlistvisitor.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

void JumpPlayAction::load(InStream &stream)
{
    stream >> m_target;
}

void JumpPlayAction::save(OutStream &stream)
{
    stream << m_target;
}

void JumpPlayAction::accept(PlaylistVisitor &visitor) const
{
    visitor.visitJump(*this);
}

} // namespace Vesk
