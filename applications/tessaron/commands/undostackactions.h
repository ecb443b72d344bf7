#pragma once

#include <QString>

class QAction;
class QUndoStack;

// The Undo and Redo actions of an undo stack in the program's form: made by the stack (empty
// prefix, owned by the stack), Undo with Ctrl+Z, Redo with Ctrl+Y and Ctrl+Shift+Z, and the
// given icons.
QAction *createUndoStackUndoAction(QUndoStack *stack, const QString &iconPath);
QAction *createUndoStackRedoAction(QUndoStack *stack, const QString &iconPath);
