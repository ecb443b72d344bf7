/*
 * Turns hook calls into short texts and stores them in order. record() writes to the recorder's
 * own list, to one journal shared by all recorders, or to both, while the describe functions build
 * the argument texts from change sets, signals and events through the same helpers, so equal
 * changes read alike.
 */
#include "gui_kit/hookrecorder.h"

#include "archive/archiveobjectevent.h"
#include "archive/arraychangesignal.h"
#include "archive/objectchangesignal.h"
#include "utils/bitvector.h"

namespace {

// Not owned: the list must stay alive until setJournal is given another one or null.
QStringList *s_journal = nullptr;

QString joined(const QStringList &ids)
{
    return ids.join(QLatin1Char(','));
}

// Joins only the kinds that have entries, so three empty lists give an empty text and callers can
// leave out the space before it.
QString changeKinds(const QStringList &added, const QStringList &changed, const QStringList &removed)
{
    QStringList parts;
    if (!added.isEmpty())
        parts.append(QLatin1Char('+') + joined(added));
    if (!changed.isEmpty())
        parts.append(QLatin1Char('~') + joined(changed));
    if (!removed.isEmpty())
        parts.append(QLatin1Char('-') + joined(removed));
    return parts.join(QLatin1Char(' '));
}

} // namespace

HookRecorder::HookRecorder(const char *owner, Mode mode) : m_owner(QString::fromLatin1(owner)), m_mode(mode) {}

void HookRecorder::record(const char *hook, const QString &arguments)
{
    // With neither a list nor a journal to write to, the text is not built at all.
    if (m_mode == JournalOnly && !s_journal)
        return;
    const QString name = QString::fromLatin1(hook);
    // Both places are filled in one pass, so a percent sign in the hook name is not taken for a
    // place.
    const QString call = arguments.isEmpty() ? name : QStringLiteral("%1(%2)").arg(name, arguments);
    if (m_mode == KeepCalls)
        m_calls.append(call);
    if (s_journal)
        s_journal->append(m_owner + QLatin1Char('.') + call);
}

void HookRecorder::setJournal(QStringList *journal)
{
    s_journal = journal;
}

QString HookRecorder::describeLists(qint32 databaseId, qint32 arrayId, const QStringList &added,
                                    const QStringList &changed, const QStringList &removed)
{
    QString text = QStringLiteral("db %1 array %2").arg(databaseId).arg(arrayId);
    const QString entries = changeKinds(added, changed, removed);
    if (!entries.isEmpty())
        text += QLatin1Char(' ') + entries;
    return text;
}

QString HookRecorder::describe(const bitvector &ids)
{
    QStringList texts;
    // Ids come out in ascending order; an empty set gives an empty text.
    for (auto id = ids.find_first(); id != bitvector::npos; id = ids.find_next(id))
        texts.append(QString::number(id));
    return joined(texts);
}

QString HookRecorder::describe(const Archive::ArrayChangeSet &changes)
{
    QStringList added;
    QStringList changed;
    QStringList removed;
    for (const Archive::ArrayObjectChange &entry : changes) {
        // No previous version means added, no new version means removed, and both present means
        // changed. The first test wins if both are missing.
        QStringList &kind = !entry.previousVersion ? added : !entry.newVersion ? removed : changed;
        kind.append(QString::number(entry.objectId));
    }
    return changeKinds(added, changed, removed);
}

QString HookRecorder::describe(const Archive::ArrayChangeSignal &change)
{
    QString text = QStringLiteral("db %1 array %2").arg(change.databaseId).arg(change.arrayId);
    // The change set may be null; the text then ends after the array id.
    const QString entries = change.changes ? describe(*change.changes) : QString();
    if (!entries.isEmpty())
        text += QLatin1Char(' ') + entries;
    return text;
}

QString HookRecorder::describe(const Archive::ObjectChangeSignal &change)
{
    return QStringLiteral("db %1 array %2 object %3").arg(change.databaseId).arg(change.arrayId).arg(change.objectId);
}

QString HookRecorder::describe(const ArchiveObjectEvent &event)
{
    return QStringLiteral("array %1 objects %2").arg(event.arrayId()).arg(describe(event.objectIds()));
}
