#pragma once

// A tracker whose entries come from setIssues alone, for the tests of the issues list and model.

#include "model/abstractissuetracker.h"

namespace IssueTest {

// Checks nothing and names every object "Object <array>.<id>"; publishNow publishes what
// setIssues changed.
class NamingTracker : public Vesk::AbstractIssueTracker
{
public:
    void publishNow() { rescanAll(); }

protected:
    void check(const Archive::ObjectTag &) override {}
    QString objectName(const Archive::ObjectTag &tag) const override
    {
        return QStringLiteral("Object %1.%2").arg(tag.arrayId).arg(tag.objectId);
    }
};

inline Vesk::IssueRecord issues(const QStringList &texts, const Archive::ObjectTag &target = Archive::ObjectTag())
{
    Vesk::IssueRecord record;
    record.issues = texts;
    record.target = target;
    return record;
}

} // namespace IssueTest
