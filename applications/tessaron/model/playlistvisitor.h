#pragma once

#include <QtGlobal>

namespace Vesk {

class DelayPlayAction;
class IntensityPlayAction;
class JumpPlayAction;
class MediaPlayAction;
class TimelinePlayAction;
class TriggerPlayAction;

// Walks the actions of a playlist section (Playlist::accept): before each visit the playlist
// sets currentActionId to the action's id. Every visit is pure, so a visitor that misses a new
// kind of action does not compile; a visitor that ignores a kind says so with an empty body.
class PlaylistVisitor
{
public:
    PlaylistVisitor();
    virtual ~PlaylistVisitor();
    virtual void visitJump(const JumpPlayAction &action) = 0;
    virtual void visitMedia(const MediaPlayAction &action) = 0;
    virtual void visitDelay(const DelayPlayAction &action) = 0;
    virtual void visitTrigger(const TriggerPlayAction &action) = 0;
    virtual void visitTimeline(const TimelinePlayAction &action) = 0;
    virtual void visitIntensity(const IntensityPlayAction &action) = 0;

    qint32 currentActionId = -1;
};

} // namespace Vesk
