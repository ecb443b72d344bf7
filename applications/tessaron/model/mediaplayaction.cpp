/*
 * Stores a media action as its clip id alone and routes it to the visitor's visitMedia(), so
 * walkers need no type checks.
 */
#include "model/mediaplayaction.h"

#include "model/playlistvisitor.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

void MediaPlayAction::load(InStream &stream)
{
    stream >> m_mediaClipId;
}

void MediaPlayAction::save(OutStream &stream)
{
    stream << m_mediaClipId;
}

void MediaPlayAction::accept(PlaylistVisitor &visitor) const
{
    visitor.visitMedia(*this);
}

} // namespace Vesk
