/*
 * Connects play action type codes to factories, so that a playlist can read its slots as the right
 * class. Registration must come before such a read.
 */
#include "model/playaction.h"

#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/jumpplayaction.h"
#include "model/mediaplayaction.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"

#include "streams/registry.h"

namespace Vesk {

PlayAction::~PlayAction() = default;

PlayAction *PlayAction::clone() const
{
    // Each class supplies copy(); the caller owns the result.
    return copy();
}

namespace {

template <typename T>
void registerAction()
{
    // An existing factory is kept, so registering again does nothing.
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
