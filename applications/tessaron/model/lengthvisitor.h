#pragma once

#include "model/playlistvisitor.h"

#include <functional>

namespace Vesk {

// Adds up the playing time of a section: each delay, and for each media action its clip's
// duration (from the function, in milliseconds) and twice the fade.
class LengthVisitor : public PlaylistVisitor
{
public:
    using ClipDuration = std::function<qint64(quint32 clipId)>;

    LengthVisitor(qint32 fade, ClipDuration clipDuration);
    ~LengthVisitor() override;

    void visitJump(const JumpPlayAction &) override {}
    void visitMedia(const MediaPlayAction &action) override;
    void visitDelay(const DelayPlayAction &action) override;
    void visitTrigger(const TriggerPlayAction &) override {}
    void visitTimeline(const TimelinePlayAction &) override {}
    void visitIntensity(const IntensityPlayAction &) override {}

    qint64 sum = 0;
    qint32 fade = 0;

private:
    ClipDuration m_clipDuration;
};

} // namespace Vesk
