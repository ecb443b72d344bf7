/*
 * Stores and restores an intensity action's level and passes the action to the visitor.
 */
#include "model/intensityplayaction.h"

#include "model/playlistvisitor.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

void IntensityPlayAction::setLevel(quint32 percent)
{
    // A negative argument arrives as a huge unsigned number and is ignored too.
    if (percent <= 100)
        m_level = percent;
}

void IntensityPlayAction::load(InStream &stream)
{
    stream >> m_level;
}

void IntensityPlayAction::save(OutStream &stream)
{
    stream << m_level;
}

void IntensityPlayAction::accept(PlaylistVisitor &visitor) const
{
    visitor.visitIntensity(*this);
}

} // namespace Vesk
