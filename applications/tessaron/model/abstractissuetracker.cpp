/*
 * Turns committed array changes into delayed checks, and the results of those checks into
 * published change sets. The timer, flush(), retranslate(), rescanAll() and recheck() each run
 * checks and then end in publish(). setIssues() only updates the entry and marks the object, so
 * its effect reaches the model and the listeners at the next publication. A running timer, seen as
 * a nonzero m_timerId, is the sign that changes are waiting.
 */
#include "model/abstractissuetracker.h"

#include "model/issuesmodel.h"

#include "archive/objectiterator.h"
#include "utils/debugoutput.h"

#include <QThread>
#include <QTimerEvent>

#include <utility>
#include <vector>

namespace Vesk {

AbstractIssueTracker::AbstractIssueTracker() : m_model(new IssuesModel(this))
{
    // Lets issuesChanged carry its arguments through queued connections, which look the type up by
    // name.
    qRegisterMetaType<IdChangeSet>("IdChangeSet");
}

AbstractIssueTracker::~AbstractIssueTracker() = default;

bool AbstractIssueTracker::alwaysShowAction() const
{
    return false;
}

void AbstractIssueTracker::beginChecks() {}

void AbstractIssueTracker::objectModified(quint32, const Archive::ArrayObjectChange &) {}

void AbstractIssueTracker::resetHook() {}

void AbstractIssueTracker::rescanObjects() {}

void AbstractIssueTracker::setAction(QObject *action)
{
    // Held through a QPointer, which turns null when the action is destroyed; that is why each
    // later use tests it first.
    m_action = action;
    if (!action)
        return;
    retranslateAction();
    updateActionVisibility();
}

void AbstractIssueTracker::retranslateAction()
{
    if (!m_action)
        return;
    // Through the properties, so that the show model stays free of widget classes.
    m_action->setProperty("text", tr("Show Issues..."));
    m_action->setProperty("toolTip", tr("Open the list of outstanding issues"));
}

void AbstractIssueTracker::setIssues(quint32 arrayId, quint32 objectId, const IssueRecord &record)
{
    const Archive::ObjectTag tag(0, arrayId, objectId);
    const auto found = m_entries.find(tag);
    if (record.issues.isEmpty()) {
        // An empty record for an object without an entry marks nothing, so a check that finds no
        // problem can report this freely.
        if (found == m_entries.end())
            return;
        m_entries.erase(found);
        IdChangeSets::mark(m_removed, arrayId, objectId);
        return;
    }
    // Must be read before the next line, where operator[] inserts the missing entry.
    const bool isNew = found == m_entries.end();
    IssueRecord &entry = m_entries[tag];
    entry.issues = record.issues;
    entry.target = record.target;
    // The name comes from the subclass; the one in the passed record is ignored.
    entry.name = objectName(tag);
    // The sets are not netted against each other: an object that gains and loses its issues
    // between two publications is marked both as added and as removed.
    IdChangeSets::mark(isNew ? m_added : m_changed, arrayId, objectId);
}

IssueRecord AbstractIssueTracker::issueEntry(quint32 arrayId, quint32 objectId) const
{
    const auto found = m_entries.find(Archive::ObjectTag(0, arrayId, objectId));
    return found == m_entries.end() ? IssueRecord() : found->second;
}

void AbstractIssueTracker::onArrayChange(const Archive::ArrayChangeSignal &change, bool notifyModified)
{
    // Commits of other threads reach the tracker queued, never directly.
    STRELL_ASSERT(QThread::currentThread() == thread());
    if (!change.changes)
        return;
    const quint32 arrayId = quint32(change.arrayId);
    bool queued = false;
    std::vector<Archive::ObjectId> removedIds;
    for (const Archive::ArrayObjectChange &object : *change.changes) {
        const Archive::ObjectTag tag(0, arrayId, object.objectId);
        // Two versions mean a modification, only the previous one a removal, and otherwise the
        // object is new.
        if (object.previousVersion && object.newVersion) {
            if (notifyModified)
                objectModified(arrayId, object);
            m_pending.insert(tag);
            queued = true;
        } else if (object.previousVersion) {
            removedIds.push_back(object.objectId);
        } else {
            m_pending.insert(tag);
            queued = true;
        }
    }
    // The change set is ordered by id, so the removals are already ascending.
    for (const Archive::ObjectId id : removedIds) {
        // An object added or modified earlier in the burst may still be waiting; without this it
        // would be checked after it is gone.
        m_pending.erase(Archive::ObjectTag(0, arrayId, id));
        setIssues(arrayId, id, IssueRecord());
    }
    // Removals start the timer too, though they queue no check, because the removed set still has
    // to be published. A running timer is not restarted, so a steady stream of changes cannot put
    // the checks off.
    if ((queued || !removedIds.empty()) && m_timerId == 0)
        m_timerId = startTimer(CheckDelayMs, Qt::CoarseTimer);
}

void AbstractIssueTracker::retranslate()
{
    retranslateAction();
    // The tags are copied first, since check() may call setIssues(), which can erase the very
    // entry a loop over the map stands on.
    std::vector<Archive::ObjectTag> found;
    found.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        found.push_back(entry.first);
    for (const Archive::ObjectTag &tag : found)
        check(tag);
    publish();
}

void AbstractIssueTracker::rescanAll()
{
    rescanObjects();
    publish();
}

void AbstractIssueTracker::recheck(Archive::ArrayId array)
{
    Archive::ObjectIterator objects = Archive::objectIterator(array);
    while (objects.next())
        check(Archive::ObjectTag(0, array, objects.current()->objectId()));
    publish();
}

void AbstractIssueTracker::reset()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    resetHook();
    m_model->clear();
    m_pending.clear();
    m_entries.clear();
    if (m_action)
        m_action->setProperty("visible", alwaysShowAction());
}

void AbstractIssueTracker::flush()
{
    if (m_timerId != 0)
        runPendingChecks();
}

void AbstractIssueTracker::timerEvent(QTimerEvent *event)
{
    // Timers other than the tracker's own are passed on to the base class.
    if (event->timerId() == m_timerId && m_timerId != 0)
        runPendingChecks();
    else
        QObject::timerEvent(event);
}

void AbstractIssueTracker::runPendingChecks()
{
    // Qt timers repeat until killed. With the id back at 0 before the checks run, a change that
    // arrives during them can start a new timer.
    killTimer(m_timerId);
    m_timerId = 0;
    beginChecks();
    // Taken out whole, so that tags queued while a check runs go into the next round and do not
    // disturb this loop.
    const std::set<Archive::ObjectTag> pending = std::exchange(m_pending, {});
    for (const Archive::ObjectTag &tag : pending)
        check(tag);
    publish();
}

void AbstractIssueTracker::publish()
{
    if (!m_added.empty() || !m_changed.empty() || !m_removed.empty()) {
        // The members are emptied before anyone is told, so a receiver that causes another
        // publication does not send the same changes again. The model is refreshed first, so
        // receivers find it up to date.
        const IdChangeSet added = std::exchange(m_added, {});
        const IdChangeSet changed = std::exchange(m_changed, {});
        const IdChangeSet removed = std::exchange(m_removed, {});
        m_model->refresh();
        Q_EMIT issuesChanged(added, changed, removed);
    }
    // Also done when no entry changed, as the answer of alwaysShowAction() may have.
    updateActionVisibility();
}

void AbstractIssueTracker::updateActionVisibility()
{
    if (m_action)
        m_action->setProperty("visible", !m_entries.empty() || alwaysShowAction());
}

} // namespace Vesk
