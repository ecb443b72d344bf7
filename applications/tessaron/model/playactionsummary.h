#pragma once

#include <QString>

namespace Vesk {
class DelayPlayAction;
class IntensityPlayAction;
class MediaPlayAction;
class TimelinePlayAction;
class TriggerPlayAction;
} // namespace Vesk

// The short texts that summarise a play action in the playlist editor.
namespace PlayActionSummary {

// The clip's name, or "Media" and its number when it has none (not its file name); empty when
// the clip is absent from the default database.
QString mediaText(const Vesk::MediaPlayAction &action);
// The delay in whole seconds as a duration text.
QString delayText(const Vesk::DelayPlayAction &action);
// The target's number, or the stored name when the number is -1.
QString referenceText(const Vesk::TriggerPlayAction &action);
QString referenceText(const Vesk::TimelinePlayAction &action);
// The level and "%".
QString intensityText(const Vesk::IntensityPlayAction &action);

} // namespace PlayActionSummary
