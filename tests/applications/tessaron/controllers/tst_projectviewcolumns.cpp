/*
 * Checks the two-way mapping between view columns and keys, and the conversion of widths between
 * pixels and points. Keys 1 to 4 must lead back to the column they came from, while 0 marks a
 * column without a key and must find no column.
 */
#include "controllers/projectviewcolumns.h"

#include "controllertable/controllermodel.h"

#include <QTest>

class tst_ProjectViewColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::newRow("Project") << 0 << 1;
        QTest::newRow("Replication") << 1 << 0;
        QTest::newRow("Controller") << 2 << 2;
        QTest::newRow("Serial Number") << 4 << 3;
        QTest::newRow("Address") << 5 << 4;
        QTest::newRow("past the end") << int(ControllerModel::ColumnCount) << 0;
    }

    void keys()
    {
        QFETCH(int, column);
        QFETCH(int, key);
        QCOMPARE(ProjectViewColumns::keyOfColumn(column), key);
        if (key != 0)
            QCOMPARE(ProjectViewColumns::columnOfKey(key), column);
    }

    void damagedKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("zero") << 0;
        QTest::newRow("past the last") << 5;
        QTest::newRow("negative") << -1;
    }

    void damagedKey()
    {
        QFETCH(int, key);
        QCOMPARE(ProjectViewColumns::columnOfKey(key), -1);
    }

    void widthMovesToADenserScreen()
    {
        // At 96 pixels per inch, 192 pixels are 192 * 72 / 96 = 144 points; at 192 per inch these
        // take 144 * 192 / 72 = 384 pixels.
        const int points = ProjectViewColumns::pointsFromPixels(192, 96);
        QCOMPARE(points, 144);
        QCOMPARE(ProjectViewColumns::pixelsFromPoints(points, 192), 384);
    }

    void partialPointsAreDropped()
    {
        // 101 * 72 / 96 is 75.75; the fraction is cut off, not rounded up to 76.
        QCOMPARE(ProjectViewColumns::pointsFromPixels(101, 96), 75);
    }
};

QTEST_GUILESS_MAIN(tst_ProjectViewColumns)
#include "tst_projectviewcolumns.moc"
