#pragma once

#include <QEvent>

// Asks the application for the launch dialog; it is shown only while no location is open.
class ShowLaunchDialogEvent : public QEvent
{
public:
    ShowLaunchDialogEvent();
    ~ShowLaunchDialogEvent() override;

    // Registered once per run, on first use.
    static QEvent::Type eventType();
};
