#pragma once

#include <QEvent>

// Asks UndoController to empty the main stack. Posted, so a running command can ask for it
// without destroying itself.
class ClearUndoStackEvent : public QEvent
{
public:
    ClearUndoStackEvent();
    ~ClearUndoStackEvent() override;

    // Registered once per run, on the first construction.
    static QEvent::Type eventType();
};
