/*
 * Accumulates the length in sum as actions are visited; the total carries on until the caller
 * resets it.
 */
#include "model/lengthvisitor.h"

#include "model/delayplayaction.h"
#include "model/mediaplayaction.h"

namespace Vesk {

LengthVisitor::LengthVisitor(qint32 fade, ClipDuration clipDuration)
    : fade(fade), m_clipDuration(std::move(clipDuration))
{
}

LengthVisitor::~LengthVisitor() = default;

void LengthVisitor::visitMedia(const MediaPlayAction &action)
{
    // Widened first, so that doubling a large fade cannot overflow 32 bits.
    sum += 2 * qint64(fade);
    sum += m_clipDuration(action.mediaClipId());
}

void LengthVisitor::visitDelay(const DelayPlayAction &action)
{
    sum += action.delay();
}

} // namespace Vesk
