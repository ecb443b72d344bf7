/*
 * Holds one table row per controller replication of a location and turns its sync state into text,
 * icon, tooltip and sort values for a view. locationRows builds the rows with a first state taken
 * from what the nodes report, and the constructor takes them over. From then on setState,
 * setFailedFiles and setProgress look a row up by its NodeKey, change it and announce its status
 * cell, and data works the cell's values out again from the stored row on each request.
 */
#include "syncview/controllersyncmodel.h"

#include "lx_objects/controller.h"
#include "lx_objects/projectreplication.h"
#include "network/nodecontroller.h"
#include "streams/productconstants.h"
#include "sync/locationcontrollers.h"

namespace {

// The replication is named only where the controller has more than one, since the controller's
// name alone would then give several rows the same text.
QString rowName(const Controller &controller, int controllerId, qint32 replicationId, int database)
{
    QString name = controllerDisplayName(controllerId, true, 0, nullptr, database);
    if (controller.replications().size() > 1) {
        name += QStringLiteral(" (") + replicationDisplayName(replicationId, nullptr, database)
            + QLatin1Char(')');
    }
    return name;
}

} // namespace

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initSyncViewResources()
{
    Q_INIT_RESOURCE(syncview);
}

ControllerSyncModel::ControllerSyncModel(QVector<Row> rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
{
    // Registers the compiled-in resources before the first icon is loaded from a resource path.
    initSyncViewResources();
    m_warningIcon = QIcon(QStringLiteral("vlmr:/icons/sync_warning.svg"));
    // A fully transparent pixmap gives an icon that is not null yet draws nothing.
    QPixmap empty(16, 16);
    empty.fill(Qt::transparent);
    m_emptyIcon = QIcon(empty);
}

// The first check that matches decides, so the order ranks the reasons: a node with no reply
// address is Offline whatever else is stored about it, and revisions are compared only once the
// project is known to be the same.
qint32 ControllerSyncModel::initialState(const NodeInfo &info, bool authenticated, const QUuid &project,
                                         quint32 revision)
{
    if (info.replyAddress.ip().isNull())
        return Offline;
    // Wrong firmware is the reason to give even when the node is off the subnet as well.
    if (info.flags & NodeInfo::flagWrongFirmware)
        return WrongFirmware;
    if (info.flags & NodeInfo::flagOffSubnet)
        return DifferentNetwork;
    if (!authenticated)
        return NeedsLogin;
    if (info.status.projectUuid != project)
        return OtherProject;
    if (info.status.projectRevision != revision)
        return OtherRevision;
    return Ready;
}

// Fills in only what the node information gives. The caller must set key and name afterwards,
// because assigning the returned row replaces the whole one.
ControllerSyncModel::Row ControllerSyncModel::nodeRow(const NodeInfo &info, bool authenticated, const QUuid &project,
                                                      quint32 revision)
{
    Row row;
    row.state = initialState(info, authenticated, project, revision);
    // An offline row keeps its default address, so a stale one is not shown.
    if (row.state != Offline)
        row.address = info.ownAddress;
    row.runningRevision = info.status.projectRevision;
    row.locationRevision = revision;
    return row;
}

QVector<ControllerSyncModel::Row> ControllerSyncModel::locationRows(const NodeController *nodes)
{
    QVector<Row> rows;
    forEachLocationController([&](const LocationController &entry) {
        // Each entry's key is the replication id, used for the row's name; its value goes into the
        // NodeKey by which later updates find the row. QMap iterates by ascending id, which fixes
        // the row order within a controller.
        const QMap<quint32, QString> replications = entry.controller->replicationEntries();
        for (auto it = replications.cbegin(); it != replications.cend(); ++it) {
            const NodeKey key(entry.controller->kind(), it.value());
            Row row;
            // Without a node controller the row keeps the defaults of Row for state, address and
            // revisions, and still gets its key and name.
            if (nodes)
                row = nodeRow(nodes->nodeInfo(key), nodes->isAuthenticated(key), entry.project, entry.revision);
            row.key = key;
            row.name = rowName(*entry.controller, entry.controllerId, qint32(it.key()), entry.database);
            rows.append(row);
        }
        return true;
    });
    return rows;
}

void ControllerSyncModel::followProgress(NodeController *nodes)
{
    if (nodes)
        connect(nodes, &NodeController::nodeTessaronSyncProgress, this, &ControllerSyncModel::setProgress);
}

// A linear scan that returns -1 for an unknown key; the setters then ignore the update, and nameOf
// returns an empty string.
int ControllerSyncModel::firstRowOf(const NodeKey &key) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).key == key)
            return row;
    }
    return -1;
}

// The signal carries no role list, which tells views that text, icon and tooltip may all have
// changed.
void ControllerSyncModel::statusChanged(int row)
{
    const QModelIndex cell = index(row, StatusColumn);
    Q_EMIT dataChanged(cell, cell);
}

// Leaves progress and failedFiles as they are: they show only while the state is Syncing or
// Failed, so old values stay hidden in other states.
void ControllerSyncModel::setState(const NodeKey &key, int state)
{
    const int row = firstRowOf(key);
    if (row < 0)
        return;
    m_rows[row].state = state;
    statusChanged(row);
}

QString ControllerSyncModel::nameOf(const NodeKey &key) const
{
    const int row = firstRowOf(key);
    return row < 0 ? QString() : m_rows.at(row).name;
}

