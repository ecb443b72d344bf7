/*
 * Passes each visited media action to the stored function, with currentActionId as it stands at
 * that visit.
 */
#include "model/mediavisitor.h"

#include "model/mediaplayaction.h"

namespace VeskOperations {

MediaVisitor::MediaVisitor(Function function) : m_function(std::move(function)) {}

MediaVisitor::~MediaVisitor() = default;

void MediaVisitor::visitMedia(const Vesk::MediaPlayAction &action)
{
    m_function(currentActionId, qint32(action.mediaClipId()));
}

} // namespace VeskOperations
