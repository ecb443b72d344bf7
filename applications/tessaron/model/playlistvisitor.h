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
// sets currentActionId to the action's id. The base operations do nothing, so a visitor
// overrides only the kinds it cares about.
class PlaylistVisitor
{
public:
    PlaylistVisitor();
    virtual ~PlaylistVisitor();
    virtual void visitJump(const JumpPlayAction &action);
    virtual void visitMedia(const MediaPlayAction &action);
    virtual void visitDelay(const DelayPlayAction &action);
    virtual void visitTrigger(const TriggerPlayAction &action);
    virtual void visitTimeline(const TimelinePlayAction &action);
    virtual void visitIntensity(const IntensityPlayAction &action);

    qint32 currentActionId = -1;
};

} // namespace Vesk
