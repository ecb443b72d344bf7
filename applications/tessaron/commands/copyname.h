#pragma once

#include <QString>
#include <QStringList>

// A free name for a copy of an object named name, among the names of the objects of its kind:
// name with " (n)" one above the highest n of the names that end in the name's base and " (n)"
// (the base is the name without its own trailing " (n)"); name itself when no other object has
// it, and an empty name stays empty.
QString uniqueCopyName(const QString &name, const QStringList &names);
