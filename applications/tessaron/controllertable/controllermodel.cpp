/*
 * Joins the project and controller records of the show database with live node information into
 * table rows, and keeps both sides in step. addProjectControllers() expands a project into entries
 * and passes them to a sink, which appends them directly in populate() and collects them for a
 * later insertion in onProjectsArrayChange(). Node signals go through updateNodeRows() to the
 * refresh functions, which rewrite the stored entries that data() reads. The shared online count
 * is adjusted wherever a row is built, refreshed or marked for removal. Logins found necessary on
 * the way are only queued, and scheduleLogins() must follow once the views know the rows.
 */
#include "controllertable/controllermodel.h"

#include "commands/setcontrolleraddresscommand.h"
#include "commands/undocontroller.h"
#include "lx_objects/controller.h"
#include "lx_objects/devicetypenames.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/projectreplication.h"
#include "model/controlleraddress.h"
#include "model/displaynames.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/passwordstore.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "network/nodecontroller.h"
#include "network/playlistfeedbackmanager.h"

#include "archive/arraychangesignal.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "notifications/notificationcontroller.h"
#include "streams/softwareversion.h"
#include "utils/bitvector.h"

#include <QColor>
#include <QDateTime>
#include <QTimer>

namespace {

constexpr int LastColumn = ControllerModel::ColumnCount - 1;

bool isOnline(const ControllerEntry &entry)
{
    return entry.state == ControllerEntry::StateOnline;
}

// A template parameter carries the flag because ColumnInfo::good is a plain function pointer,
// which has no room for a captured value.
template <ControllerEntry::Flag flag>
bool hasFlag(const ControllerEntry &entry)
{
    return entry.has(flag);
}

// Indexed directly by Column, so the rows must stand in the order of that enum. The assertion
// below catches a missing or extra row but not two that changed places.
const ControllerModel::ColumnInfo columns[] = {
    {QT_TRANSLATE_NOOP("ControllerModel", "Project"), nullptr, false, 1},
    {QT_TRANSLATE_NOOP("ControllerModel", "Replication"), nullptr, false, 0},
    {QT_TRANSLATE_NOOP("ControllerModel", "Controller"), nullptr, false, 2},
    {QT_TRANSLATE_NOOP("ControllerModel", "Type"), nullptr, false, 0},
    {QT_TRANSLATE_NOOP("ControllerModel", "Serial Number"), nullptr, false, 3},
    {QT_TRANSLATE_NOOP("ControllerModel", "Address"), nullptr, true, 4},
    {QT_TRANSLATE_NOOP("ControllerModel", "Online"), isOnline, false, 0},
    {QT_TRANSLATE_NOOP("ControllerModel", "Status"), nullptr, false, 0},
    {QT_TRANSLATE_NOOP("ControllerModel", "Firmware"), hasFlag<ControllerEntry::FirmwareCorrect>, false, 0},
    {QT_TRANSLATE_NOOP("ControllerModel", "Correct Project"), hasFlag<ControllerEntry::ProjectCorrect>, false, 0},
    {QT_TRANSLATE_NOOP("ControllerModel", "Correct Revision"), hasFlag<ControllerEntry::RevisionCorrect>, false, 0},
    {QT_TRANSLATE_NOOP("ControllerModel", "Location Data State"), nullptr, false, 0},
};
static_assert(sizeof(columns) / sizeof(columns[0]) == ControllerModel::ColumnCount, "one row per column");

// Brand 3 names controllers without the model name after them.
constexpr quint8 BrandWithoutSuffix = 3;

Archive::ObjectPtr<Vesk::PasswordStore> passwordStore()
{
    return Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PasswordStore, 0);
}

// An empty result means there is nothing to log in with, and a location without a password store
// gives the same answer. Both queueLogin() and runNextLogin() test for it.
QByteArray storedHash(const NodeKey &key)
{
    const Archive::ObjectPtr<Vesk::PasswordStore> store = passwordStore();
    return store ? store->loginHash(key) : QByteArray();
}

// A negative result means that no project store exists or that it does not give the project an
// index. The name helpers then return an empty string, and addProjectControllers() adds no rows.
qint32 databaseOf(const QUuid &projectUuid)
{
    DraftelProjectStoreHolder *store = DraftelProjectStore::instance();
    return store ? store->projectIndex(projectUuid) : -1;
}