void ControllerSyncModel::setFailedFiles(const NodeKey &key, const QStringList &files)
{
    const int row = firstRowOf(key);
    if (row < 0)
        return;
    m_rows[row].failedFiles = files;
    statusChanged(row);
}

// Does not touch the state, so the progress becomes visible only in a row that setState has put
// into Syncing. For example, file 2 of 5 with counts 300 and -1 is stored as 300, 0 and "Syncing
// file 2 of 5".
void ControllerSyncModel::setProgress(const NodeKey &key, int progress, int total, int fileProgress, int fileTotal)
{
    const int row = firstRowOf(key);
    if (row < 0)
        return;
    // A negative count from the wire reads as an unknown maximum, not as a huge one.
    m_rows[row].progress = {quint64(qMax(fileProgress, 0)), quint64(qMax(fileTotal, 0)),
                            tr("Syncing file %1 of %2").arg(progress).arg(total)};
    statusChanged(row);
}

int ControllerSyncModel::rowCount(const QModelIndex &) const
{
    return m_rows.size();
}

int ControllerSyncModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant ControllerSyncModel::statusText(const Row &row) const
{
    switch (row.state) {
    case Offline:
        return tr("This controller is offline");
    case Ready:
        return QString();
    case WrongFirmware:
        return tr("This controller is running the wrong firmware");
    case DifferentNetwork:
        return tr("This controller is on a different network");
    case NeedsLogin:
        return tr("This controller requires authentication");
    case OtherProject:
        return tr("This controller is not running the correct project");
    case OtherRevision:
        return revisionText(row);
    case BuildingMedia:
        return tr("Building media for controller");
    case Syncing:
        // A progress value instead of text; ControllerSyncDelegate recognises it by its type.
        return QVariant::fromValue(row.progress);
    case Failed:
        return tr("Sync failed");
    case TimedOut:
        return tr("Sync timed out");
    case Complete:
        return tr("Sync complete");
    default:
        return QVariant();
    }
}

QString ControllerSyncModel::revisionText(const Row &row)
{
    // Sync leaves such a controller out, and cannot load a project onto it: each side has its own road.
    if (row.runningRevision == 0 || row.locationRevision == 0)
        return tr("This controller is running a different revision of the project");
    // With both revisions known, a node running 3 against a location at 5 gets the "older" advice,
    // and one running 7 the "newer" advice. Equal revisions are not expected here, as initialState
    // reports OtherRevision only when they differ.
    if (row.runningRevision < row.locationRevision) {
        return tr("This controller is running an older revision of the project. Load the new revision onto it "
                  "with %1, then sync again.")
            .arg(Product::authoringToolName());
    }
    return tr("This controller is running a newer revision of the project. Update the location with the newer "
              "project file (Load %1... in the Controllers view), then sync again.")
        .arg(Product::projectExtension());
}

QVariant ControllerSyncModel::statusIcon(const Row &row) const
{
    switch (row.state) {
    case Offline:
    case WrongFirmware:
    case DifferentNetwork:
    case NeedsLogin:
    case OtherProject:
    case OtherRevision:
    case Failed:
    case TimedOut:
        return m_warningIcon;
    case Ready:
        return m_emptyIcon;
    // BuildingMedia, Syncing and Complete come here and show no icon.
    default:
        return QVariant();
    }
}

QVariant ControllerSyncModel::addressSortValue(const Row &row) const
{
    const QHostAddress ip = row.address.ip();
    if (ip.protocol() == QAbstractSocket::IPv6Protocol)
        return ip.toString();
    return ip.toIPv4Address();
}

QVariant ControllerSyncModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return QVariant();
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DecorationRole)
        return index.column() == StatusColumn ? statusIcon(row) : QVariant();
    // The file list is offered only in the Failed state and only when there is one, one file per
    // line.
    if (role == Qt::ToolTipRole && index.column() == StatusColumn && row.state == Failed
        && !row.failedFiles.isEmpty()) {
        return tr("These files could not be built:") + QLatin1Char('\n') + row.failedFiles.join(QLatin1Char('\n'));
    }
    // The advice for another revision is longer than the cell.
    if (role == Qt::ToolTipRole && index.column() == StatusColumn && row.state == OtherRevision)
        return revisionText(row);
    if (role != Qt::DisplayRole && role != SortRole)
        return QVariant();
    switch (index.column()) {
    // With m_notSyncedFirst set, completed rows move behind the rest and keep their order: if rows
    // 0 and 1 of five are Complete, they sort as 5 and 6, after the unfinished 2 to 4.
    case NameColumn:
        // The location's order, as the Controllers view lists them: by text "10: Gate" would
        // come before "1: Foyer".
        if (role == SortRole && m_notSyncedFirst && row.state == Complete)
            return index.row() + m_rows.size();
        return role == SortRole ? QVariant(index.row()) : QVariant(row.name);
    case SerialColumn:
        return row.key.serial;
    case AddressColumn:
        return role == SortRole ? addressSortValue(row) : QVariant(row.address.ip().toString());
    case StatusColumn:
        return statusText(row);
    default:
        return QVariant();
    }
}

QVariant ControllerSyncModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return tr("Name");
    case SerialColumn:
        return tr("Serial Number");
    case AddressColumn:
        return tr("Address");
    case StatusColumn:
        return tr("Status");
    default:
        return QVariant();
    }
}

// Enabled but not selectable or editable, so cells are drawn normally and serve for display only.
Qt::ItemFlags ControllerSyncModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
