#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// The accessible interfaces of the toolkit's own controls, and of any class a program adds, in
// one factory Qt asks before its own. Qt asks for each class of an object from the most derived
// up, so a registered class covers its subclasses unless they are registered too. install() once
// the application object exists; the program's place of assembly calls it. GUI thread only.
class AccessibleFactory
{
public:
    using Creator = QAccessibleInterface *(*)(QObject *object);

    // The toolkit's classes; later calls change nothing.
    static void install();
    // By exact class name; a second registration of a name replaces the first.
    static void registerClass(const QString &className, Creator creator);
    static bool isInstalled();

private:
    static QAccessibleInterface *create(const QString &className, QObject *object);
};