QString replicationName(quint32 replicationId, qint32 database)
{
    return database < 0 ? QString() : replicationDisplayName(qint32(replicationId), nullptr, database);
}

QString controllerName(quint32 controllerId, qint32 database)
{
    return database < 0 ? QString()
                        : controllerDisplayName(int(controllerId), false, BrandWithoutSuffix, nullptr, database);
}

// Whether the project's objects of the array are the same in both records (both without the
// array, or the same objects at the same sequence numbers).
bool sameArray(const Vesk::Project &before, const Vesk::Project &after, Archive::ArrayId array)
{
    const auto a = before.snapshot().find(array);
    const auto b = after.snapshot().find(array);
    const bool hasA = a != before.snapshot().end();
    const bool hasB = b != after.snapshot().end();
    if (hasA != hasB)
        return false;
    // Reaching this line means both records have the array or neither has, so testing hasA alone
    // is enough before both iterators are dereferenced.
    return !hasA || a->second == b->second;
}

QVariant colour(bool good)
{
    return QColor(good ? Qt::black : Qt::red);
}

QString correctText(bool correct)
{
    return correct ? ControllerModel::tr("Correct") : ControllerModel::tr("Incorrect");
}

} // namespace

ControllerModel::ControllerModel(QObject *parent, NodeController *nodes, PlaylistFeedbackManager *feedback)
    : QAbstractTableModel(parent)
    , ModelHelper(this)
    , m_nodes(nodes)
    , m_feedback(feedback)
{
}

// The connections are cut here, while the members their handlers use still exist. QObject would
// drop them too, but only after the rows and the queue had been destroyed.
ControllerModel::~ControllerModel()
{
    ++m_generation;
    disconnectNodeController();
}

int applicationNotificationId()
{
    // The static is initialised by the first call, so one id is reserved and later calls return
    // the same one.
    static const int id = NotificationController::reserveId();
    return id;
}

const ControllerModel::ColumnInfo &ControllerModel::columnInfo(int column)
{
    return columns[column];
}

int ControllerModel::controllerStatusNotificationId()
{
    return applicationNotificationId();
}

// Resolved anew at every call, so an instance that appears or goes after construction is noticed.
// The result can be null, and callers have to check it.
NodeController *ControllerModel::nodes() const
{
    return m_nodes ? m_nodes : NodeController::instance();
}

PlaylistFeedbackManager *ControllerModel::feedback() const
{
    return m_feedback ? m_feedback : PlaylistFeedbackManager::instance();
}

// The first matching test decides. A unit flagged both off-subnet and with wrong firmware is
// reported as StateWrongNetwork, and one without a reply address is offline whatever its flags
// say. Without a node controller the default NodeInfo is judged by the same tests.
uint8_t ControllerModel::stateOf(const NodeKey &key) const
{
    NodeController *controller = nodes();
    const NodeInfo info = controller ? controller->nodeInfo(key) : NodeInfo();
    if (info.replyAddress.ip().isNull())
        return ControllerEntry::StateOffline;
    if (info.flags & NodeInfo::flagOffSubnet)
        return ControllerEntry::StateWrongNetwork;
    if (info.flags & NodeInfo::flagWrongFirmware)
        return ControllerEntry::StateWrongFirmware;
    return ControllerEntry::StateOnline;
}

