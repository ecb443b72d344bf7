// The sync dialog of a site, on the screens of a small laptop and of a common desktop: 25
// controllers, three of which did not sync. The run's end puts those three first and the line
// under the count names them; where the screen has room, the dialog shows every row.
#include "syncview/controllersyncmodel.h"
#include "syncview/controllersyncwidget.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QtTest>

class tst_ControllerSyncSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void siteOfTwentyFive();
};

void tst_ControllerSyncSite::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_controllersyncsite"));
    QDir::setSearchPaths(QStringLiteral("vlmr"), {QStringLiteral(":/")});
}

void tst_ControllerSyncSite::siteOfTwentyFive()
{
    QVector<ControllerSyncModel::Row> rows;
    for (int n = 1; n <= 25; ++n) {
        ControllerSyncModel::Row row;
        row.key = NodeKey(4, QStringLiteral("SITE-%1").arg(n));
        row.name = QStringLiteral("%1: Facade %1").arg(n);
        row.state = ControllerSyncModel::Ready;
        rows.append(row);
    }
    ControllerSyncWidget dialog(nullptr, new ControllerSyncModel(rows), nullptr, nullptr);
    dialog.showModal();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // One reported failure, one timed out, one never sent (offline all along).
    const QList<int> notSynced{6, 13, 21};
    for (int n = 1; n <= 25; ++n) {
        const NodeKey key(4, QStringLiteral("SITE-%1").arg(n));
        if (n == 6)
            dialog.setNodeFailed(key, QStringLiteral("failed"));
        else if (n == 13)
            dialog.setNodeTimedOut(key, QStringLiteral("timed out"));
        else if (n == 21)
            dialog.setNodeState(key, ControllerSyncModel::Offline);
        else
            dialog.setNodeState(key, ControllerSyncModel::Complete);
    }
    dialog.showSyncFinished(22);

    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("statusLabel"))->text(),
             QStringLiteral("22 of 25 controllers synced"));
    auto *line = dialog.findChild<QLabel *>(QStringLiteral("notSyncedLabel"));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("Not synced: 6: Facade 6, 13: Facade 13, 21: Facade 21"));
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("controllerTable"));
    const QAbstractItemModel *shown = table->model();
    QStringList first;
    for (int row = 0; row < 3; ++row)
        first << shown->index(row, 0).data().toString();
    QCOMPARE(first, (QStringList{QStringLiteral("6: Facade 6"), QStringLiteral("13: Facade 13"),
                                 QStringLiteral("21: Facade 21")}));
    QCOMPARE(shown->index(3, 0).data().toString(), QStringLiteral("1: Facade 1"));

    // Every row in view, where the screen has room for them all.
    const int rowsHeight = table->verticalHeader()->length() + table->horizontalHeader()->height();
    const int room = dialog.screen()->availableGeometry().height() * 9 / 10;
    int visible = 0;
    for (int row = 0; row < shown->rowCount(); ++row) {
        if (table->viewport()->rect().contains(table->visualRect(shown->index(row, 0))))
            ++visible;
    }
    const QString screenshot = qEnvironmentVariable("SYNC_SITE_SCREENSHOT");
    if (!screenshot.isEmpty())
        QVERIFY(dialog.grab().save(screenshot.arg(dialog.screen()->size().height())));
    if (dialog.sizeHint().height() < room)
        QCOMPARE(visible, 25);
    else
        QVERIFY2(dialog.height() >= room * 9 / 10, qPrintable(QString::number(dialog.height())));
    QVERIFY2(visible >= 3, qPrintable(QStringLiteral("%1 rows in view of %2 px").arg(visible).arg(rowsHeight)));
}

QTEST_MAIN(tst_ControllerSyncSite)
#include "tst_controllersyncsite.moc"
