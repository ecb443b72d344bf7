#include "playaction.h"

#include "delayplayaction.h"
#include "intensityplayaction.h"
#include "jumpplayaction.h"
#include "mediaplayaction.h"
#include "timelineplayaction.h"
#include "triggerplayaction.h"

#include "streams/registry.h"

namespace Vesk {

PlayAction::~PlayAction() = default;

PlayAction *PlayAction::clone() const
{
    return copy();
}

namespace {

template <typename T>
void registerAction()
{
    if (!Archive::Registry::hasFactory(T::TypeCode))
        Archive::Registry::registerFactory<T, PlayAction>(T::TypeCode);
}

} // namespace

void registerPlayActionClasses()
{
    registerAction<JumpPlayAction>();
    registerAction<MediaPlayAction>();
    registerAction<DelayPlayAction>();
    registerAction<TriggerPlayAction>();
    registerAction<TimelinePlayAction>();
    registerAction<IntensityPlayAction>();
}

} // namespace Vesk
