#pragma once

#include "controllertable/controllerentry.h"
#include "gui_kit/modelhelper.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <vector>

class NodeController;
class PlaylistFeedbackManager;
class bitvector;

namespace Archive {
class ArrayChangeSignal;
}
namespace Vesk {
class Project;
}

// The id of the application's one status notification, the controllers' status: the projects
// view and the override page show its text. Reserved on first use.
int applicationNotificationId();

// The controller table of the projects view: one row per controller slot of the open location
// (each imported project of the show database, each controller of it, each replication of that
// controller), joined with what the node controller knows of the unit whose NodeKey the slot
// names.
//
// Rows live in one vector in row order; rows are only ever appended or removed. A unit may fill
// several slots: what the node controller reports of it updates every row of its key. populate()
// builds the rows when a location opens and clear() drops them when it closes; in between the
// model follows the node controller's signals and, through onProjectsArrayChange(), the show
// database's project array. It counts its online rows and posts that count as the
// controller-status notification.
//
// Automatic logins with stored passwords never run inside a reset or a row update: they are
// queued, and run one at a time from the event loop after the rows were announced. clear() drops
// the queue and ends a run that is waiting for a node's answer.
//
// An address edit is one SetControllerAddressCommand on the main undo stack; for that and for
// ModelHelper the model links the commands and the toolkit, so it is not widget-free. GUI
// thread only.
class ControllerModel : public QAbstractTableModel, public ModelHelper
{
    Q_OBJECT

public:
    enum Role {
        ProjectIdRole = Qt::UserRole + 1,
        NodeTypeRole,
        SerialRole,
        LoginSatisfiedRole,
    };
    // The table's columns, in order. StatusColumn is where the delegate draws a lock while a
    // login is needed.
    enum Column {
        ProjectColumn,
        ReplicationColumn,
        ControllerColumn,
        TypeColumn,
        SerialColumn,
        AddressColumn,
        OnlineColumn,
        StatusColumn,
        FirmwareColumn,
        ProjectCorrectColumn,
        RevisionColumn,
        LoadStateColumn,
        ColumnCount
    };
    // What the table and the view know of a column; columnInfo() holds one per Column, and
    // data() the text of its cells.
    struct ColumnInfo {
        // Untranslated, in this class's translation context.
        const char *header;
        // Black where it holds and red where not; null for the view's colour. A row without a
        // unit is grey in every column.
        bool (*good)(const ControllerEntry &entry);
        // Editable in a row with a unit.
        bool editable;
        // The key under which the location keeps the column's sort order and width; 0 for none.
        // The view sorts every column by its text.
        int rememberedKey;
    };
    static const ColumnInfo &columnInfo(int column);
    // The value the status notification carries in its last field.
    static constexpr int StatusNotificationValue = 5;

    // Talks to the node controller and playlist feedback manager given, or to their instances.
    explicit ControllerModel(QObject *parent = nullptr, NodeController *nodes = nullptr,
                             PlaylistFeedbackManager *feedback = nullptr);
    ~ControllerModel() override;

    // The id the status notification is posted under; reserved on first use.
    static int controllerStatusNotificationId();

    void populate();
    void clear();
    void onProjectsArrayChange(const Archive::ArrayChangeSignal &change);
    void refreshNames();

    int onlineCount() const { return m_onlineCount; }
    const ControllerEntry &entry(int row) const { return m_rows.at(size_t(row)); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    using EntrySink = std::function<void(const ControllerEntry &)>;
    using RowUpdate = std::function<bool(ControllerEntry &)>;

    void addProjectControllers(const Vesk::Project &project, quint32 projectId, const EntrySink &sink);
    void connectNodeController();
    void disconnectNodeController();
    void updateNodeRows(const NodeKey &key, const RowUpdate &update, int firstColumn, int lastColumn);
    void onPresenceChanged(const NodeKey &key);
    void onConfigChanged(const NodeKey &key);
    void onLoginChanged(const NodeKey &key, bool authenticated);
    bool refreshNodeState(ControllerEntry &entry);
    bool refreshProjectState(ControllerEntry &entry);
    void applyFeedbackRule(ControllerEntry &entry, uint32_t statusFlags);
    uint8_t stateOf(const NodeKey &key) const;
    void updateProjectRows(quint32 projectId, const Vesk::Project &project, bitvector &changed);
    void removeProjectRows(quint32 projectId, bitvector &removed);
    void removeRows(const bitvector &removed);
    bool setAddress(int row, const QString &text);
    void publishDirectConnections();
    void withdrawDirectConnections();
    void postStatusNotification();

    // Queues an automatic login for the key when the password store has a hash for it.
    void queueLogin(const NodeKey &key);
    void scheduleLogins();
    void runNextLogin();
    // How often a stored login looks again whether another login's wait has ended.
    static constexpr int loginRetryPause = 100;

    NodeController *nodes() const;
    PlaylistFeedbackManager *feedback() const;

    NodeController *m_nodes;
    PlaylistFeedbackManager *m_feedback;
    std::vector<ControllerEntry> m_rows;
    int m_onlineCount = 0;
    QList<QMetaObject::Connection> m_connections;
    QList<NodeKey> m_pendingLogins;
    bool m_loginScheduled = false;
    bool m_loginRunning = false;
    // Counts location openings and closings, so that a login answered after clear() is dropped.
    quint64 m_generation = 0;
};
