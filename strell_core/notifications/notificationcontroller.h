#pragma once

#include "archive/transponder.h"
#include "notifications/notification.h"

#include <QIcon>

#include <functional>
#include <memory>

class TransponderChannel;

// The program-wide registry of notifications, between the parts that post them and the views
// that show them. Notifications are stored by id: -1 asks for the next automatic id (0, 1,
// ...), a negative id below -1 must first come from reserveId() (-2, -3, ...), which suits a
// poster that keeps updating one notification. Posting to an existing id updates the stored
// object in place, so holders of its pointer see the new content.
//
// Every addition and change is told to the registered listeners, in registration order, and
// then broadcast as a NotificationController::Signal on channel(). All members are static;
// use it on the GUI thread only.
class NotificationController
{
public:
    enum class SignalType : int { Added = 0, Changed = 1 };

    class Signal : public Transponder::Signal
    {
    public:
        Signal(int id, int change) : id(id), change(change) {}
        int id;
        int change;
    };

    using Listener = std::function<void(int id, SignalType change, void *context)>;

    // Returns the id used, or -1 when refused (ids exhausted, an id not handed out yet).
    static int postNotification(const Notification &notification, int id = -1);
    // The next reserved id, or -1 when they are exhausted.
    static int reserveId();
    // Null when there is none.
    static std::shared_ptr<Notification> notification(int id);
    // The automatic id handed out last, or -1 before the first.
    static int latestId();

    // Returns the listener id, or -1 for an empty function.
    static int addListener(const Listener &listener, void *context);
    static void removeListener(int listenerId);

    // The icon of type 1, 2 or 3; a null icon for any other type.
    static QIcon icon(int type);
    static void setIcon(int type, const QIcon &icon);

    static TransponderChannel &channel();

    // Tells the listeners and the channel about a change of a notification.
    static void notify(int id, SignalType change);

    NotificationController() = delete;
};
