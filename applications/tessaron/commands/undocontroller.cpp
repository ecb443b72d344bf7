#include "undocontroller.h"

#include <QUndoStack>

UndoController *UndoController::instance()
{
    static UndoController *controller = new UndoController;
    return controller;
}

UndoController::UndoController() : m_stack(new QUndoStack(this))
{
    m_stack->setUndoLimit(UndoLimit);
}

void UndoController::clear()
{
    m_stack->clear();
}
