#include "hookrecorder.h"

#include "archive/arraychangesignal.h"
#include "archive/objectchangesignal.h"
#include "archiveobjectevent.h"
#include "utils/bitvector.h"

namespace {

QString joined(const QStringList &ids)
{
    return ids.join(QLatin1Char(','));
}

} // namespace

void HookRecorder::record(const char *hook, const QString &arguments)
{
    const QString name = QString::fromLatin1(hook);
    m_calls.append(arguments.isEmpty() ? name : QStringLiteral("%1(%2)").arg(name, arguments));
}

QString HookRecorder::describe(const bitvector &ids)
{
    QStringList texts;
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
        QStringList &kind = !entry.previousVersion ? added : !entry.newVersion ? removed : changed;
        kind.append(QString::number(entry.objectId));
    }
    QStringList parts;
    if (!added.isEmpty())
        parts.append(QLatin1Char('+') + joined(added));
    if (!changed.isEmpty())
        parts.append(QLatin1Char('~') + joined(changed));
    if (!removed.isEmpty())
        parts.append(QLatin1Char('-') + joined(removed));
    return parts.join(QLatin1Char(' '));
}

QString HookRecorder::describe(const Archive::ArrayChangeSignal &change)
{
    QString text = QStringLiteral("db %1 array %2").arg(change.databaseId).arg(change.arrayId);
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
