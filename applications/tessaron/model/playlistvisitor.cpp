#include "model/playlistvisitor.h"

namespace Vesk {

PlaylistVisitor::PlaylistVisitor() = default;
PlaylistVisitor::~PlaylistVisitor() = default;
void PlaylistVisitor::visitJump(const JumpPlayAction &) {}
void PlaylistVisitor::visitMedia(const MediaPlayAction &) {}
void PlaylistVisitor::visitDelay(const DelayPlayAction &) {}
void PlaylistVisitor::visitTrigger(const TriggerPlayAction &) {}
void PlaylistVisitor::visitTimeline(const TimelinePlayAction &) {}
void PlaylistVisitor::visitIntensity(const IntensityPlayAction &) {}

} // namespace Vesk
