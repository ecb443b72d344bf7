/*
 * Carries no data of its own; receivers recognise it by a type number obtained from Qt.
 */
#include "commands/clearundostackevent.h"

ClearUndoStackEvent::ClearUndoStackEvent() : QEvent(eventType()) {}

ClearUndoStackEvent::~ClearUndoStackEvent() = default;

QEvent::Type ClearUndoStackEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
