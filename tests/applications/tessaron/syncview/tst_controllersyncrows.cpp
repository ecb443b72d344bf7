/*
 * Builds a location with one project and two units, the first of which carries a second serial,
 * and checks the rows that ControllerSyncModel::locationRows makes from it. No node controller is
 * passed in, so names and serials can come only from the loaded project. The open location and the
 * project store are shared through static calls, so both are filled before the rows are asked for
 * and dropped at the end.
 */
#include "model/draftelprojectstore.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "showtesthelpers.h"
#include "synctestsite.h"
#include "syncview/controllersyncmodel.h"

#include <QTemporaryDir>
#include <QtTest>

// The rows the sync dialog builds from the open location, without any controller online.
class tst_ControllerSyncRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replicationsGiveRows();
};

void tst_ControllerSyncRows::replicationsGiveRows()
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QUuid uuid(QStringLiteral("{2f3e4d5c-6b7a-4988-a7b6-c5d4e3f2a1b0}"));
    ShowTest::openLocation();
    ShowTest::edit([&] {
        auto *project = new Vesk::Project;
        project->setProjectUuid(uuid);
        project->setRevision(1);
        ShowTest::add(Vesk::ShowArray::Project, project);
    });
    // Two units but three serials: RP-9 gets a row of its own right after RP-1, which moves the
    // second unit to index 2.
    const QList<SyncTestSite::Unit> units{{QStringLiteral("RP-1"), 1, QString(), QStringLiteral("RP-9")},
                                          {QStringLiteral("RP-2"), 1, QString(), QString()}};
    QString error;
    QVERIFY2(SyncTestSite::loadProject(dir, uuid, 1, units, {QStringLiteral("Hall"), QStringLiteral("Stairs")}, &error),
             qPrintable(error));

    const QVector<ControllerSyncModel::Row> rows = ControllerSyncModel::locationRows(nullptr);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).key.serial, QStringLiteral("RP-1"));
    QCOMPARE(rows.at(1).key.serial, QStringLiteral("RP-9"));
    QCOMPARE(rows.at(2).key.serial, QStringLiteral("RP-2"));
    QVERIFY2(rows.at(0).name.endsWith(QStringLiteral(" (Default)")), qPrintable(rows.at(0).name));
    QVERIFY2(rows.at(1).name.endsWith(QStringLiteral(" (") + SyncTestSite::secondReplicationName() + QLatin1Char(')')),
             qPrintable(rows.at(1).name));
    // The leading number counts units and not rows, so the third row still starts with 2. A unit
    // with a single serial has no replication to tell apart and gets no suffix.
    QVERIFY2(rows.at(2).name.startsWith(QStringLiteral("2: Stairs")), qPrintable(rows.at(2).name));
    QVERIFY2(!rows.at(2).name.contains(QLatin1String("Default")), qPrintable(rows.at(2).name));
    for (const ControllerSyncModel::Row &row : rows)
        QCOMPARE(row.state, qint32(ControllerSyncModel::Offline));

    DraftelProjectStore::instance()->deleteEntry();
    ShowTest::closeLocation();
}

QTEST_MAIN(tst_ControllerSyncRows)
#include "tst_controllersyncrows.moc"