// Produces one entry per replication of each controller, so two controllers with three
// replications each give six entries. It also raises the online count and may queue logins, so the
// caller must really add what the sink receives, then post the count if it changed and call
// scheduleLogins().
void ControllerModel::addProjectControllers(const Vesk::Project &project, quint32 projectId, const EntrySink &sink)
{
    const qint32 database = databaseOf(project.projectUuid());
    if (database < 0)
        return;
    NodeController *controller = nodes();
    Archive::ObjectIterator it = Archive::objectIterator(DraftelArray::Controller, database);
    while (it.next()) {
        const Archive::ObjectPtr<Controller> record = it.current();
        if (!record)
            continue;
        // Holds the fields that all replications of this controller share; each replication copies
        // it and adds its own id, name and unit.
        ControllerEntry base;
        base.projectId = projectId;
        base.controllerId = record->objectId();
        base.projectUuid = project.projectUuid();
        base.expectedRevision = int32_t(project.revision());
        base.projectName = Vesk::projectName(qint32(projectId));
        base.controllerName = controllerName(base.controllerId, database);
        const QMap<quint32, QString> replications = record->replicationEntries();
        for (auto r = replications.cbegin(); r != replications.cend(); ++r) {
            ControllerEntry entry = base;
            entry.replicationId = r.key();
            entry.replicationName = replicationName(r.key(), database);
            entry.nodeKey = NodeKey(record->kind(), r.value());
            const NodeInfo info = controller ? controller->nodeInfo(entry.nodeKey) : NodeInfo();
            entry.state = stateOf(entry.nodeKey);
            entry.firmwareVersion = info.version;
            entry.setFlag(ControllerEntry::FirmwareCorrect, info.version == programVersionBytes());
            // Project state is read only for a unit that is online; a row built in another state
            // keeps the cleared project flags and the zero load time of a new entry.
            if (entry.state == ControllerEntry::StateOnline) {
                ++m_onlineCount;
                if (controller && controller->isAuthenticated(entry.nodeKey))
                    entry.setFlag(ControllerEntry::Authenticated, true);
                else
                    queueLogin(entry.nodeKey);
                refreshProjectState(entry);
            }
            sink(entry);
        }
    }
}

// Asks the unit to send playlist feedback exactly when it runs the expected project at the
// expected revision. A request goes out only if the unit's reported setting differs: with the
// project correct but revision 3 instead of 4, a unit that is sending is told to stop, and one
// that is already silent is left alone.
void ControllerModel::applyFeedbackRule(ControllerEntry &entry, uint32_t statusFlags)
{
    PlaylistFeedbackManager *manager = feedback();
    if (!manager)
        return;
    const bool wanted = entry.has(ControllerEntry::ProjectCorrect) && entry.has(ControllerEntry::RevisionCorrect);
    const bool sending = statusFlags & NodeStatus::flagPlaylistFeedback;
    if (wanted != sending) {
        const ControllerRowKey row{entry.projectId, entry.controllerId, qint32(entry.replicationId)};
        manager->setFeedbackEnabled(row, entry.nodeKey, entry.projectUuid, wanted);
    }
}

// Copies the project, revision and load time from the node's status into the entry. The result
// tells updateNodeRows() whether a project flag or the load time changed and the row needs
// repainting.
bool ControllerModel::refreshProjectState(ControllerEntry &entry)
{
    NodeController *controller = nodes();
    const NodeStatus status = controller ? controller->nodeInfo(entry.nodeKey).status : NodeStatus();
    const uint32_t flagsBefore = entry.flags;
    const int64_t loadBefore = entry.lastLoadTime;
    // A null project id counts as incorrect. Without that test an entry without an id would match
    // a status that has none either.
    const bool projectCorrect = !entry.projectUuid.isNull() && status.projectUuid == entry.projectUuid;
    entry.setFlag(ControllerEntry::ProjectCorrect, projectCorrect);
    entry.reportedRevision = int32_t(status.projectRevision);
    // Revision numbers are compared only within the same project; an equal number reported for a
    // different project proves nothing.
    entry.setFlag(ControllerEntry::RevisionCorrect,
                  projectCorrect && entry.reportedRevision == entry.expectedRevision);
    // Must follow both setFlag() calls, because the rule reads the two flags from the entry.
    applyFeedbackRule(entry, status.statusFlags);
    entry.lastLoadTime = int64_t(status.lastLoadTime);
    const uint32_t watched = ControllerEntry::ProjectCorrect | ControllerEntry::RevisionCorrect;
    return (flagsBefore & watched) != (entry.flags & watched) || loadBefore != entry.lastLoadTime;
}

// Compares the unit's present state with the one stored in the row, so the online count moves only
// on a transition. Going from offline to online adds 1, going on to wrong firmware takes it away,
// and a repeated signal without a change leaves it alone.
bool ControllerModel::refreshNodeState(ControllerEntry &entry)
{
    bool changed = false;
    const uint8_t state = stateOf(entry.nodeKey);
    if (state != entry.state) {
        if (entry.state == ControllerEntry::StateOnline)
            m_onlineCount = qMax(0, m_onlineCount - 1);
        entry.state = state;
        if (state == ControllerEntry::StateOnline) {
            ++m_onlineCount;
            NodeController *controller = nodes();
            if (controller && !controller->isAuthenticated(entry.nodeKey))
                queueLogin(entry.nodeKey);
        }
        changed = true;
    }
    NodeController *controller = nodes();
    const VersionBytes version = controller ? controller->nodeInfo(entry.nodeKey).version : VersionBytes{};
    if (version != entry.firmwareVersion) {
        entry.firmwareVersion = version;
        changed |= entry.setFlag(ControllerEntry::FirmwareCorrect, version == programVersionBytes());
    }
    return changed;
}

