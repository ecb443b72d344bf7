/*
 * Checks which actions a ProjectSelection permits for a set of selected controller rows. The rows
 * are items of a plain QStandardItemModel that carry ControllerModel's roles, so neither a
 * database nor a node controller is needed. collect takes in the indexes, and the key set, the
 * project id set and the can... questions are then answered from the collected state until clear
 * empties it.
 */
#include "controllers/projectselection.h"
#include "controllertable/controllermodel.h"
#include "network/nodeinfo.h"

#include <QStandardItemModel>
#include <QTest>

// One selected controller row: its key, project and whether its login is satisfied.
struct SelectedRow
{
    uint type;
    QString serial;
    uint projectId;
    bool loginSatisfied;
};
// QtTest data columns and QFETCH need the list as a metatype, and the macro has to follow the
// complete struct.
Q_DECLARE_METATYPE(QList<SelectedRow>)

class tst_ProjectSelection : public QObject
{
    Q_OBJECT

private:
    // Appends one item per row and returns the indexes in the same order. The model owns the
    // items, so it has to outlive the use of the indexes.
    static QModelIndexList select(QStandardItemModel &model, const QList<SelectedRow> &rows)
    {
        QModelIndexList indexes;
        for (const SelectedRow &row : rows) {
            auto *item = new QStandardItem(row.serial);
            item->setData(row.type, ControllerModel::NodeTypeRole);
            item->setData(row.serial, ControllerModel::SerialRole);
            item->setData(row.projectId, ControllerModel::ProjectIdRole);
            item->setData(row.loginSatisfied, ControllerModel::LoginSatisfiedRole);
            model.appendRow(item);
            // An item has a valid index only once it is in a model, so this comes after appendRow.
            indexes.append(item->index());
        }
        return indexes;
    }

    // The reply address is the sole difference from a default NodeInfo, which
    // offlineNodeHasNoWebInterface uses as the offline case.
    static NodeInfo onlineNode()
    {
        NodeInfo info;
        QNetworkAddressEntry entry;
        entry.setIp(QHostAddress(QStringLiteral("127.0.0.2")));
        info.replyAddress = entry;
        return info;
    }

private Q_SLOTS:
    // A key is the pair of type and serial. In these cases a login needs one key with exactly one
    // row waiting for it, and the web interface needs one key, however many rows show it.
    void actions_data()
    {
        QTest::addColumn<QList<SelectedRow>>("rows");
        QTest::addColumn<int>("keys");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("web");

        QTest::newRow("nothing") << QList<SelectedRow>{} << 0 << false << false;
        QTest::newRow("one key needing a login")
            << QList<SelectedRow>{{3, "1234", 1, false}} << 1 << true << true;
        QTest::newRow("one key logged in")
            << QList<SelectedRow>{{3, "1234", 1, true}} << 1 << false << true;
        // Two replications of one controller: one key, but two logins pending.
        QTest::newRow("two rows of one key needing a login")
            << QList<SelectedRow>{{3, "1234", 1, false}, {3, "1234", 2, false}} << 1 << false << true;
        QTest::newRow("two rows of one key, one needing a login")
            << QList<SelectedRow>{{3, "1234", 1, false}, {3, "1234", 2, true}} << 1 << true << true;
        // Just one of the two rows waits for a login, yet two keys rule it out.
        QTest::newRow("two controllers")
            << QList<SelectedRow>{{3, "1234", 1, false}, {3, "5678", 1, true}} << 2 << false << false;
        QTest::newRow("same serial, other type")
            << QList<SelectedRow>{{3, "1234", 1, false}, {4, "1234", 1, true}} << 2 << false << false;
        // A replication without serial names no controller.
        QTest::newRow("row without serial")
            << QList<SelectedRow>{{3, "", 1, true}} << 0 << false << false;
    }

    void actions()
    {
        QFETCH(QList<SelectedRow>, rows);
        QFETCH(int, keys);
        QFETCH(bool, login);
        QFETCH(bool, web);

        QStandardItemModel model;
        ProjectSelection selection;
        selection.collect(select(model, rows));

        QCOMPARE(int(selection.keys().size()), keys);
        QCOMPARE(selection.canLogin(false), login);
        QCOMPARE(selection.canOpenWebInterface(false, onlineNode()), web);
        // Deleting depends on rows, not on keys: the row without serial has 0 keys and can still
        // be deleted.
        QCOMPARE(selection.canDelete(false), !rows.isEmpty());
        // Read-only users get no action at all, whatever they had selected.
        QVERIFY(!selection.canLogin(true));
        QVERIFY(!selection.canOpenWebInterface(true, onlineNode()));
        QVERIFY(!selection.canDelete(true));
    }

    void offlineNodeHasNoWebInterface()
    {
        QStandardItemModel model;
        ProjectSelection selection;
        selection.collect(select(model, {{3, "1234", 1, true}}));
        QVERIFY(!selection.canOpenWebInterface(false, NodeInfo()));
    }

    // Project ids become bits of a fixed-size set. Of 7, 223, 224 and 7 again, the repeated 7 sets
    // the same bit and 224 gets none, which leaves 2 bits, while rowCount still reports all 4
    // rows.
    void projectIds()
    {
        QStandardItemModel model;
        ProjectSelection selection;
        selection.collect(select(model, {{3, "1234", 7, true}, {3, "5678", 223, true},
                                         {3, "9999", 224, true}, {3, "1234", 7, true}}));
        QCOMPARE(int(selection.projectIds().size()), int(ProjectSelection::projectIdCapacity));
        QCOMPARE(int(selection.projectIds().count()), 2);
        QVERIFY(selection.projectIds().test(7));
        QVERIFY(selection.projectIds().test(223));
        QCOMPARE(selection.rowCount(), 4);

        selection.clear();
        QCOMPARE(int(selection.projectIds().count()), 0);
        QVERIFY(selection.keys().empty());
        QVERIFY(!selection.canDelete(false));
    }
};

QTEST_GUILESS_MAIN(tst_ProjectSelection)
#include "tst_projectselection.moc"
