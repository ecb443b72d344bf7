#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// Something the user should know, as posted to the NotificationController: an optional icon
// (viewers fall back to the icon of the type), up to two actions offered to the user, the
// poster's context for them, a type (1, 2 or 3 pick the type icons) and a poster's number.
struct Notification
{
    using Action = std::function<void(void *context)>;
    using Text = std::function<QString()>;

    QIcon icon;
    // Asked each time the text is shown, so that it follows the language; may be empty.
    Text text;
    Text secondText;
    Action firstAction;
    Action secondAction;
    void *context = nullptr;
    qint32 type = 0;
    qint32 value = 0;
};
