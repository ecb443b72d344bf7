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
    // JournalOnly keeps no calls of its own: for the real classes that still report their
    // hooks to a test's journal.
    enum Mode { KeepCalls, JournalOnly };

    // owner names the recorder in the journal.
    explicit HookRecorder(const char *owner = "", Mode mode = KeepCalls);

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
    // A typed array change (added, changed and removed object lists) in the form of the signal
    // it was made from: "db 0 array 2 +1,2 ~3 -4".
    template <typename Change>
    static QString describeTyped(const Change &change)
    {
        QStringList added;
        QStringList changed;
        QStringList removed;
        for (const auto &object : change.added)
            added.append(QString::number(object.objectId()));
        for (const auto &pair : change.changed)
            changed.append(QString::number(pair.second.objectId()));
        for (const auto &object : change.removed)
            removed.append(QString::number(object.objectId()));
        return describeLists(change.databaseId, change.arrayId, added, changed, removed);
    }

    // While set, every recorder also appends "owner.hook(arguments)" to journal, so that a test
    // sees the order of calls across several recorders. Null stops it.
    static void setJournal(QStringList *journal);

private:
    static QString describeLists(qint32 databaseId, qint32 arrayId, const QStringList &added,
                                 const QStringList &changed, const QStringList &removed);

    QString m_owner;
    Mode m_mode;
    QStringList m_calls;
};