// Appends to the rows and connections that are already there, so a table that was filled before
// needs clear() first; otherwise its slots would appear twice and each node signal would be
// handled twice.
void ControllerModel::populate()
{
    ++m_generation;
    beginResetModel();
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Project, 0);
    while (it.next()) {
        const Archive::ObjectPtr<Vesk::Project> project = it.current();
        if (project)
            addProjectControllers(*project, project->objectId(),
                                  [this](const ControllerEntry &entry) { m_rows.push_back(entry); });
    }
    endResetModel();
    // Connected after the reset has ended, so that the handlers find a complete row vector and may
    // emit dataChanged.
    connectNodeController();
    publishDirectConnections();
    postStatusNotification();
    scheduleLogins();
}

void ControllerModel::clear()
{
    // A login may be waiting in a nested event loop while this runs. The new generation tells it,
    // when it resumes, that the rows it started from are gone.
    ++m_generation;
    m_pendingLogins.clear();
    withdrawDirectConnections();
    // Cut before the rows go, so no node signal is handled for a closed location.
    disconnectNodeController();
    m_onlineCount = 0;
    beginResetModel();
    m_rows.clear();
    endResetModel();
    postStatusNotification();
}

// The connections are kept in a list so that clear() can end exactly these and a later populate()
// can make them again.
void ControllerModel::connectNodeController()
{
    NodeController *controller = nodes();
    if (!controller)
        return;
    m_connections << connect(controller, &NodeController::nodeFound, this,
                             [this](const NodeKey &key) { onPresenceChanged(key); });
    m_connections << connect(controller, &NodeController::nodeLost, this,
                             [this](const NodeKey &key) { onPresenceChanged(key); });
    m_connections << connect(controller, &NodeController::nodeConfigChanged, this,
                             [this](const NodeKey &key) { onConfigChanged(key); });
    m_connections << connect(controller, &NodeController::nodeAuthenticated, this,
                             [this](const NodeKey &key) { onLoginChanged(key, true); });
    m_connections << connect(controller, &NodeController::nodeUnauthenticated, this,
                             [this](const NodeKey &key) {
                                 onLoginChanged(key, false);
                                 // A new connection asks again: its stored password answers.
                                 if (std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const ControllerEntry &entry) {
                                         return entry.nodeKey == key && entry.state == ControllerEntry::StateOnline;
                                     }))
                                     queueLogin(key);
                                 // Called even if nothing was queued just now; it returns at once
                                 // when the queue is empty.
                                 scheduleLogins();
                             });
}

void ControllerModel::disconnectNodeController()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

// Applies the update to each row of the unit and announces those for which it returned true. The
// callback may change the entry but must not add or remove rows, since the loop is walking the
// vector.
void ControllerModel::updateNodeRows(const NodeKey &key, const RowUpdate &update, int firstColumn, int lastColumn)
{
    // Every row of the unit follows it: a row left behind would show a stale state and keep the
    // online count off when the unit goes.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].nodeKey == key && update(m_rows[row]))
            Q_EMIT dataChanged(index(int(row), firstColumn), index(int(row), lastColumn), {});
    }
}

void ControllerModel::onPresenceChanged(const NodeKey &key)
{
    // The count is compared around the whole update, so a unit that fills three slots moves it by
    // three but causes a single notification.
    const int before = m_onlineCount;
    updateNodeRows(key, [this](ControllerEntry &entry) { return refreshNodeState(entry); }, OnlineColumn,
                   LastColumn);
    if (m_onlineCount != before)
        postStatusNotification();
    scheduleLogins();
}

