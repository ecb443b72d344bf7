/*
 * Keeps one process-wide registry behind static functions and turns each accepted post into an
 * insert or an in-place overwrite, followed by a round of notify(). Two counters record which ids
 * exist: automatic ones rise from 0, reserved ones fall from -2. The map is updated before
 * notify() runs, so a listener that looks up the id finds the new content.
 */
#include "notifications/notificationcontroller.h"

#include "archive/transponderchannel.h"

#include <QMap>
#include <QVector>

#include <algorithm>
#include <climits>

namespace {

struct ListenerEntry
{
    int id;
    NotificationController::Listener function;
    void *context;
};

struct Registry
{
    QMap<int, std::shared_ptr<Notification>> notifications;
    qint32 nextId = 0;
    qint32 nextReservedId = -2;
    QVector<ListenerEntry> listeners;
    qint32 nextListenerId = 1;
    QIcon typeIcons[3];
    TransponderChannel channel;
};

// Never destroyed: icons and listeners may be touched by objects that go away after main.
Registry &registry()
{
    static Registry *const instance = new Registry;
    return *instance;
}

// Each counter holds the next id to give out. After two reservations nextReservedId is -4, so -2
// and -3 pass, while -1 passes neither test.
bool isHandedOut(const Registry &r, int id)
{
    if (id >= 0)
        return id < r.nextId;
    return id < -1 && id > r.nextReservedId;
}

} // namespace

int NotificationController::postNotification(const Notification &notification, int id)
{
    Registry &r = registry();
    if (id == -1) {
        // Stopping here keeps the increment below from overflowing.
        if (r.nextId == INT_MAX)
            return -1;
        id = r.nextId++;
    } else if (!isHandedOut(r, id)) {
        // An id that was never handed out would later collide with the one handed out.
        return -1;
    }

    auto existing = r.notifications.find(id);
    // A reserved id that has not been posted yet is absent from the map, so its first post counts
    // as Added.
    if (existing != r.notifications.end()) {
        *existing.value() = notification;
        notify(id, SignalType::Changed);
    } else {
        r.notifications.insert(id, std::make_shared<Notification>(notification));
        notify(id, SignalType::Added);
    }
    return id;
}

int NotificationController::reserveId()
{
    Registry &r = registry();
    if (r.nextReservedId == INT_MIN)
        return -1;
    return r.nextReservedId--;
}

std::shared_ptr<Notification> NotificationController::notification(int id)
{
    return registry().notifications.value(id);
}

int NotificationController::latestId()
{
    return registry().nextId - 1;
}

int NotificationController::addListener(const Listener &listener, void *context)
{
    if (!listener)
        return -1;
    Registry &r = registry();
    const int listenerId = r.nextListenerId++;
    r.listeners.append({listenerId, listener, context});
    return listenerId;
}

void NotificationController::removeListener(int listenerId)
{
    QVector<ListenerEntry> &listeners = registry().listeners;
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [listenerId](const ListenerEntry &e) { return e.id == listenerId; }),
                    listeners.end());
}

QIcon NotificationController::icon(int type)
{
    if (type < 1 || type > 3)
        return QIcon();
    return registry().typeIcons[type - 1];
}

void NotificationController::setIcon(int type, const QIcon &icon)
{
    if (type < 1 || type > 3)
        return;
    registry().typeIcons[type - 1] = icon;
}

TransponderChannel &NotificationController::channel()
{
    return registry().channel;
}

void NotificationController::notify(int id, SignalType change)
{
    Registry &r = registry();
    // Listeners may add or remove listeners while being told; each one registered when the
    // change happened and still registered when its turn comes is called once.
    const QVector<ListenerEntry> snapshot = r.listeners;
    // The snapshot shares its storage with the live list until a listener changes that list, so
    // the loop's iterators stay valid.
    for (const ListenerEntry &entry : snapshot) {
        const bool stillThere = std::any_of(r.listeners.cbegin(), r.listeners.cend(),
                                            [&entry](const ListenerEntry &e) { return e.id == entry.id; });
        if (stillThere)
            entry.function(id, change, entry.context);
    }
    // A listener that posts from inside its call runs a whole inner round first, so the channel
    // gets the inner signal before this one.
    r.channel.broadcast(Signal(id, int(change)));
}
