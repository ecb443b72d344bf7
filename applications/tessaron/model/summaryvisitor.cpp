/*
 * Turns visited play actions into display texts. Each override formats its action through
 * PlayActionSummary and stores the result under the inherited currentActionId, which must
 * therefore hold the action's id before the visit. A second visit under the same id replaces the
 * text.
 */
#include "model/summaryvisitor.h"

#include "model/playactionsummary.h"

namespace Vesk {

SummaryVisitor::SummaryVisitor() = default;
SummaryVisitor::~SummaryVisitor() = default;

void SummaryVisitor::visitMedia(const MediaPlayAction &action)
{
    texts[currentActionId] = PlayActionSummary::mediaText(action);
}

void SummaryVisitor::visitDelay(const DelayPlayAction &action)
{
    texts[currentActionId] = PlayActionSummary::delayText(action);
}

void SummaryVisitor::visitTrigger(const TriggerPlayAction &action)
{
    texts[currentActionId] = PlayActionSummary::referenceText(action);
}

void SummaryVisitor::visitTimeline(const TimelinePlayAction &action)
{
    texts[currentActionId] = PlayActionSummary::referenceText(action);
}

void SummaryVisitor::visitIntensity(const IntensityPlayAction &action)
{
    texts[currentActionId] = PlayActionSummary::intensityText(action);
}

} // namespace Vesk
