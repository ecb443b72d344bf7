/*
 * Picks a play action's icon by building a resource path from its kind, with a timeline action
 * refined by its operation. The icons are compiled into a Qt resource, which the first call
 * registers before it builds a QIcon.
 */
#include "playlists/playactionicon.h"

#include "model/playaction.h"
#include "model/timelineplayaction.h"

static void initPlaylistResources()
{
    Q_INIT_RESOURCE(playlists);
}

namespace {

QString iconName(const Vesk::PlayAction &action)
{
    switch (action.kind()) {
    case Vesk::PlayAction::Media:
        return QStringLiteral("media");
    case Vesk::PlayAction::Delay:
        return QStringLiteral("delay");
    case Vesk::PlayAction::Jump:
        return QStringLiteral("jump");
    case Vesk::PlayAction::Trigger:
        return QStringLiteral("trigger");
    case Vesk::PlayAction::Intensity:
        return QStringLiteral("intensity");
    case Vesk::PlayAction::Timeline:
        break;
    }
    // A Timeline action of another class makes the cast null; Start then stands in, so a file name
    // always results.
    const auto *timeline = dynamic_cast<const Vesk::TimelinePlayAction *>(&action);
    switch (timeline ? timeline->operation() : Vesk::TimelinePlayAction::Start) {
    case Vesk::TimelinePlayAction::Release:
        return QStringLiteral("timeline_release");
    case Vesk::TimelinePlayAction::Toggle:
        return QStringLiteral("timeline_toggle");
    case Vesk::TimelinePlayAction::Start:
        break;
    }
    return QStringLiteral("timeline_start");
}

} // namespace

QIcon playActionIcon(const Vesk::PlayAction &action)
{
    // The comma expression runs the registration once, when the first icon is asked for.
    static const bool loaded = (initPlaylistResources(), true);
    Q_UNUSED(loaded)
    return QIcon(QStringLiteral(":/icons/playaction_%1.svg").arg(iconName(action)));
}
