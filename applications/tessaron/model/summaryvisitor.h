#pragma once

#include "model/playlistvisitor.h"

#include <QString>

#include <map>

namespace Vesk {

// Collects the summary text of each visited action by id, as the playlist editor shows them:
// media, delay, trigger, timeline and intensity; nothing for jumps.
class SummaryVisitor : public PlaylistVisitor
{
public:
    SummaryVisitor();
    ~SummaryVisitor() override;

    void visitMedia(const MediaPlayAction &action) override;
    void visitDelay(const DelayPlayAction &action) override;
    void visitTrigger(const TriggerPlayAction &action) override;
    void visitTimeline(const TimelinePlayAction &action) override;
    void visitIntensity(const IntensityPlayAction &action) override;

    std::map<qint32, QString> texts;
};

} // namespace Vesk
