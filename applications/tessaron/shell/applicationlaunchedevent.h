#pragma once

#include <QEvent>

// Posted once by the application's constructor, at high priority, so that start-up finishes
// inside the event loop before a location named on the command line is opened.
class ApplicationLaunchedEvent : public QEvent
{
public:
    explicit ApplicationLaunchedEvent(bool showLaunchDialog);
    ~ApplicationLaunchedEvent() override;

    bool showLaunchDialog() const { return m_showLaunchDialog; }

    // Registered once per run, on first use.
    static QEvent::Type eventType();

private:
    bool m_showLaunchDialog;
};
