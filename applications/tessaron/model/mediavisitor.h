#pragma once

#include "model/playlistvisitor.h"

#include <functional>

namespace VeskOperations {

// Calls its function with (action id, clip id) for every media action of a walked section.
// An empty function raises std::bad_function_call on the first media action.
class MediaVisitor : public Vesk::PlaylistVisitor
{
public:
    using Function = std::function<void(qint32 actionId, qint32 mediaClipId)>;

    explicit MediaVisitor(Function function);
    ~MediaVisitor() override;

    void visitJump(const Vesk::JumpPlayAction &) override {}
    void visitMedia(const Vesk::MediaPlayAction &action) override;
    void visitDelay(const Vesk::DelayPlayAction &) override {}
    void visitTrigger(const Vesk::TriggerPlayAction &) override {}
    void visitTimeline(const Vesk::TimelinePlayAction &) override {}
    void visitIntensity(const Vesk::IntensityPlayAction &) override {}

private:
    Function m_function;
};

} // namespace VeskOperations
