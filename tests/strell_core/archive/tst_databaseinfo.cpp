/*
 * Checks the records that DatabaseInfo builds for a show project and for an authoring project. The
 * data table picks the factory through "show" and supplies the two names that differ; the
 * remaining fields are compared with fixed values or with the delays passed in.
 */
#include "archive/databaseinfo.h"
#include "streams/productconstants.h"

#include <QtTest>

class tst_DatabaseInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void databaseRecords_data()
    {
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("applicationName");
        QTest::addColumn<QString>("indexFile");
        QTest::newRow("show location") << true << "Vesk" << ".vesk_project";
        QTest::newRow("imported project") << false << "Orvik" << ".orvik_project";
    }
    void databaseRecords()
    {
        QFETCH(bool, show);
        QFETCH(QString, applicationName);
        QFETCH(QString, indexFile);
        // The 5000 and 60000 given to forShowProject must come back unchanged as autoSaveDelay and
        // maximumAutoSaveDelay; the authoring record must carry Never for both.
        const DatabaseInfo info = show ? DatabaseInfo::forShowProject(5000, 60000)
                                       : DatabaseInfo::forAuthoringProject(DatabaseInfo::Never, DatabaseInfo::Never);
        QCOMPARE(info.applicationName, applicationName);
        QCOMPARE(info.indexFileName, indexFile);
        QCOMPARE(info.singleStreamFile, false);
        QCOMPARE(info.binary, true);
        QCOMPARE(info.binarySuffix, QStringLiteral("tolm"));
        QCOMPARE(info.textSuffix, QStringLiteral("tolmt"));
        QCOMPARE(info.formatVersion, Archive::currentFormatVersion);
        QCOMPARE(info.autoSaveDelay, show ? 5000 : DatabaseInfo::Never);
        QCOMPARE(info.maximumAutoSaveDelay, show ? 60000 : DatabaseInfo::Never);
    }
};

QTEST_GUILESS_MAIN(tst_DatabaseInfo)
#include "tst_databaseinfo.moc"
