/*
 * Builds undo and redo actions whose enabled state and text follow the given stack, adding
 * shortcuts and an icon to each.
 */
#include "commands/undostackactions.h"

#include <QAction>
#include <QIcon>
#include <QUndoStack>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initCommandResources()
{
    Q_INIT_RESOURCE(commands);
}

QAction *createUndoStackUndoAction(QUndoStack *stack, const QString &iconPath)
{
    // Registers the compiled-in resources before QIcon is given a path that may lie in them.
    initCommandResources();
    QAction *action = stack->createUndoAction(stack, QString());
    action->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    action->setIcon(QIcon(iconPath));
    return action;
}

QAction *createUndoStackRedoAction(QUndoStack *stack, const QString &iconPath)
{
    initCommandResources();
    QAction *action = stack->createRedoAction(stack, QString());
    // The first sequence is the primary one, which menus display.
    action->setShortcuts({QKeySequence(Qt::CTRL + Qt::Key_Y), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z)});
    action->setIcon(QIcon(iconPath));
    return action;
}
