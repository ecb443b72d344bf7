#pragma once

#include "model/idchangeset.h"

#include "archive/arraychangesignal.h"
#include "archive/objecttag.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

namespace Vesk {

class IssuesModel;

// The issues of one object: its display name, one text per problem, and the object a
// double-click navigates to (all -1: the object itself).
struct IssueRecord
{
    QString name;
    QStringList issues;
    Archive::ObjectTag target;
};

// Keeps the outstanding problems of the open location, one entry per object (database 0).
//
// Committed changes come in through onArrayChange(): added and modified objects wait in the
// pending set for a check, which runs at most 2000 ms after the first change of a burst (or at
// flush()); a removed object loses its entry at once. Entries change only through setIssues(),
// which marks the object in the added, changed or removed set; a publication hands the three
// sets out with issuesChanged, refreshes the IssuesModel (a child of the tracker) and shows or
// hides the action that opens the issues list. Subclasses say what is checked and how objects
// are named. GUI thread only.
class AbstractIssueTracker : public QObject
{
    Q_OBJECT

public:
    using Entries = std::map<Archive::ObjectTag, IssueRecord>;
    static constexpr int CheckDelayMs = 2000;

    AbstractIssueTracker();
    ~AbstractIssueTracker() override;

    IssuesModel *model() const { return m_model; }
    const Entries &entries() const { return m_entries; }

    // The action that opens the issues list (not owned): it gets its text and tool tip here and
    // is visible while there is an entry or alwaysShowAction() holds. The icon is the caller's.
    void setAction(QObject *action);
    // The action's text and tool tip again, in the language of now.
    void retranslateAction();
    // The action and every issue found so far in the language of now: an issue's text is
    // worded when it is found.
    void retranslate();
    QObject *action() const { return m_action; }

    void setIssues(quint32 arrayId, quint32 objectId, const IssueRecord &record);
    // A copy of the entry, or an empty record.
    IssueRecord issueEntry(quint32 arrayId, quint32 objectId) const;

    // One committed change of one array of the location; the shell passes notifyModified false.
    void onArrayChange(const Archive::ArrayChangeSignal &change, bool notifyModified);
    // Checks every object of interest, then publishes.
    void rescanAll();
    // Checks every object of one array of the location, then publishes.
    void recheck(Archive::ArrayId array);
    // Forgets every entry and pending check; the accumulated change sets stay, nothing is emitted.
    void reset();
    // Runs the pending checks now when they are waiting; otherwise nothing.
    void flush();

    virtual bool alwaysShowAction() const;

Q_SIGNALS:
    void issuesChanged(const IdChangeSet &added, const IdChangeSet &changed, const IdChangeSet &removed);

protected:
    virtual void beginChecks();
    virtual void check(const Archive::ObjectTag &tag) = 0;
    virtual void objectModified(quint32 arrayId, const Archive::ArrayObjectChange &change);
    virtual void resetHook();
    virtual void rescanObjects();
    virtual QString objectName(const Archive::ObjectTag &tag) const = 0;

    void timerEvent(QTimerEvent *event) override;

private:
    void runPendingChecks();
    void publish();
    void updateActionVisibility();

    IssuesModel *m_model;
    Entries m_entries;
    std::set<Archive::ObjectTag> m_pending;
    int m_timerId = 0;
    IdChangeSet m_added;
    IdChangeSet m_changed;
    IdChangeSet m_removed;
    QPointer<QObject> m_action;
};

} // namespace Vesk
