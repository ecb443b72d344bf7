#pragma once

#include <QList>

class QWidget;

// Puts the controls of groups into the Tab chain right behind owner, one after the other in the
// order given: each group is a control or a widget holding several, whose controls keep their
// order among themselves. Widgets made after their window joined its chain at the end; this
// brings them to where they show. Hidden controls stay in the chain for when they show.
void setTabOrderOf(QWidget *owner, const QList<QWidget *> &groups);

// The controls Tab reaches inside group (group itself when it takes the focus), in chain order;
// a control inside another one (a spin box's line edit) counts as that one.
QList<QWidget *> tabControls(QWidget *group);