// Runs in three passes because each announces a different range of columns: the state from Online
// onwards, the login in Status alone, and the project columns from Correct Project onwards. A row
// is announced in a pass only if that pass changed it.
void ControllerModel::onConfigChanged(const NodeKey &key)
{
    const int before = m_onlineCount;
    updateNodeRows(key, [this](ControllerEntry &entry) { return refreshNodeState(entry); }, OnlineColumn,
                   LastColumn);
    NodeController *controller = nodes();
    updateNodeRows(
        key,
        [&](ControllerEntry &entry) {
            return entry.setFlag(ControllerEntry::Authenticated, controller && controller->isAuthenticated(key));
        },
        StatusColumn, StatusColumn);
    updateNodeRows(key, [this](ControllerEntry &entry) { return refreshProjectState(entry); }, ProjectCorrectColumn,
                   LastColumn);
    if (m_onlineCount != before)
        postStatusNotification();
    scheduleLogins();
}

// A key with neither type nor serial number names no unit and is ignored.
void ControllerModel::onLoginChanged(const NodeKey &key, bool authenticated)
{
    if (key.type == 0 && key.serial.isEmpty())
        return;
    updateNodeRows(
        key,
        [authenticated](ControllerEntry &entry) {
            entry.setFlag(ControllerEntry::Authenticated, authenticated);
            // Returned whether or not the flag changed, so the Status cell is repainted after
            // every login answer.
            return true;
        },
        StatusColumn, StatusColumn);
}

// The duplicate test matters for a unit in several slots: each of its rows asks for a login, but
// one login serves them all.
void ControllerModel::queueLogin(const NodeKey &key)
{
    if (!m_pendingLogins.contains(key) && !storedHash(key).isEmpty())
        m_pendingLogins.append(key);
}

// Lets at most one timer or login exist at a time. The m_loginRunning test is needed because node
// signals are still handled while a login waits in its local event loop, and their handlers call
// this function too.
void ControllerModel::scheduleLogins()
{
    if (m_loginScheduled || m_loginRunning || m_pendingLogins.isEmpty())
        return;
    m_loginScheduled = true;
    // With the model as context object, the timer's call is dropped if the model is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        m_loginScheduled = false;
        runNextLogin();
    });
}

// Takes one key from the queue, logs in if that still makes sense, and schedules the next. Without
// a node controller the queue is left as it is until another call to scheduleLogins().
void ControllerModel::runNextLogin()
{
    NodeController *controller = nodes();
    if (m_pendingLogins.isEmpty() || !controller)
        return;
    if (controller->isWaiting()) {
        // Another login (the user's, or one of a location closed meanwhile) waits for its node and
        // would make this one fail unsent: the stored passwords follow once it has its answer.
        m_loginScheduled = true;
        QTimer::singleShot(loginRetryPause, this, [this] {
            m_loginScheduled = false;
            runNextLogin();
        });
        return;
    }
    const NodeKey key = m_pendingLogins.takeFirst();
    const auto row = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                  [&](const ControllerEntry &entry) { return entry.nodeKey == key; });
    // All conditions are tested again because time has passed since queueLogin(): the slot may be
    // gone, the unit offline or already logged in, or the stored password removed.
    const QByteArray hash = storedHash(key);
    if (row != m_rows.cend() && row->state == ControllerEntry::StateOnline && !controller->isAuthenticated(key)
        && !hash.isEmpty()) {
        const quint64 generation = m_generation;
        // The model can be destroyed during the wait, so no member may be touched afterwards until
        // this pointer has been tested. The row iterator must not be used after the wait either,
        // as the vector may have changed.
        const QPointer<ControllerModel> self(this);
        m_loginRunning = true;
        // Waits in the node controller's local event loop; the location may close, or the model
        // go, meanwhile.
        const bool accepted = controller->loginWithHash(key, hash);
        if (!self)
            return;
        // Until this point scheduleLogins() refuses to start anything. Keys queued during the
        // wait, even by a new populate(), are picked up by the call at the end.
        m_loginRunning = false;
        // The row shows what the controller answered, also when the rows were made again meanwhile.
        NodeController *now = nodes();
        // In an unchanged location a refused login alters nothing here. If the location was closed
        // or reopened meanwhile, the node controller is asked for the present state instead, and
        // with no matching rows left that updates nothing.
        if (now && (accepted || generation != m_generation))
            onLoginChanged(key, now->isAuthenticated(key));
    }
    // Also reached when the key was skipped, so one outdated entry does not hold up the rest of
    // the queue.
    scheduleLogins();
}

