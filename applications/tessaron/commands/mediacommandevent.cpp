/*
 * Carries a set of clip ids under one event type number that all instances share, so receivers can
 * recognise it.
 */
#include "commands/mediacommandevent.h"

namespace VeskOperations {

MediaCommandEvent::MediaCommandEvent(bitvector mediaClipIds)
    : QEvent(eventType()), m_mediaClipIds(std::move(mediaClipIds))
{
}

MediaCommandEvent::~MediaCommandEvent() = default;

QEvent::Type MediaCommandEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace VeskOperations
