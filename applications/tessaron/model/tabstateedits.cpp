#include "model/tabstateedits.h"

#include "model/locationservices.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/database.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "lx_objects/abstractplanstate.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <functional>

namespace TabStateEdits {

namespace {

// The default database, the open location, for the archive calls.
constexpr int ShowDatabase = 0;
// A modal question inside an open edit keeps the context busy for as long as the user takes:
// look again at this pace rather than spinning the event loop.
constexpr int BusyRetryMs = 50;
// Centres closer than this are the same centre: a view that scrolls back to a stored centre
// must not mark the location changed through rounding alone.
constexpr double CentreTolerance = 1e-12;

using Test = std::function<bool(const AbstractTabBarState &)>;
using Body = std::function<void(AbstractTabBarState &)>;

bool busy(const Archive::Database &database)
{
    return database.hasContext() || database.isNotifyingThread();
}

// The open location, told apart from one opened after it under the same database id by its
// uuid (a location's own, null only for a database no file was made for).
struct Location
{
    const Archive::Database *database = nullptr;
    QUuid uuid;
    bool operator==(const Location &other) const { return database == other.database && uuid == other.uuid; }
};

void run(const char *edit, Archive::ObjectId stateId, const Test &holds, const Body &body, int attempt = 0,
         const Location &asked = Location())
{
    // The open location is the default database.
    const int databaseId = Archive::defaultDatabase();
    Archive::Database *database =
        databaseId != -1 && Archive::databaseExists(databaseId) ? Archive::database(databaseId) : nullptr;
    const Location location{database, database ? database->uuid() : QUuid()};
    if (attempt > 0 && !(location == asked)) {
        // The location the edit was asked of has closed while it waited: it is not another's.
        qWarning("Tab state edit %s: its location closed; nothing changed", edit);
        return;
    }
    if (database && busy(*database)) {
        QTimer::singleShot(attempt == 0 ? 0 : BusyRetryMs, QCoreApplication::instance(),
                           [=] { run(edit, stateId, holds, body, attempt + 1, location); });
        return;
    }
    const Archive::ObjectPtr<AbstractTabBarState> state =
        database ? Archive::findObject(Vesk::ShowArray::UserInterfaceState, stateId, ShowDatabase)
                 : Archive::ObjectPtr<>();
    if (!state) {
        qWarning("Tab state edit %s: no tab state %d in the open location; nothing changed", edit, int(stateId));
        return;
    }
    if (!holds(*state))
        return;
    Archive::performEdit(
        [&] {
            const Archive::ObjectPtr<AbstractTabBarState> writable =
                Archive::editObject(Vesk::ShowArray::UserInterfaceState, stateId, ShowDatabase);
            if (!writable)
                throw Archive::archive_exception(12, qint32(stateId), qint32(Vesk::ShowArray::UserInterfaceState), 0);
            body(*writable);
        },
        [&] { qWarning("Tab state edit %s of tab state %d failed; nothing changed", edit, int(stateId)); },
        [] { LocationServices::instance()->markModified(); }, ShowDatabase);
}

// The plan-view edits: a state without plan views is reported like a missing one.
void runOnPlan(const char *edit, Archive::ObjectId stateId, const std::function<bool(const AbstractPlanState &)> &holds,
               const std::function<void(AbstractPlanState &)> &body)
{
    run(
        edit, stateId,
        [=](const AbstractTabBarState &state) {
            const auto *plan = dynamic_cast<const AbstractPlanState *>(&state);
            if (!plan)
                qWarning("Tab state edit %s: tab state %d keeps no plan views; nothing changed", edit, int(stateId));
            return plan && holds(*plan);
        },
        [=](AbstractTabBarState &state) { body(dynamic_cast<AbstractPlanState &>(state)); });
}

PlanTransformData savedView(const AbstractPlanState &state, quint32 id)
{
    PlanTransformData view;
    state.findView(qint32(id), view);
    return view;
}

} // namespace

void appendTab(Archive::ObjectId stateId, quint32 id)
{
    run(
        "append", stateId, [=](const AbstractTabBarState &s) { return !s.hasTab(qint32(id)); },
        [=](AbstractTabBarState &s) { s.insertTab(quint32(s.tabs().size()), qint32(id)); });
}

void insertTab(Archive::ObjectId stateId, int position, quint32 id)
{
    run(
        "insert", stateId,
        [=](const AbstractTabBarState &s) {
            return !s.hasTab(qint32(id)) && position >= 0 && position <= s.tabs().size();
        },
        [=](AbstractTabBarState &s) { s.insertTab(quint32(position), qint32(id)); });
}

void removeTab(Archive::ObjectId stateId, quint32 id)
{
    run(
        "remove", stateId, [=](const AbstractTabBarState &s) { return s.hasTab(qint32(id)); },
        [=](AbstractTabBarState &s) { s.removeTab(qint32(id)); });
}

void swapTabs(Archive::ObjectId stateId, quint32 from, quint32 to)
{
    run(
        "swap", stateId,
        [=](const AbstractTabBarState &s) {
            const quint32 count = quint32(s.tabs().size());
            return from != to && from < count && to < count;
        },
        [=](AbstractTabBarState &s) { s.swapTabs(from, to); });
}

void keepOnlyTab(Archive::ObjectId stateId, quint32 id)
{
    run(
        "keep only", stateId, [](const AbstractTabBarState &) { return true; },
        [=](AbstractTabBarState &s) { s.keepOnlyTab(qint32(id)); });
}

void clearTabs(Archive::ObjectId stateId)
{
    run(
        "clear", stateId, [](const AbstractTabBarState &) { return true; },
        [](AbstractTabBarState &s) { s.clearTabs(); });
}

void setCurrentTab(Archive::ObjectId stateId, quint32 id)
{
    run(
        "make current", stateId, [=](const AbstractTabBarState &s) { return s.currentTab() != qint32(id); },
        [=](AbstractTabBarState &s) { s.makeCurrent(qint32(id)); });
}

void setPlanViewCentre(Archive::ObjectId stateId, quint32 id, const QPointF &centre)
{
    runOnPlan(
        "centre", stateId,
        [=](const AbstractPlanState &s) {
            const QPointF stored = savedView(s, id).position;
            return std::abs(stored.x() - centre.x()) > CentreTolerance
                || std::abs(stored.y() - centre.y()) > CentreTolerance;
        },
        [=](AbstractPlanState &s) { s.setViewPosition(qint32(id), centre); });
}

void setPlanViewZoom(Archive::ObjectId stateId, quint32 id, qint32 zoom)
{
    runOnPlan(
        "zoom", stateId, [=](const AbstractPlanState &s) { return savedView(s, id).zoom != zoom; },
        [=](AbstractPlanState &s) { s.setViewZoom(qint32(id), zoom); });
}

} // namespace TabStateEdits