// Updates the rows in place for a project whose controllers and replications stayed the same, and
// marks them for the caller to announce.
void ControllerModel::updateProjectRows(quint32 projectId, const Vesk::Project &project, bitvector &changed)
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        ControllerEntry &entry = m_rows[row];
        if (entry.projectId != projectId)
            continue;
        entry.projectName = Vesk::projectName(qint32(projectId));
        // An updated project may have renamed its controllers without adding or removing one.
        const qint32 database = databaseOf(entry.projectUuid);
        entry.replicationName = replicationName(entry.replicationId, database);
        entry.controllerName = controllerName(entry.controllerId, database);
        entry.expectedRevision = int32_t(project.revision());
        // Judged against the revision the unit last reported, without asking the node again. If a
        // row reported 4 and the expected revision goes from 3 to 4, it becomes correct here.
        entry.setFlag(ControllerEntry::RevisionCorrect, entry.has(ControllerEntry::ProjectCorrect)
                                                            && entry.expectedRevision == entry.reportedRevision);
        changed.set(row);
    }
}

// Only marks the rows and takes them off the online count. They stay in the vector until
// removeRows(), so that the row numbers in both bit vectors remain valid.
void ControllerModel::removeProjectRows(quint32 projectId, bitvector &removed)
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        // A row already marked is skipped, since counting it again would lower the online count
        // twice.
        if (m_rows[row].projectId != projectId || removed.test(row))
            continue;
        removed.set(row);
        if (m_rows[row].state == ControllerEntry::StateOnline)
            m_onlineCount = qMax(0, m_onlineCount - 1);
    }
}

// The bits refer to row numbers before any removal, so each run is shifted down by what has
// already gone. With rows 2, 3 and 6 marked, the first run removes 2 to 3 and the second, shifted
// by two, removes row 4.
void ControllerModel::removeRows(const bitvector &removed)
{
    int alreadyRemoved = 0;
    removed.forEachRun([&](uint64_t first, uint64_t last) {
        const int begin = int(first) - alreadyRemoved;
        const int end = int(last) - alreadyRemoved;
        beginRemoveRows(QModelIndex(), begin, end);
        m_rows.erase(m_rows.begin() + begin, m_rows.begin() + end + 1);
        endRemoveRows();
        alreadyRemoved += end - begin + 1;
    });
}

// Works in two stages: first it compares the old and new project records and gathers the effects,
// then it announces changes, removals and insertions in that order. A project whose controller or
// replication array differs is treated as removed and added again, which moves its rows to the end
// of the table.
void ControllerModel::onProjectsArrayChange(const Archive::ArrayChangeSignal &change)
{
    if (change.arrayId != qint32(Vesk::ShowArray::Project) || !change.changes)
        return;
    const int rowsBefore = rowCount();
    const int onlineBefore = m_onlineCount;
    // Sized to the rows present now; added entries are kept apart, so no bit ever refers to them.
    bitvector changed(m_rows.size());
    bitvector removed(m_rows.size());
    std::vector<ControllerEntry> added;
    const auto collect = [&added](const ControllerEntry &entry) { added.push_back(entry); };

    for (const Archive::ArrayObjectChange &object : *change.changes) {
        const Archive::ObjectPtr<Vesk::Project> before = object.previousVersion;
        const Archive::ObjectPtr<Vesk::Project> after = object.newVersion;
        if (before && after) {
            if (sameArray(*before, *after, DraftelArray::Controller) && sameArray(*before, *after, DraftelArray::ProjectReplication)) {
                updateProjectRows(object.objectId, *after, changed);
            } else {
                removeProjectRows(object.objectId, removed);
                addProjectControllers(*after, object.objectId, collect);
            }
        } else if (before) {
            removeProjectRows(object.objectId, removed);
        }
    }
    // New projects are gathered in a second pass, so their rows come after those of projects that
    // were rebuilt in the first.
    for (const Archive::ArrayObjectChange &object : *change.changes) {
        const Archive::ObjectPtr<Vesk::Project> after = object.newVersion;
        if (after && !object.previousVersion)
            addProjectControllers(*after, object.objectId, collect);
    }

    // Announced before the removal, while the marked numbers still match the rows. Rows about to
    // go are left out.
    emitRowsChanged(changed & ~removed);
    removeRows(removed);
    // An empty insertion must be skipped because its last row would lie before its first. With 10
    // rows and 3 added, the range is 10 to 12.
    if (!added.empty()) {
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
        m_rows.insert(m_rows.end(), added.begin(), added.end());
        endInsertRows();
    }
    publishDirectConnections();
    // Both numbers appear in the text, so a change in either posts it again. A rebuilt project
    // with as many rows and as many online units as before posts nothing.
    if (rowCount() != rowsBefore || m_onlineCount != onlineBefore)
        postStatusNotification();
    scheduleLogins();
}

