#pragma once

#include <QKeySequence>
#include <QString>

class QAction;

// The program's tooltip form for actions: the text, three spaces and the shortcut in its
// native form. The action's own shortcut wins over defaultShortcut; an empty text keeps the
// action's current tooltip and appends the shortcut to it.
void setActionToolTip(QAction *action, const QKeySequence &defaultShortcut, const QString &text);
