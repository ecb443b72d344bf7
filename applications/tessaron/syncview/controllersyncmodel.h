#pragma once

#include "files/progressvariant.h"
#include "lx_objects/nodekey.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QNetworkAddressEntry>
#include <QStringList>
#include <QVector>

class NodeController;
struct NodeInfo;

// The controllers of one sync run, a row per replication of every controller of the location's
// imported projects, fixed when the dialog opens. Only a row's state (set by the sync manager
// through the dialog), its build failures and its progress (reported by the controller) change
// afterwards; both are addressed by node key and reach the first row with that key.
class ControllerSyncModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Sync state codes of a row (the status column).
    enum State {
        Offline = 0,
        Ready = 1,
        WrongFirmware = 2,
        DifferentNetwork = 3,
        NeedsLogin = 4,
        OtherProject = 5,
        OtherRevision = 6,
        BuildingMedia = 7,
        Syncing = 8,
        Failed = 9,
        TimedOut = 10,
        Complete = 11,
    };
    enum Column { NameColumn, SerialColumn, AddressColumn, StatusColumn, ColumnCount };
    static constexpr int SortRole = Qt::UserRole + 1;

    struct Row
    {
        NodeKey key;
        QString name;
        QNetworkAddressEntry address;
        qint32 state = Offline;
        ProgressVariant progress;
        QStringList failedFiles;
        // For a row in OtherRevision: what the controller runs and what the location holds;
        // 0 where the controller did not say.
        quint32 runningRevision = 0;
        quint32 locationRevision = 0;
    };

    explicit ControllerSyncModel(QVector<Row> rows, QObject *parent = nullptr);

    // The rows of the open location, each with the state its node has now.
    static QVector<Row> locationRows(const NodeController *nodes);
    // The state a node has before the run touches it: offline, on wrong firmware and so on.
    static qint32 initialState(const NodeInfo &info, bool authenticated, const QUuid &project, quint32 revision);
    // A row's state, address and revisions from what the node reported; key and name are left to the caller.
    static Row nodeRow(const NodeInfo &info, bool authenticated, const QUuid &project, quint32 revision);

    // Progress reports of the controllers reach the rows from here on.
    void followProgress(NodeController *nodes);

    void setState(const NodeKey &key, int state);
    void setFailedFiles(const NodeKey &key, const QStringList &files);
    void setProgress(const NodeKey &key, int progress, int total, int fileProgress, int fileTotal);
    const QVector<Row> &rows() const { return m_rows; }
    // Whether the name column sorts the rows not synced before the synced ones (each part in the
    // location's order): a finished run shows what went wrong first.
    void setNotSyncedFirst(bool first) { m_notSyncedFirst = first; }
    // The name of the first row with the key; empty when none has it.
    QString nameOf(const NodeKey &key) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int firstRowOf(const NodeKey &key) const;
    void statusChanged(int row);
    QVariant statusText(const Row &row) const;
    static QString revisionText(const Row &row);
    QVariant statusIcon(const Row &row) const;
    QVariant addressSortValue(const Row &row) const;

    QVector<Row> m_rows;
    bool m_notSyncedFirst = false;
    QIcon m_warningIcon;
    QIcon m_emptyIcon;
};
