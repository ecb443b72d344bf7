#pragma once

#include "archive/arrayobjectchange.h"

#include <QString>
#include <QStringList>

class ArchiveObjectEvent;
class bitvector;

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

// The calls a placeholder view or model received, in order, each as "hook" or
// "hook(arguments)", so that the code calling it can be tested for what it calls and in which
// order before the real class exists. The describe functions give the argument texts.
class HookRecorder
{
public:
    void record(const char *hook, const QString &arguments = QString());
    const QStringList &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

    // "1,4,7"
    static QString describe(const bitvector &ids);
    // "+1,2 ~3 -4": added, changed and removed ids; empty kinds are left out.
    static QString describe(const Archive::ArrayChangeSet &changes);
    // "db 0 array 2 +1,2 ~3 -4"
    static QString describe(const Archive::ArrayChangeSignal &change);
    // "db 0 array 7 object 0"
    static QString describe(const Archive::ObjectChangeSignal &change);
    // "array 6 objects 3"
    static QString describe(const ArchiveObjectEvent &event);

private:
    QStringList m_calls;
};
