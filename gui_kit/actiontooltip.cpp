/*
 * Joins a text and a shortcut into an action's tooltip, so "Save" with Ctrl+S becomes "Save
 * Ctrl+S"; with neither a text nor a shortcut the tooltip is left alone.
 */
#include "gui_kit/actiontooltip.h"

#include <QAction>

void setActionToolTip(QAction *action, const QKeySequence &defaultShortcut, const QString &text)
{
    QString shortcutText;
    if (!action->shortcut().isEmpty())
        shortcutText = action->shortcut().toString(QKeySequence::NativeText);
    else if (!defaultShortcut.isEmpty())
        shortcutText = defaultShortcut.toString(QKeySequence::NativeText);
    if (!shortcutText.isEmpty())
        action->setToolTip((text.isEmpty() ? action->toolTip() : text) + QStringLiteral("   ") + shortcutText);
    else if (!text.isEmpty())
        action->setToolTip(text);
}