// The names are stored in the entries rather than looked up by data(), so they have to be built
// again here. Headers are translated on request and only need announcing, and the notification is
// posted again so that its text is renewed.
void ControllerModel::refreshNames()
{
    for (ControllerEntry &entry : m_rows) {
        const qint32 database = databaseOf(entry.projectUuid);
        entry.replicationName = replicationName(entry.replicationId, database);
        entry.controllerName = controllerName(entry.controllerId, database);
    }
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, ReplicationColumn), index(rowCount() - 1, LastColumn), {Qt::DisplayRole});
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, LastColumn);
    postStatusNotification();
}

// Hands over the complete set of addresses each time rather than a difference; the set also folds
// an address registered twice into one.
void ControllerModel::publishDirectConnections()
{
    NodeController *controller = nodes();
    if (!controller)
        return;
    QSet<QString> addresses;
    for (const QString &address : VeskOperations::registeredAddresses())
        addresses.insert(address);
    controller->setDirectConnections(addresses);
}

void ControllerModel::withdrawDirectConnections()
{
    if (NodeController *controller = nodes())
        controller->setDirectConnections({});
}

void ControllerModel::postStatusNotification()
{
    Notification notification;
    const int rows = rowCount();
    const int online = m_onlineCount;
    // The counts are captured by value, so the text keeps describing this moment even if it is
    // built later, while tr() runs only when the text is asked for. With no rows, 0 equals 0 and
    // the first text is used.
    notification.text = [rows, online] {
        return online == rows ? tr("All controllers are online")
                              : tr("%1 of %2 controllers are online").arg(online).arg(rows);
    };
    notification.secondText = [] { return QString(); };
    notification.type = online == rows ? 0 : 2;
    notification.value = StatusNotificationValue;
    NotificationController::postNotification(notification, controllerStatusNotificationId());
}

// Returns false if the text has no valid address form or the command could not be executed, and in
// both cases announces nothing.
bool ControllerModel::setAddress(int row, const QString &text)
{
    const std::optional<QString> form = VeskOperations::controllerAddressForm(text);
    if (!form)
        return false;
    const ControllerEntry &entry = m_rows[size_t(row)];
    auto *command = new SetControllerAddressCommand(qint32(entry.projectId), entry.controllerId,
                                                    entry.replicationId, *form);
    if (!UndoController::instance()->pushIfExecutable(command))
        return false;
    // The address is not part of the entry; data() reads it from the project. The cell therefore
    // has to be announced here for the views to fetch the new text.
    const QModelIndex cell = index(row, AddressColumn);
    Q_EMIT dataChanged(cell, cell);
    return true;
}

int ControllerModel::rowCount(const QModelIndex &) const
{
    return int(m_rows.size());
}

int ControllerModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant ControllerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return QVariant();
    const ControllerEntry &entry = m_rows[size_t(index.row())];
    const bool online = entry.state == ControllerEntry::StateOnline;
    const bool assigned = !entry.nodeKey.serial.isEmpty();
    // These roles describe the row as a whole and give the same answer in each column.
    switch (role) {
    case ProjectIdRole:
        return uint(entry.projectId);
    case NodeTypeRole:
        return uint(entry.nodeKey.type);
    case SerialRole:
        return entry.nodeKey.serial;
    case LoginSatisfiedRole:
        // A unit that is not online counts as satisfied, so the lock appears only where a login
        // could be made now.
        return !online || entry.has(ControllerEntry::Authenticated);
    default:
        break;
    }

    // A slot without a unit is grey before any column rule is asked, so its cleared flags do not
    // turn it red.
    if (role == Qt::ForegroundRole) {
        if (!assigned)
            return QColor(Qt::lightGray);
        const auto good = columns[index.column()].good;
        return good ? colour(good(entry)) : QVariant();
    }

    // Explains an incorrect revision, and a wrong project takes precedence because its revision
    // number means nothing here. A reported 3 against an expected 5 names both numbers, while a
    // reported 0 is treated as unknown.
    if (role == Qt::ToolTipRole) {
        if (index.column() != RevisionColumn || entry.has(ControllerEntry::RevisionCorrect))
            return QVariant();
        if (!entry.has(ControllerEntry::ProjectCorrect))
            return tr("The controller's project is incorrect");
        if (entry.reportedRevision != 0)
            return tr("The controller's project is revision %1, but revision %2 was expected")
                .arg(entry.reportedRevision)
                .arg(entry.expectedRevision);
        return tr("The controller's project revision is unknown");
    }

    // The drawn lock in words, for a screen reader; every other cell is read as it shows.
    if (role == Qt::AccessibleTextRole) {
        if (index.column() == StatusColumn && !data(index, LoginSatisfiedRole).toBool())
            return tr("Login required");
        return QVariant();
    }

    // Display and edit share the same text, so an editor opens with the address that is shown.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case ProjectColumn:
        return entry.projectName;
    case ReplicationColumn:
        return entry.replicationName;
    case ControllerColumn:
        return entry.controllerName;
    case TypeColumn:
        return typeName(entry.nodeKey.type, 0);
    case SerialColumn:
        return entry.nodeKey.serial;
    case AddressColumn: {
        // Looked up at every request, so the cell follows the project record without a copy in the
        // entry.
        const Archive::ObjectPtr<Vesk::Project> project =
            Archive::findObject(Vesk::ShowArray::Project, entry.projectId, 0);
        return project ? project->controllerText(entry.controllerId, entry.replicationId) : QString();
    }
    case OnlineColumn: {
        if (!assigned)
            return QVariant();
        // Indexed by the state value, so the texts must keep the order of ControllerEntry::State.
        static const char *const texts[] = {QT_TR_NOOP("Offline"), QT_TR_NOOP("Wrong Network"),
                                            QT_TR_NOOP("Wrong Firmware"), QT_TR_NOOP("Online")};
        return entry.state <= ControllerEntry::StateOnline ? tr(texts[entry.state]) : QVariant();
    }
    case FirmwareColumn: {
        // A unit on the wrong network or with the wrong firmware still shows its version; only an
        // offline one leaves the cell blank.
        if (entry.state == ControllerEntry::StateOffline)
            return QVariant();
        const VersionBytes &v = entry.firmwareVersion;
        return SoftwareVersion(v[0], v[1], v[2], v[3]).toString();
    }
    case ProjectCorrectColumn:
        return online ? QVariant(correctText(entry.has(ControllerEntry::ProjectCorrect))) : QVariant();
    case RevisionColumn:
        return online ? QVariant(correctText(entry.has(ControllerEntry::RevisionCorrect))) : QVariant();
    case LoadStateColumn:
        // The load time is shown only if the unit holds the expected project at the expected
        // revision; otherwise it would describe other data.
        if (!online || !entry.has(ControllerEntry::ProjectCorrect) || !entry.has(ControllerEntry::RevisionCorrect))
            return QVariant();
        if (entry.lastLoadTime == 0)
            return tr("Not loaded");
        return tr("Last load: %1").arg(QDateTime::fromSecsSinceEpoch(entry.lastLoadTime).toString(Qt::TextDate));
    default:
        return QVariant();
    }
}

bool ControllerModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || index.column() != AddressColumn)
        return false;
    // Checked here as well because setData() can be called without a view that respects the flags.
    // This keeps a slot without a unit from being given an address.
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    return setAddress(index.row(), value.toString());
}

QVariant ControllerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers get no text, whereas the base class would number the rows.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return tr(columns[section].header);
}

Qt::ItemFlags ControllerModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Needs both an editable column and a unit in the row, which leaves the address of an assigned
    // slot as the one editable cell.
    if (columns[index.column()].editable && !m_rows[size_t(index.row())].nodeKey.serial.isEmpty())
        result |= Qt::ItemIsEditable;
    return result;
}
